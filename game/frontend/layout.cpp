// Screen layout files.  The layout entry is loaded whole, copied into a
// block one byte longer so that the parser sees a zero-terminated text, and
// indexed; item values are read from the section whose name is the item's.
#include "frontend/layout.h"

#include <cstring>
#include <set>
#include <string>

#include "data/gamefile.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "frontend/parse.h"
#include "loadfile.h"
#include "mem.h"

char *layouttext = nullptr;
layoutsection *layouttable = nullptr;

namespace {

// What was reported missing from the open layout ("item" or "item.key").
std::set<std::string> &reported() {
  static std::set<std::string> names;
  return names;
}

void reportmissing(const char *item, const char *key) {
  std::string what = key != nullptr ? std::string(item) + "." + key : std::string(item);
  if (!reported().insert(what).second) return;
  if (key != nullptr)
    debugprint("layout: item %s has no key %s\n", item, key);
  else
    debugprint("layout: no item %s\n", item);
}

// Selects the item; false (reported) when the layout has no such item.
bool selectitem(const char *item) {
  if (layouttext != nullptr && layouttable != nullptr && PARSE_SetSectionByName(layouttable, item) == 1)
    return true;
  reportmissing(item, nullptr);
  return false;
}

// A key of the selected item, 0 when it has none.
int32_t readkey(const char *item, const char *key) {
  if (PARSE_KeyExists(layouttext, key) == 0) {
    reportmissing(item, key);
    return 0;
  }
  int32_t value = 0;
  PARSE_GetInt(layouttext, key, &value);
  return value;
}

}  // namespace

int32_t openlayout(const char *name) {
  closelayout();
  opengamebigrow(in_lay);
  auto *file = static_cast<char *>(loadfileadr(name, defaultmemtype));
  if (file == nullptr) return 0;
  int32_t size = getmemsize(file);
  auto *text = static_cast<char *>(reservegamemem("LAYOUT", size + 1, defaultmemtype));
  if (text == nullptr) {
    purgememadr(file);
    return 0;
  }
  memcpy(text, file, static_cast<size_t>(size));
  text[size] = 0;
  purgememadr(file);
  layouttext = text;
  return PARSE_Init(layouttext, &layouttable);
}

void closelayout() {
  if (layouttable != nullptr) PARSE_Free(&layouttable);
  if (layouttext != nullptr) purgememadr(layouttext);
  layouttext = nullptr;
  layouttable = nullptr;
  reported().clear();
}

void layoutpos(const char *item, int16_t *x, int16_t *y) {
  *x = 0;
  *y = 0;
  if (!selectitem(item)) return;
  *x = static_cast<int16_t>(readkey(item, "xposition"));
  *y = static_cast<int16_t>(readkey(item, "yposition"));
}

void layoutrect(const char *item, layoutbox *rect) {
  *rect = layoutbox{};
  if (!selectitem(item)) return;
  int32_t x = readkey(item, "xposition");
  int32_t y = readkey(item, "yposition");
  int32_t width = readkey(item, "width");
  int32_t height = readkey(item, "height");
  rect->left = static_cast<int16_t>(x);
  rect->top = static_cast<int16_t>(y);
  rect->right = static_cast<int16_t>(x + width - 1);
  rect->bottom = static_cast<int16_t>(y + height - 1);
}

int32_t layoutvalue(const char *item, const char *key) {
  if (!selectitem(item)) return 0;
  return readkey(item, key);
}
