// The demonstration layouts.
#include "demolayouts.h"

namespace {

// Two columns of label and control pairs, rows 24 pixels apart from y 96:
// the left column's labels at x 20 and controls at x 170, the right one's at
// 330 and 480.
constexpr int32_t rowtop = 96, rowstep = 24, rowsper = 13;
constexpr int32_t labelwidth = 140, controlwidth = 140, rowheight = 20;
// A label prints its text at its point, a bullet or cycling button 15 below
// its own (its bullet beside the text): such a button's point lies that much
// above its row, so that its text reads along the label's line.
constexpr int32_t buttontextdrop = 15;

// The sliders among the controls read their length from the item's width.
void pairs(std::vector<demoitem> &out, const std::vector<std::string> &names,
           const std::vector<std::string> &sliders = {}) {
  for (size_t i = 0; i < names.size(); i++) {
    const int32_t column = static_cast<int32_t>(i) / rowsper, row = static_cast<int32_t>(i) % rowsper;
    const int32_t x = column == 0 ? 20 : 330, y = rowtop + rowstep * row;
    bool slider = false;
    for (const std::string &s : sliders) slider = slider || s == names[i];
    out.push_back({names[i] + "T", x, y, labelwidth, rowheight, false});
    if (slider)
      out.push_back({names[i], x + 150, y, controlwidth, rowheight, true});
    else
      out.push_back({names[i], x + 150, y - buttontextdrop, controlwidth, rowheight, false, buttontextdrop});
  }
}

std::vector<uint8_t> bytes(const std::string &text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<demoitem> exbaseitems() {
  return {
      {"LEVL", 40, 110, 220, 40, false},  {"TEAM", 40, 170, 200, 24, false}, {"BTN0", 40, 200, 200, 24, false},
      {"BTN1", 40, 230, 200, 24, false},  {"BTN2", 40, 260, 200, 24, false}, {"BTN3", 40, 290, 200, 24, false},
      {"RTM", 300, 110, 140, 100, true},  {"HTM", 470, 110, 140, 100, true}, {"RNM", 300, 220, 140, 30, true},
      {"HNM", 470, 220, 140, 30, true},   {"RALF", 300, 260, 28, 28, false}, {"RART", 412, 260, 28, 28, false},
      {"HALF", 470, 260, 28, 28, false},  {"HART", 582, 260, 28, 28, false}, {"SWAP", 430, 300, 50, 40, false},
      {"AT", 443, 150, 24, 24, false},    {"LOAD", 40, 330, 60, 50, false},
  };
}

std::vector<demoitem> modeitems() {
  std::vector<demoitem> items;
  const char *left[] = {"EXH", "SEAS", "PLAY", "TRNT"};
  const char *right[] = {"QUIK", "DRIL", "SHOT", "RMT"};
  for (int32_t i = 0; i < 4; i++) items.push_back({left[i], 20, 100 + 50 * i, 180, 40, false});
  for (int32_t i = 0; i < 4; i++) items.push_back({right[i], 440, 100 + 50 * i, 180, 40, false});
  items.push_back({"QUIT", 40, 400, 60, 50, false});
  items.push_back({"REP", 540, 400, 60, 50, false});
  return items;
}

std::vector<demoitem> optionitems() {
  std::vector<demoitem> items;
  pairs(items, {"SCO", "PID", "CAM", "HLP", "ITE", "COL", "AUD", "PSH", "DOL", "SIZ", "MUS", "FES", "SFX",
                "IGS", "CRO", "PBP", "PPD", "RPD", "PAD", "RAD", "ELR", "ER", "SR", "CD", "SHT"},
        {"MUS", "FES", "SFX", "IGS", "CRO", "PBP", "PPD", "RPD", "PAD", "RAD"});
  // The right column holds 12 pairs: the defaults button takes its last row.
  items.push_back({"DEF", 480, rowtop + rowstep * 12 - buttontextdrop, controlwidth, rowheight, false, buttontextdrop});
  return items;
}

std::vector<demoitem> rulesitems() {
  std::vector<demoitem> items;
  pairs(items, {"PER", "PEN", "FIT", "OFF", "ICE", "TWO", "INJ", "FAT", "CRS", "REP", "PRE", "PLA", "REF", "RNK",
                "TIE", "MIN", "AIM", "LCK", "ABT"},
        {"PEN"});
  return items;
}

std::string demolayout(const std::vector<demoitem> &items) {
  std::vector<layitem> lay;
  for (const demoitem &d : items)
    lay.push_back(d.rect ? layat(d.name, d.x, d.y, d.width, d.height) : layat(d.name, d.x, d.y));
  return buildlay(lay);
}

std::string buildexbaselay() { return demolayout(exbaseitems()); }
std::string buildmodelay() { return demolayout(modeitems()); }
std::string buildoptionlay() { return demolayout(optionitems()); }
std::string buildruleslay() { return demolayout(rulesitems()); }

std::vector<vivfile> demolayfiles() {
  return {{"EXBASE.LAY", bytes(buildexbaselay())},
          {"MODE.LAY", bytes(buildmodelay())},
          {"OPTION.LAY", bytes(buildoptionlay())},
          {"RULES.LAY", bytes(buildruleslay())}};
}
