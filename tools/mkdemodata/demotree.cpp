// The demo installation's files, composed from the writers of the game's
// file formats.
#include "demotree.h"

#include <string>

#include "animsynth.h"
#include "demoarena.h"
#include "demoart.h"
#include "democommentary.h"
#include "democoncfg.h"
#include "democpl.h"
#include "demodb.h"
#include "demofigures.h"
#include "demofonts.h"
#include "demooverlays.h"
#include "demolayouts.h"
#include "demoleagues.h"
#include "demomodes.h"
#include "demotitle.h"
#include "democrowd.h"
#include "demospeech.h"
#include "demovoice.h"
#include "demosound.h"
#include "demowords.h"
#include "demowrite.h"
#include "dbwriter.h"
#include "settingswriter.h"
#include "frontend/felook.h"
#include "textwriter.h"
#include "vivwriter.h"

namespace {

// The program's fonts, each at the size its lines and boxes want: the
// front end's bold labels and buttons, its plain lists, the bold names of
// the matchup screen, the match's two overlay fonts, the fixed-width font,
// the two score fonts and the match's own font.
std::vector<vivfile> fontentries() {
  return {
      {"ZUR10B1.FFN", demofontfile(demoface::bold, 12)},  {"COM11.FFN", demofontfile(demoface::sans, 12)},
      {"COM12BI.FFN", demofontfile(demoface::bold, 15)},  {"GAMEFNT1.FFN", demofontfile(demoface::bold, 12)},
      {"GAMEFNT2.FFN", demofontfile(demoface::bold, 16)}, {"FIXSYS9.FFN", demofontfile(demoface::mono, 12)},
      {"HUGENUM1.FFN", demodigitfontfile(demoface::bold, 24)}, {"HUGENUM2.FFN", demodigitfontfile(demoface::bold, 32)},
      {"FONT.FFN", demofontfile(demoface::bold, 12)},
  };
}

// The characters of the look's picture fonts, in the order of their shapes.
std::string lookcharacters() {
  std::string characters(size_t(FEglyphcount), '"');
  for (int32_t c = 1; c < 256; c++)
    if (int32_t i = FEglyphindex(c); i > 0 && i < FEglyphcount) characters[size_t(i)] = char(c);
  return characters;
}

// The look's archive with its picture fonts drawn from the outline fonts:
// the game kind's small title at the top left and the screen's large title.
std::vector<uint8_t> lookarchive() {
  const std::string characters = lookcharacters();
  std::vector<vivfile> look = {
      {"MODEFONT.FSH", demoglyphfont(demoface::bold, 15, characters, 0xFFFFE9A0u, 0xFFF0B030u, 0xFF201000u, -2, "MF")},
      {"TITLFONT.FSH", demoglyphfont(demoface::bold, 30, characters, 0xFFFFFFFFu, 0xFFB8D4F0u, 0xFF0A1830u, 9, "TF")},
      {"CRNRLOGO.FSH", democornerlogos()},
      {"CRNRBACK.FSH", democorner(0)},
      {"CRNRFRWD.FSH", democorner(1)},
      {"EFFECT.FSH", demosparkles()},
  };
  for (const demoscreen &screen : demoscreens()) look.push_back({screen.file, demobackground(screen.hue)});
  for (const vivfile &picture : demotitlepictures()) look.push_back(picture);
  return buildviv(look);
}

std::vector<vivfile> requiredentries() {
  std::vector<vivfile> entries = fontentries();
  entries.push_back({"BTNSHAPE.FSH", demobuttonshapes()});
  entries.push_back({"CURSOR.FSH", democursorshapes()});
  for (vivfile &f : demooverlayrequired()) entries.push_back(std::move(f));
  return entries;
}

std::vector<uint8_t> licencebytes() {
  const std::string text = demofontlicence();
  return {text.begin(), text.end()};
}

}  // namespace

