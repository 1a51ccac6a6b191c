// The demo installation's files, composed from the writers of the game's
// file formats.
#include "demotree.h"

#include <array>
#include <map>

#include "animsynth.h"
#include "bgvivwriter.h"
#include "btnshapewriter.h"
#include "ctrlartwriter.h"
#include "democpl.h"
#include "demodb.h"
#include "demolayouts.h"
#include "democrowd.h"
#include "demosound.h"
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

// The one glyph image every font is drawn from: 8 rows of 8 pixels a
// character (bit 7 the leftmost), capitals standing in for small letters and
// a box for the characters it does not draw.
using glyphrows = std::array<uint8_t, 8>;
glyphrows glyph8(uint16_t code) {
  static const std::map<char, glyphrows> glyphs = {
      {'A', {0x18, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0}}, {'B', {0x7C, 0x42, 0x42, 0x7C, 0x42, 0x42, 0x7C, 0}},
      {'C', {0x3C, 0x42, 0x40, 0x40, 0x40, 0x42, 0x3C, 0}}, {'D', {0x78, 0x44, 0x42, 0x42, 0x42, 0x44, 0x78, 0}},
      {'E', {0x7E, 0x40, 0x40, 0x7C, 0x40, 0x40, 0x7E, 0}}, {'F', {0x7E, 0x40, 0x40, 0x7C, 0x40, 0x40, 0x40, 0}},
      {'G', {0x3C, 0x42, 0x40, 0x4E, 0x42, 0x42, 0x3C, 0}}, {'H', {0x42, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0}},
      {'I', {0x3E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E, 0}}, {'J', {0x1E, 0x04, 0x04, 0x04, 0x44, 0x44, 0x38, 0}},
      {'K', {0x42, 0x44, 0x48, 0x70, 0x48, 0x44, 0x42, 0}}, {'L', {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x7E, 0}},
      {'M', {0x42, 0x66, 0x5A, 0x5A, 0x42, 0x42, 0x42, 0}}, {'N', {0x42, 0x62, 0x52, 0x4A, 0x46, 0x42, 0x42, 0}},
      {'O', {0x3C, 0x42, 0x42, 0x42, 0x42, 0x42, 0x3C, 0}}, {'P', {0x7C, 0x42, 0x42, 0x7C, 0x40, 0x40, 0x40, 0}},
      {'Q', {0x3C, 0x42, 0x42, 0x42, 0x4A, 0x44, 0x3A, 0}}, {'R', {0x7C, 0x42, 0x42, 0x7C, 0x48, 0x44, 0x42, 0}},
      {'S', {0x3C, 0x42, 0x40, 0x3C, 0x02, 0x42, 0x3C, 0}}, {'T', {0x7F, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0}},
      {'U', {0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x3C, 0}}, {'V', {0x42, 0x42, 0x42, 0x42, 0x24, 0x24, 0x18, 0}},
      {'W', {0x42, 0x42, 0x42, 0x5A, 0x5A, 0x66, 0x42, 0}}, {'X', {0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x42, 0}},
      {'Y', {0x41, 0x22, 0x14, 0x08, 0x08, 0x08, 0x08, 0}}, {'Z', {0x7E, 0x04, 0x08, 0x10, 0x20, 0x40, 0x7E, 0}},
      {'0', {0x3C, 0x46, 0x4A, 0x52, 0x62, 0x42, 0x3C, 0}}, {'1', {0x08, 0x18, 0x28, 0x08, 0x08, 0x08, 0x3E, 0}},
      {'2', {0x3C, 0x42, 0x02, 0x0C, 0x30, 0x40, 0x7E, 0}}, {'3', {0x3C, 0x42, 0x02, 0x1C, 0x02, 0x42, 0x3C, 0}},
      {'4', {0x04, 0x0C, 0x14, 0x24, 0x7E, 0x04, 0x04, 0}}, {'5', {0x7E, 0x40, 0x7C, 0x02, 0x02, 0x42, 0x3C, 0}},
      {'6', {0x1C, 0x20, 0x40, 0x7C, 0x42, 0x42, 0x3C, 0}}, {'7', {0x7E, 0x02, 0x04, 0x08, 0x10, 0x10, 0x10, 0}},
      {'8', {0x3C, 0x42, 0x42, 0x3C, 0x42, 0x42, 0x3C, 0}}, {'9', {0x3C, 0x42, 0x42, 0x3E, 0x02, 0x04, 0x38, 0}},
      {' ', {0, 0, 0, 0, 0, 0, 0, 0}},                      {'-', {0, 0, 0, 0x7E, 0, 0, 0, 0}},
      {'.', {0, 0, 0, 0, 0, 0x18, 0x18, 0}},                {',', {0, 0, 0, 0, 0, 0x18, 0x08, 0x10}},
      {':', {0, 0x18, 0x18, 0, 0x18, 0x18, 0, 0}},          {'!', {0x08, 0x08, 0x08, 0x08, 0x08, 0, 0x08, 0}},
      {'?', {0x3C, 0x42, 0x02, 0x0C, 0x10, 0, 0x10, 0}},    {'\'', {0x08, 0x08, 0x10, 0, 0, 0, 0, 0}},
      {'"', {0x24, 0x24, 0, 0, 0, 0, 0, 0}},                {'/', {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0, 0}},
      {'(', {0x04, 0x08, 0x10, 0x10, 0x10, 0x08, 0x04, 0}}, {')', {0x20, 0x10, 0x08, 0x08, 0x08, 0x10, 0x20, 0}},
      {'+', {0, 0x08, 0x08, 0x3E, 0x08, 0x08, 0, 0}},       {'@', {0x3C, 0x42, 0x5E, 0x52, 0x5E, 0x40, 0x3C, 0}},
      {'[', {0x1C, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1C, 0}}, {']', {0x38, 0x08, 0x08, 0x08, 0x08, 0x08, 0x38, 0}},
  };
  const char c = char(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
  auto it = glyphs.find(c);
  return it != glyphs.end() ? it->second : glyphrows{0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0};
}

// A font of the printable codes: the glyph image drawn scale times larger.
std::vector<uint8_t> demofont(int32_t scale) {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  const int32_t size = 8 * scale;
  ffnfont font = ffncells(codes, 1, uint8_t(size), uint8_t(size));
  for (size_t i = 0; i < codes.size(); i++) {
    const glyphrows rows = glyph8(codes[i]);
    for (int32_t py = 0; py < size; py++)
      for (int32_t px = 0; px < size; px++)
        font.image[size_t(py) * font.shapewidth + i * size_t(size) + size_t(px)] =
            uint8_t((rows[size_t(py / scale)] >> (7 - px / scale)) & 1);
  }
  return buildffn(font);
}

std::vector<vivfile> requiredentries() {
  return {
      {"ZUR10B1.FFN", demofont(1)},  {"COM11.FFN", demofont(1)},    {"COM12BI.FFN", demofont(2)},
      {"GAMEFNT1.FFN", demofont(1)}, {"GAMEFNT2.FFN", demofont(2)}, {"FIXSYS9.FFN", demofont(1)},
      {"HUGENUM1.FFN", demofont(3)}, {"HUGENUM2.FFN", demofont(4)}, {"FONT.FFN", demofont(1)},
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
  tree.files.push_back({"REQUIRED/ZEP99.CPL", democpl()});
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
  adddemosounds(tree);
  adddemocrowd(tree);
  return tree;
}
