// Multi-line texts: splitters, text-block controls and appended texts.
#include "frontend/mltext.h"

#include <algorithm>
#include <cstring>

#include "engine/gamemem.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "graphics.h"
#include "mem.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// Splits text in place at every character of separators; stores the first
// max pieces and answers how many it stored.
int32_t splitat(char *text, const char *separators, char **pieces, int32_t max) {
  if (text == nullptr || pieces == nullptr || max <= 0) return 0;
  int32_t count = 0;
  char *start = text;
  for (char *p = text;; p++) {
    const bool end = *p == 0;
    if (!end && strchr(separators, *p) == nullptr) continue;
    if (count < max) pieces[count++] = start;
    if (end) break;
    *p = 0;
    start = p + 1;
  }
  return count;
}

// A copy of text in a block named "BUTTONS" (an empty text for null).
char *copytext(const char *text) {
  if (text == nullptr) text = "";
  const size_t length = strlen(text);
  auto *copy = static_cast<char *>(reservegamemem("BUTTONS", static_cast<int32_t>(length + 1), defaultmemtype));
  memcpy(copy, text, length + 1);
  return copy;
}

void setelementcount(FEcontrol *control, int32_t count) {
  control->counts =
      (control->counts & ~feelementmask) | ((static_cast<uint32_t>(count) << feelementshift) & feelementmask);
}

// The control's element array grown by extra elements at its end, the old
// ones kept; answers the first new element, or null (nothing changed) when
// the count word cannot hold the new count.
GUIelement *growelements(FEcontrol *control, int32_t extra) {
  const int32_t count = controlelementcount(control);
  if (count + extra > int32_t(feelementmask >> feelementshift)) return nullptr;
  GUIelement *grown = control->elements != nullptr
                          ? resizeelements(control->elements, count, defaultmemtype, count + extra, 0, 0, count)
                          : allocelements(count + extra, defaultmemtype);
  control->elements = grown;
  setelementcount(control, count + extra);
  return grown + count;
}

}  // namespace

int32_t wraptext(char *text, char **lines, int32_t maxlines, int32_t *widest, int32_t *tallest) {
  const int32_t count = splitat(text, "^\n", lines, std::min(maxlines, textlinesmax));
  int32_t w = wrapminwidth, h = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t lw = 0, lh = 0;
    fonttextsizeid(2, &lw, &lh, lines[i]);
    w = std::max(w, lw);
    h = std::max(h, lh);
  }
  if (widest != nullptr) *widest = w;
  if (tallest != nullptr) *tallest = h;
  return count;
}

int32_t splitcolumns(char *text, char **pieces, int32_t maxpieces) {
  return splitat(text, "|\n", pieces, std::min(maxpieces, textlinesmax));
}

void maketextblock(FEcontrol *control, const char *text, uint32_t colour, int32_t font, int32_t alignment,
                   int32_t linestep, int32_t x, int32_t y) {
  char *copy = copytext(text);
  char *lines[textlinesmax];
  int32_t widest = 0, tallest = 0;
  const int32_t count = wraptext(copy, lines, textlinesmax, &widest, &tallest);
  initcontrol(control, x, y, count, nullptr);
  for (int32_t i = 0; i < count; i++)
    inittext(&control->elements[i], guialllayers, 0, alignment | fontshadow, 0, linestep * i, lines[i], font, colour,
             0, i == 0 ? 1 : 0);
}

void makecolumnblock(FEcontrol *control, const char *text, uint32_t colour, int32_t font, int32_t alignment,
                     int32_t columns, const int32_t *widths, int32_t x, int32_t y) {
  char *copy = copytext(text);
  char *pieces[textlinesmax];
  const int32_t count = widths != nullptr ? splitcolumns(copy, pieces, columns) : 0;
  if (count == 0) {
    // Nothing to show: the copy goes at once, as no element owns it.
    purgememadr(copy);
    initcontrol(control, x, y, 0, nullptr);
    return;
  }
  initcontrol(control, x, y, count, nullptr);
  int32_t start = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t at = start;
    if (alignment == 1)
      at = start + widths[i] / 2;
    else if (alignment == 2)
      at = start + widths[i];
    inittext(&control->elements[i], guialllayers, 0, alignment | fontshadow, at, 0, pieces[i], font, colour, 0,
             i == 0 ? 1 : 0);
    start += widths[i];
  }
}

void appendtext(FEcontrol *control, const char *text, int32_t x, int32_t y) {
  GUIelement *e = growelements(control, 1);
  if (e == nullptr) return;
  inittext(e, guialllayers, 0, 0, x, y, text, 0, white, 0, 0);
}

void appendstatetexts(FEcontrol *control, const char *text, int32_t x, int32_t y) {
  GUIelement *e = growelements(control, 3);
  if (e == nullptr) return;
  initstatetexts(e, text, 0, 0, x, y);
  e[0].flags |= guihittest;
}

void showmessagenow(const char *text) {
  // 1. A local copy split at ^ and newline, a newline right after ^ being
  // part of the same break.
  char buffer[messagenowbuffer] = {};
  if (text != nullptr) strncpy(buffer, text, messagenowbuffer - 1);
  const char *lines[messagenowlines];
  int32_t count = 0;
  lines[count++] = buffer;
  for (char *p = buffer; *p != 0; p++) {
    if (*p != '^' && *p != '\n') continue;
    if (*p == '^' && p[1] == '\n') *p++ = 0;
    *p = 0;
    if (count == messagenowlines) break;
    lines[count++] = p + 1;
  }

  // 2. Measured in font 1; the panel centred on the screen.
  int32_t widest = wrapminwidth, tallest = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t w = 0, h = 0;
    fonttextsizeid(1, &w, &h, lines[i]);
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  }
  const int32_t width = widest + 24, height = count * (tallest + 2) + 20;
  const int32_t left = 320 - width / 2, top = 240 - height / 2;

  // 3. The panel drawn at once into the back buffer.
  FEcontrol panel{};
  makeframe(&panel, left, top, width, height);
  menuselectbackbuffer();
  drawelements(left, top, panel.elements, controlelementcount(&panel), guialllayers);

  // 4. The lines, white on black, centred on x = 320.
  int32_t font = 0;
  const bool hadfont = fontcurrentid(&font) == 0;
  fontselect(1);
  fontsetcolour(white, 0xFF000000u);
  for (int32_t i = 0; i < count; i++) fontprint(fontcentrex, 320, top + 10 + 17 * i, lines[i]);
  if (hadfont) fontselect(font);

  // 5. Shown now; the next frame paints over it.
  markcopy(left, top, width, height);
  menuflip();
  clearcurrentwindow();
  freeelements(panel.elements, controlelementcount(&panel));
  markredraw(left, top, width, height);
}
