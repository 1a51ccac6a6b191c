// A small installation for tests of the whole front end.
#include "fetree.h"

#include "bgvivwriter.h"
#include "btnshapewriter.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demolayouts.h"
#include "ffnwriter.h"
#include "teamartwriter.h"
#include "textwriter.h"

namespace {

stockdb withsettings(const fetreedesc &desc) {
  stockdb s = makestockdb(desc.stock);
  setstocksettings(s, desc.settings);
  return s;
}

}  // namespace

// Texts numbered outside 0 to `count` - 1 are left out: a count of 3 with text 1 as "Hi" gives
// "T0", "Hi", "T2".
std::vector<std::string> fetexts(int32_t count, const std::map<int32_t, std::string> &texts) {
  std::vector<std::string> strings;
  for (int32_t n = 0; n < count; n++) {
    auto it = texts.find(n);
    strings.push_back(it != texts.end() ? it->second : "T" + std::to_string(n));
  }
  return strings;
}

fetree::fetree(const fetreedesc &desc)
    : db(desc.stock, false),
      keptmode(config.currentmode),
      keptleague(config.currentleague),
      keptlanguage(config.language),
      keptmusic(config.musicvolume) {
  // Stops at the shorter of the two arrays, and runs before this constructor's body marks any
  // folder installed.
  for (size_t i = 0; i < keptinstalled.size() && i < datafolders.size(); i++)
    keptinstalled[i] = datafolders[i].installed;
  // The settings have to be in the database before it is written out, as the common file is made
  // from it.
  db.stock = withsettings(desc);
  installstockdb(db.tree, db.stock);
  datafolders[df_required].installed = 1;
  datafolders[df_gui].installed = 1;

  std::vector<uint16_t> codes;
  // Codes 32 to 126, the 95 printable ASCII characters; all three fonts hold the same set.
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  db.tree.archive("REQUIRED", "REQUIRED.VIV",
                  {{"BTNSHAPE.FSH", buildbtnshapes()},
                   {"CURSOR.FSH", buildcursorshapes()},
                   {"ZUR10B1.FFN", buildffn(ffncells(codes, 1, 6, 8))},
                   {"COM11.FFN", buildffn(ffncells(codes, 1, 7, 9))},
                   {"COM12BI.FFN", buildffn(ffncells(codes, 1, 8, 10))}});
  // One set of bytes serves all five files, so a test reads the same text whichever language is
  // configured.
  const std::vector<uint8_t> texts = buildtexts(fetexts(desc.textcount, desc.texts));
  for (const char *name : {"FRONT.ENG", "FRONT.FIN", "FRONT.GER", "FRONT.SWE", "FRONT.FRA"})
    db.tree.file("GUI", name, texts);
  // The look's files with the backgrounds of the screens on the way through,
  // and the screens' layouts.
  bgvivplan look;
  for (const char *screen : {"EXBASE.FSH", "MODE.FSH", "DEMO.FSH", "CONSET.FSH", "CTRL.FSH", "OPTION.FSH", "RULES.FSH"})
    look.background(screen);
  db.tree.archive("GUI", "BG.VIV", look.files);
  db.tree.archive("LAY", "LAY.VIV", demolayfiles());
  datafolders[df_lay].installed = 1;
  // Without art these archives are not written, and the two folders they need are not marked here.
  if (desc.art) {
    std::vector<int> teams;
    // Teams are numbered from 0: a stock of 4 gives 0, 1, 2, 3.
    for (int t = 0; t < desc.stock.teams; t++) teams.push_back(t);
    db.tree.archive("GUI", "TEAMLOGO.VIV", teamlogoentries());
    db.tree.archive("GUI", "TEAMNAME.VIV", teamnameentries(teams));
    db.tree.archive("UGI", "OVERLAYS.VIV", teambarentries(teams));
    db.tree.archive("FEFLUFF", "VFLUFF.VIV", stillentries(teams));
    datafolders[df_ugi].installed = 1;
    datafolders[df_fefluff].installed = 1;
  }
  // The earlier volume is already in `keptmusic`, so the destructor can bring it back.
  config.musicvolume = 0;
}

// Only the first 17 folders at most are put back, the same range the constructor kept. This body
// runs before `db` is destroyed, so the flags and settings return while the tree still exists.
fetree::~fetree() {
  for (size_t i = 0; i < keptinstalled.size() && i < datafolders.size(); i++)
    datafolders[i].installed = keptinstalled[i];
  config.currentmode = keptmode;
  config.currentleague = keptleague;
  config.language = keptlanguage;
  config.musicvolume = keptmusic;
}

std::vector<uint8_t> fetree::settingsondisk() const { return db.chunkinfile(1, 11); }
