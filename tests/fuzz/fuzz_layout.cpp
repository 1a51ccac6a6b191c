// Fuzz target: layout files.  The input, zero-terminated, becomes the open
// layout; the positions and rectangles of the screens' item codes and of
// every name the layout holds are read.  A failed check of the parser (an
// over-long token) returns through the abort hook and ends the input cleanly.
#include <cstring>
#include <string>
#include <vector>

#include "engine/gamemem.h"
#include "frontend/layout.h"
#include "frontend/parse.h"
#include "fuzzmain.h"
#include "fuzzparse.h"
#include "laywriter.h"
#include "mem.h"

void fuzzsetup() { parsefuzzsetup(); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  auto add = [&](const std::string &t) { seeds.emplace_back(t.begin(), t.end()); };
  add(buildlay({layat("EXH", 10, 20, 100, 30), layat("LEVL", 5, 6), {"bare", "MODE", {{"direction", 1}}}}));
  add("[a]\r\nname = \"EXH\"\r\nxposition " + laytoken(300) + "\r\n");
  // The exhibition screen's items as its layout holds them.
  std::vector<layitem> exbase = {layat("LEVL", 180, 120), layat("TEAM", 180, 150)};
  for (int32_t i = 0; i < 4; i++) exbase.push_back(layat("BTN" + std::to_string(i), 180, 180 + 25 * i));
  for (const char *r : {"RTM", "HTM", "RNM", "HNM"}) exbase.push_back(layat(r, 40, 300, 120, 90));
  for (const char *a : {"RALF", "RART", "HALF", "HART", "SWAP", "AT", "LOAD"}) exbase.push_back(layat(a, 300, 320));
  add(buildlay(exbase));
  return seeds;
}

namespace {

// The item codes the screens ask their layouts for: the mode screen's, the
// exhibition screen's, and the options and rules screens' controls, each
// also with the "T" of its title label behind it.
const char *const items[] = {"EXH",  "SEAS", "PLAY", "TRNT", "QUIK", "DRIL", "SHOT", "RMT",  "QUIT", "REP",
                             "LEVL", "TEAM", "BTN0", "BTN1", "BTN2", "BTN3", "RTM",  "HTM",  "RNM",  "HNM",
                             "RALF", "RART", "HALF", "HART", "SWAP", "AT",   "LOAD", "DEF",  ""};
const char *const titled[] = {"SCO", "PID", "CAM", "HLP", "ITE", "COL", "AUD", "PSH", "DOL", "SIZ", "MUS",
                              "SFX", "CRO", "PBP", "RAD", "FES", "IGS", "SHT", "PAD", "PPD", "RPD", "CD",
                              "ELR", "ER",  "SR",  "ABT", "AIM", "CRS", "FAT", "FIT", "ICE", "INJ", "LCK",
                              "MIN", "OFF", "PEN", "PER", "PLA", "PRE", "REF", "RNK", "TIE", "TWO"};

void readitem(const char *item) {
  int16_t x = 0, y = 0;
  layoutpos(item, &x, &y);
  layoutbox r{};
  layoutrect(item, &r);
  layoutvalue(item, "direction");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  parsefailed = false;
  auto *text = static_cast<char *>(reservegamemem("LAYOUT", static_cast<int32_t>(size) + 1, defaultmemtype));
  if (text == nullptr) return 0;
  memcpy(text, data, size);
  text[size] = 0;
  layouttext = text;
  int32_t count = PARSE_Init(layouttext, &layouttable);
  if (!parsefailed) {
    for (const char *item : items) {
      readitem(item);
      if (parsefailed) break;
    }
    for (const char *item : titled) {
      if (parsefailed) break;
      readitem(item);
      const std::string title = std::string(item) + "T";
      if (!parsefailed) readitem(title.c_str());
    }
    for (int32_t i = 0; i < count && i < 128 && !parsefailed; i++) {
      char name[20];
      memcpy(name, layouttable[i].name, sizeof(name));
      readitem(name);
    }
  }
  closelayout();
  PARSE_Reset();
  parsefailed = false;
  return 0;
}
