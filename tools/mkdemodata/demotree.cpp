// The demo installation's files, composed from the writers of the game's
// file formats.
#include "demotree.h"

#include <map>

#include "animsynth.h"
#include "bgvivwriter.h"
#include "btnshapewriter.h"
#include "ctrlartwriter.h"
#include "demodb.h"
#include "demolayouts.h"
#include "ffnwriter.h"
#include "teamartwriter.h"
#include "textwriter.h"
#include "vivwriter.h"

namespace {

// Our own words for the texts on the way from start-up to a match; every
// other text reads "[n]".
const std::map<int32_t, std::string> &frontwords() {
  static const std::map<int32_t, std::string> words = {
      {1, "Exhibition"},
      {2, "Exhibition Game"},
      {3, "Shootout"},
      {14, "Controller Set-Up"},
      {121, "Users"},
      {186, "@"},
      {896, "Quit"},
      {908, "Level"},
      {1058, "Skill Level"},
      {1206, "Rookie"},
      {1207, "Regular"},
      {1208, "Veteran"},
      {1209, "Champion"},
      {1357, "Practice"},
      {1472, "lb"},
      {1479, "kg"},
      {1480, "cm"},
      {1529, "Done"},
      {1531, "On to the controller set-up"},
      {1532, "Play the match"},
      {1921, "Choose your skill level"},
  };
  return words;
}

std::vector<uint8_t> demotexts(const std::map<int32_t, std::string> &words) {
  std::vector<std::string> strings;
  for (int32_t n = 0; n < demotextcount; n++) {
    auto it = words.find(n);
    strings.push_back(it != words.end() ? it->second : "[" + std::to_string(n) + "]");
  }
  return buildtexts(strings);
}

// The fonts: the printable codes drawn at several cell sizes.
std::vector<uint8_t> demofont(uint8_t width, uint8_t height) {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  return buildffn(ffncells(codes, 1, width, height));
}

std::vector<vivfile> requiredentries() {
  return {
      {"ZUR10B1.FFN", demofont(8, 8)},   {"COM11.FFN", demofont(8, 8)},     {"COM12BI.FFN", demofont(12, 12)},
      {"GAMEFNT1.FFN", demofont(8, 8)},  {"GAMEFNT2.FFN", demofont(12, 12)}, {"FIXSYS9.FFN", demofont(8, 8)},
      {"HUGENUM1.FFN", demofont(24, 24)}, {"HUGENUM2.FFN", demofont(32, 32)}, {"FONT.FFN", demofont(8, 8)},
      {"BTNSHAPE.FSH", buildbtnshapes()}, {"CURSOR.FSH", buildcursorshapes()},
  };
}

std::vector<int> allteams() {
  std::vector<int> teams;
  for (int t = 0; t < demoteams; t++) teams.push_back(t);
  return teams;
}

}  // namespace

demotree builddemotree(uint32_t seed) {
  demotree tree;
  const stockdb db = demodatabase(seed);
  tree.files.push_back({"DB/ZEP99000.DBF", stockdbfile(db, 0)});
  tree.files.push_back({"DB/ZEP99001.DBF", stockdbfile(db, 1)});
  tree.files.push_back({"GUI/FRONT.ENG", demotexts(frontwords())});
  tree.files.push_back({"UGI/GAMETEXT.ENG", demotexts({})});
  tree.files.push_back({"REQUIRED/REQUIRED.VIV", buildviv(requiredentries())});
  bgvivplan look;
  for (const char *screen : {"EXBASE.FSH", "MODE.FSH", "DEMO.FSH", "CONSET.FSH", "CTRL.FSH"}) look.background(screen);
  tree.files.push_back({"GUI/BG.VIV", look.build()});
  tree.files.push_back({"GUI/MISC.VIV", buildviv({{"CTRL.FSH", buildctrlshapes()}})});
  tree.files.push_back({"GUI/TEAMNAME.VIV", buildviv(teamnameentries(allteams()))});
  tree.files.push_back({"GUI/TEAMLOGO.VIV", buildviv(teamlogoentries())});
  tree.files.push_back({"UGI/OVERLAYS.VIV", buildviv(teambarentries(allteams()))});
  tree.files.push_back({"FEFLUFF/VFLUFF.VIV", buildviv(stillentries(allteams()))});
  tree.files.push_back({"LAY/LAY.VIV", buildviv(demolayfiles())});
  tree.files.push_back({"GAMEDATA/ANIMS.VIV", matchanimsviv()});
  tree.folders.push_back("USER");
  return tree;
}