std::string demoversion(demovoices voices) {
  return std::string(demotoolversion) + " " + demofontversions() + " " +
         (voices == demovoices::spoken ? std::string(voicepackage) + " " + espeakversion() : std::string("tones"));
}

demotree builddemotree(uint32_t seed, demovoices voices) {
  demotree tree;
  tree.version = demoversion(voices);
  const stockdb db = demodatabase(seed);
  tree.files.push_back({"DB/ZEP99000.DBF", stockdbfile(db, 0)});
  tree.files.push_back({"DB/ZEP99001.DBF", stockdbfile(db, 1)});
  for (int32_t language = 0; language < wordlanguages; language++) {
    const std::string suffix = wordlanguagesuffix[language];
    tree.files.push_back({"GUI/FRONT." + suffix, demotextfile(wordfile::front, language)});
    tree.files.push_back({"UGI/GAMETEXT." + suffix, demotextfile(wordfile::match, language)});
  }
  tree.files.push_back({"REQUIRED/REQUIRED.VIV", buildviv(requiredentries())});
  tree.files.push_back({"REQUIRED/ZEP99.CPL", democpl()});
  tree.files.push_back({"GUI/BG.VIV", lookarchive()});
  std::vector<vivfile> misc = {{"CTRL.FSH", democontrolshapes()}, {"CONCFG.FSH", democoncfgshapes()}};
  for (vivfile &f : demomodepictures()) misc.push_back(std::move(f));
  tree.files.push_back({"GUI/MISC.VIV", buildviv(misc)});
  tree.files.push_back({"GUI/TEAMNAME.VIV", buildviv(demoteamnames())});
  tree.files.push_back({"GUI/TEAMLOGO.VIV", buildviv(demoteamlogos())});
  std::vector<vivfile> overlays = demoteambars();
  for (vivfile &logo : demooverlaylogos()) overlays.push_back(std::move(logo));
  tree.files.push_back({"UGI/OVERLAYS.VIV", buildviv(overlays)});
  tree.files.push_back({"FEFLUFF/VFLUFF.VIV", buildviv(demostills())});
  tree.files.push_back({"PHOTOS/SPHOTO.VIV", buildviv(demophotos(false))});
  tree.files.push_back({"PHOTOS/BPHOTO.VIV", buildviv(demophotos(true))});
  tree.files.push_back({"LAY/LAY.VIV", buildviv(demolayfiles())});
  tree.files.push_back({"GAMEDATA/ANIMS.VIV", matchanimsviv()});
  tree.files.push_back({demofontlicencename, licencebytes()});
  adddemojingles(tree);
  adddemomodepreviews(tree);
  tree.folders.push_back("USER");
  adddemoleagues(tree, db, seed);
  adddemosounds(tree);
  adddemocrowd(tree);
  // Every line of the speech files is gathered first and spoken at once.
  demovoicebook book(voices == demovoices::spoken);
  // The commentator's phrases first: phrase k is clip k.
  const democommentaryclips commentary = democommentarylines(book, seed);
  const demospeechclips intro = demospeechlines(book);
  book.speak();
  adddemospeech(tree, book, intro);
  adddemocommentary(tree, book, commentary);
  adddemoarena(tree);
  adddemofigures(tree);
  adddemooverlays(tree);
  return tree;
}

void leavefirstrunopen(demotree &tree) {
  for (demofile &f : tree.files) {
    if (f.path != "DB/ZEP99001.DBF") continue;
    const dbparsed db = parsedbfile(f.bytes);
    dbfileplan plan;
    plan.number = db.number;
    plan.name = db.name;
    plan.format = db.format;
    for (dbchunkplan c : db.chunks) {
      c.offsetfield = -1;
      if (c.key == 11) {
        settingsplan s = parsesettings(c.data);
        s.options &= ~(1u << 31);
        c.data = buildsettings(s);
      }
      plan.chunks.push_back(c);
    }
    f.bytes = builddbfile(plan);
  }
}
