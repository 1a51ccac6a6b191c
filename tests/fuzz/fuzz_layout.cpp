// Fuzz target: layout files.  The input, zero-terminated, becomes the open
// layout; the positions and rectangles of the screens' item codes and of
// every name the layout holds are read.  A failed check of the parser (an
// over-long token) returns through the abort hook and ends the input cleanly.
#include <cstring>
#include <string>

#include "engine/gamemem.h"
#include "errors.h"
#include "frontend/layout.h"
#include "frontend/parse.h"
#include "fuzzmain.h"
#include "laywriter.h"
#include "mem.h"

namespace {

// Set by a failed check of the parser; the input ends there.
bool failed = false;
int32_t endinput(const char *) {
  failed = true;
  return 0;
}

}  // namespace

void fuzzsetup() {
  initmem(16 << 20);
  aborthook = endinput;
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  auto add = [&](const std::string &t) { seeds.emplace_back(t.begin(), t.end()); };
  add(buildlay({layat("EXH", 10, 20, 100, 30), layat("LEVL", 5, 6), {"bare", "MODE", {{"direction", 1}}}}));
  add("[a]\r\nname = \"EXH\"\r\nxposition " + laytoken(300) + "\r\n");
  return seeds;
}

namespace {

const char *const items[] = {"EXH", "LEVL", "MODE", "BACK", "FWD", "OPT", "RULE", "SLD", "TXE", "LDR", ""};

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
  failed = false;
  auto *text = static_cast<char *>(reservegamemem("LAYOUT", static_cast<int32_t>(size) + 1, defaultmemtype));
  if (text == nullptr) return 0;
  memcpy(text, data, size);
  text[size] = 0;
  layouttext = text;
  int32_t count = PARSE_Init(layouttext, &layouttable);
  if (!failed) {
    for (const char *item : items) {
      readitem(item);
      if (failed) break;
    }
    for (int32_t i = 0; i < count && i < 128 && !failed; i++) {
      char name[20];
      memcpy(name, layouttable[i].name, sizeof(name));
      readitem(name);
    }
  }
  closelayout();
  PARSE_Reset();
  failed = false;
  return 0;
}
