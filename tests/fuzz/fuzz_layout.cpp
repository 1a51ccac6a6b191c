// Fuzz target: layout files.  The input, zero-terminated, becomes the open
// layout; the positions and rectangles of the screens' item codes and of
// every name the layout holds are read, and the makers that turn an item's
// sizes into windows (frame, gauge, both sliders) build and free a control
// at each of them.  A failed check of the parser (an
// over-long token) returns through the abort hook and ends the input cleanly.
#include <cstring>
#include <string>
#include <vector>

#include "demolayouts.h"
#include "engine/gamemem.h"
#include "frontend/controls.h"
#include "frontend/layout.h"
#include "frontend/menu.h"
#include "frontend/parse.h"
#include "fuzzmain.h"
#include "fuzzparse.h"
#include "graphics.h"
#include "laywriter.h"
#include "mem.h"

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  auto add = [&](const std::string &t) { seeds.emplace_back(t.begin(), t.end()); };
  add(buildlay({layat("EXH", 10, 20, 100, 30), layat("LEVL", 5, 6), {"bare", "MODE", {{"direction", 1}}}}));
  add("[a]\r\nname = \"EXH\"\r\nxposition " + laytoken(300) + "\r\n");
  // The four screens' layouts as the demo installation holds them.
  for (const std::string &t : {buildexbaselay(), buildmodelay(), buildoptionlay(), buildruleslay()}) add(t);
  return seeds;
}

namespace {

// The item codes the screens ask their layouts for (the demo layouts hold
// every one of them), and a blank name.
const std::vector<std::string> &itemcodes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (const auto &list : {exbaseitems(), modeitems(), optionitems(), rulesitems()})
      for (const demoitem &item : list) out.push_back(item.name);
    out.push_back("");
    return out;
  }();
  return codes;
}

void readitem(const char *item) {
  int16_t x = 0, y = 0;
  layoutpos(item, &x, &y);
  layoutbox r{};
  layoutrect(item, &r);
  layoutvalue(item, "direction");
  if (parsefailed) return;
  FEcontrol c{};
  layoutframe(&c, item);
  freecontrols(&c, 1);
  c = FEcontrol{};
  layoutgauge(&c, item, 100, 40);
  freecontrols(&c, 1);
  c = FEcontrol{};
  layoutslider(&c, item, 20, 5, nullptr);
  freecontrols(&c, 1);
  c = FEcontrol{};
  layoutbarslider(&c, item, 8, 3, nullptr);
  freecontrols(&c, 1);
}

}  // namespace

void fuzzsetup() {
  parsefuzzsetup();
  initrow();  // the makers create windows
  itemcodes();
}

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
    for (const std::string &item : itemcodes()) {
      readitem(item.c_str());
      if (parsefailed) break;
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
