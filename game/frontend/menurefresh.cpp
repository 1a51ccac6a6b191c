// The menu screens' refresh: the grid of dirty tiles, the back buffer the
// screens are repainted into, the copy of the changed tiles to the display,
// the help line and the screenshot key.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "createw.h"
#include "data/activate.h"
#include "data/config.h"
#include "debug.h"
#include "display.h"
#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "frontend/video.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "plat/env.h"
#include "plat/files.h"

// Repaints the menu screens tile by tile and moves what changed to the display. A change marks its
// tiles 1; menurepaint takes these out of the grid as rectangles, draws the controls into the back
// buffer and leaves the tiles at 2; menuflip takes those, copies them to the display and leaves
// them at 0. menustart makes the back buffer and then the grid, menupresent runs one frame, and
// menuend gives both back. The grid, the back buffer and the help line are globals shared by these
// steps.
tilegrid tilestate = {};
window *menubackbuffer = nullptr;
int32_t menubackbuffervideo = 0;
// Borrowed, not copied: menurepaint prints through this pointer on later frames, so the text must
// outlive its time as the help line.
const char *menuhelpline = nullptr;
int32_t menuhelpx = 0;
int32_t screenshotnumber = 0;
// 1 once the screenshot keys have been let go, 0 from a shot until then, so holding them down
// gives one picture.
int32_t screenshotarmed = 1;
// A folder set here goes before the ones taken from the environment.
std::array<char, 512> screenshotfolder = {};

namespace {

constexpr int32_t screenshotlast = 999;

uint8_t &tileat(int32_t column, int32_t row) {
  return tilestate.rows[static_cast<size_t>(row)][column];
}

}  // namespace

// ---- tiles -------------------------------------------------------------------------

void tilesinit(int32_t width, int32_t height) {
  tilegrid &g = tilestate;
  // A grid that exists is kept as it is; a new size needs tilesfree first. A size out of range
  // leaves no grid, and the marking calls then do nothing.
  if (g.created != 0 || width < 1 || width > tilemaxwidth || height < 1 || height > tilemaxheight) return;
  // The added 31 and 15 round up for tiles of 32 by 16 pixels, so a part tile at the right or
  // bottom edge still counts: a width of 650 gives 21 columns, not 20.
  const int32_t columns = (width + 31) >> tilewidthshift;
  const int32_t rows = (height + 15) >> tileheightshift;
  auto *tiles = static_cast<uint8_t *>(reservememadr("tiles", columns * rows, defaultmemtype));
  if (tiles == nullptr) return;
  g = tilegrid{};
  g.tiles = tiles;
  g.columns = columns;
  g.rowcount = rows;
  for (int32_t r = 0; r < rows; r++) g.rows[static_cast<size_t>(r)] = tiles + r * columns;
  memset(tiles, 0, static_cast<size_t>(columns * rows));
  // The row count stands for "no row holds this state"; a mark lowers it with std::min.
  g.firstrow = {rows, rows, rows};
  g.created = 1;
}

void tilesfree() {
  if (tilestate.tiles != nullptr) purgememadr(tilestate.tiles);
  tilestate = tilegrid{};
}

// Sets the whole grid to one state. Filling with 0 also drops the hints of both states; filling
// with 1 or 2 sets the hint of that state to row 0.
void tilesfill(int32_t state) {
  tilegrid &g = tilestate;
  if (g.created == 0) return;
  memset(g.tiles, state, static_cast<size_t>(g.columns * g.rowcount));
  if (state == 0) {
    g.pending = {0, 0, 0};
    g.firstrow = {g.rowcount, g.rowcount, g.rowcount};
  } else if (state == 1 || state == 2) {
    g.pending[static_cast<size_t>(state)] = 1;
    g.firstrow[static_cast<size_t>(state)] = 0;
  }
}

// Marks the tiles a pixel rectangle touches, even by one pixel. With 32 pixel tiles, x = 30 and
// width = 4 cover the pixels 30 to 33 and so mark columns 0 and 1. Parts off the grid are cut
// away, and a rectangle wholly outside changes nothing.
void markdirty(int32_t x, int32_t y, int32_t width, int32_t height, int32_t state) {
  tilegrid &g = tilestate;
  if (g.created == 0 || width <= 0 || height <= 0 || state < 0 || state > 2) return;
  int32_t x0 = x >> tilewidthshift, y0 = y >> tileheightshift;
  int32_t x1 = (x + width - 1) >> tilewidthshift, y1 = (y + height - 1) >> tileheightshift;
  if (x1 < 0 || y1 < 0 || x0 >= g.columns || y0 >= g.rowcount) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, g.columns - 1);
  y1 = std::min(y1, g.rowcount - 1);
  for (int32_t r = y0; r <= y1; r++) memset(&tileat(x0, r), state, static_cast<size_t>(x1 - x0 + 1));
  if (state != 0) {
    g.pending[static_cast<size_t>(state)] = 1;
    // firstrow is a lower bound on where the search must begin, so a mark may lower it but must
    // not raise it, or rows above would be missed.
    g.firstrow[static_cast<size_t>(state)] = std::min(g.firstrow[static_cast<size_t>(state)], y0);
  }
}

void markredraw(int32_t x, int32_t y, int32_t width, int32_t height) { markdirty(x, y, width, height, 1); }
void markcopy(int32_t x, int32_t y, int32_t width, int32_t height) { markdirty(x, y, width, height, 2); }

void markcontrol(const FEcontrol *control) {
  if (control != nullptr) markdirty(control->boxx, control->boxy, control->boxwidth, control->boxheight, 1);
}

// Takes one rectangle of tiles in the given state out of the grid and answers 1, or 0 when none is
// left. It finds the first run in the topmost row that has one, then extends it down while the
// full run matches. With 32 by 16 tiles, columns 2 to 4 in rows 3 to 5 come out as x 64, y 48,
// width 96, height 48. The outputs are written just when it answers 1.
int32_t nextdirtyrect(int32_t *x, int32_t *y, int32_t *width, int32_t *height, int32_t state) {
  tilegrid &g = tilestate;
  if (g.created == 0 || state < 1 || state > 2) return 0;
  const size_t s = static_cast<size_t>(state);
  if (g.pending[s] == 0) return 0;
  const uint8_t want = static_cast<uint8_t>(state);
  int32_t row = std::max(g.firstrow[s], 0), first = -1, end = -1;
  for (; row < g.rowcount; row++) {
    const uint8_t *line = g.rows[static_cast<size_t>(row)];
    const uint8_t *hit = static_cast<const uint8_t *>(memchr(line, want, static_cast<size_t>(g.columns)));
    if (hit == nullptr) continue;
    first = static_cast<int32_t>(hit - line);
    end = first + 1;
    while (end < g.columns && line[end] == want) end++;
    break;
  }
  if (first < 0) {
    g.firstrow[s] = g.rowcount;
    return 0;
  }
  g.firstrow[s] = row;
  const int32_t runlength = end - first;
  int32_t last = row;
  // A row below joins only if it has the state across the whole run; otherwise the rectangle would
  // take in tiles that were not marked.
  while (last + 1 < g.rowcount) {
    const uint8_t *below = g.rows[static_cast<size_t>(last + 1)] + first;
    bool all = true;
    for (int32_t c = 0; c < runlength && all; c++) all = below[c] == want;
    if (!all) break;
    last++;
  }
  // The run began at the row's first hit, so one that ends at the right edge leaves nothing more
  // in this row. Any other run may have a second one to its right, and the next call must look at
  // the row again.
  if (end == g.columns) g.firstrow[s] = row + 1;
  // The tiles move on before the caller has drawn them: redraw becomes copy, and copy becomes
  // done. This is what ends the callers' loops.
  const uint8_t next = state == 1 ? 2 : 0;
  for (int32_t r = row; r <= last; r++) memset(g.rows[static_cast<size_t>(r)] + first, next, static_cast<size_t>(runlength));
  if (state == 1) {
    g.pending[2] = 1;
    g.firstrow[2] = std::min(g.firstrow[2], row);
  }
  *x = first << tilewidthshift;
  *y = row << tileheightshift;
  *width = runlength << tilewidthshift;
  *height = (last - row + 1) << tileheightshift;
  return 1;
}

void tilesclear() { tilesfill(0); }

int32_t tilespending() { return tilestate.pending[1]; }

// ---- the help line -----------------------------------------------------------------

void menuhelptext(const char *text) {
  // The old line's box is worked out from its x alone. A text 200 wide stands at x = 220, and 644
  // - 440 gives 204, the same width + 4 that was marked when it was set. This must come before
  // menuhelpx changes.
  if (menuhelpline != nullptr) markredraw(menuhelpx, helptexty, 644 - 2 * menuhelpx, helptextheight);
  menuhelpline = text;
  if (text == nullptr) return;
  int32_t width = 0, height = 0;
  int32_t current = 0;
  // Measuring needs font 0 selected, so the caller's font is noted and put back if there was one.
  const bool had = fontcurrentid(&current) == 0;
  fontselect(0);
  fonttextsize(&width, &height, text);
  if (had) fontselect(current);
  menuhelpx = 320 - width / 2;
  markredraw(menuhelpx, helptexty, width + 4, helptextheight);
}

// ---- the repaint and the copy ------------------------------------------------------------

namespace {

struct cliprect {
  int32_t x0, y0, x1, y1;  // max exclusive
};

// Boxes that merely touch do not meet: with x1 = 160, a control whose box starts at 160 is left
// out.
bool meets(const FEcontrol *c, const cliprect &r) {
  return c->boxx < r.x1 && c->boxy < r.y1 && c->boxx + c->boxwidth > r.x0 && c->boxy + c->boxheight > r.y0;
}

void drawcontrol(FEcontrol *c) {
  int32_t origin[2];
  controlorigin(c, origin);
  drawelements(origin[0], origin[1], c->elements, controlelementcount(c), controlstate(c));
}

// Every visible control of a list, each before its children; with a clip,
// only those whose box meets it.
void drawcontrols(FEcontrol *list, int32_t count, const cliprect *clip) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *c = &list[i];
    // A hidden control hides its children too, as the walk does not go below it.
    if ((c->flags & fevisible) == 0) continue;
    if (c->elements != nullptr && (clip == nullptr || meets(c, *clip))) drawcontrol(c);
    // The children are tried even when the parent's box misses the clip, since each is tested by
    // its own box.
    if (c->children != nullptr) drawcontrols(c->children, controlchildcount(c), clip);
  }
}

}  // namespace

void menurepaint(window *target) {
  menucontext &m = *currentmenu;
  FEcontrol &base = m.layers[0].control;
  // With no controls to draw the tiles stay marked, so the repaint is made up for once a screen
  // has some.
  if ((base.children == nullptr || controlchildcount(&base) == 0) && m.layer == 0) return;
  if (target == nullptr) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  while (nextdirtyrect(&x, &y, &w, &h, 1) != 0) {
    setcurrentwindow(target);
    setclip(x, y, x + w, y + h);
    for (menupainthandler paint : m.painthandlers)
      if (paint != nullptr) paint();
    // When the rectangle covers the target the box tests are skipped. The comparison is >= because
    // tiles rounded up can reach past the edge.
    const bool whole = x <= 0 && y <= 0 && x + w >= target->width && y + h >= target->height;
    const cliprect clip = {x, y, x + w, y + h};
    // Lower layers are drawn first, so a dialog covers the screen beneath it.
    for (int32_t n = 0; n <= m.layer && n < menulayerrecords; n++) {
      FEcontrol &l = m.layers[static_cast<size_t>(n)].control;
      if ((l.flags & fevisible) == 0 || l.children == nullptr) continue;
      drawcontrols(l.children, controlchildcount(&l), whole ? nullptr : &clip);
    }
    if (menuhelpline != nullptr && config.helptext != 0 && y < helptexty + helptextheight && y + h > helptexty) {
      fontselect(0);
      fontsetcolour(0xffffffffu, 0xff000000u);
      fontprint(0, menuhelpx, helptexty, menuhelpline);
    }
    // The dragged control is kept hidden so that the walk above leaves it out. It is made visible
    // just for this call and drawn last, over the layers and the help line.
    if (m.drag != nullptr) {
      FEcontrol *d = m.drag;
      d->flags |= fevisible;
      drawcontrols(d, 1, whole ? nullptr : &clip);
      d->flags &= ~fevisible;
    }
  }
  setcurrentwindow(target);
  // Undoes the clip of the last rectangle before the window is let go.
  fullclip();
  clearcurrentwindow();
}

void menuflip() {
  // The tiles keep state 2 on this way out, so a later flip still copies them.
  if (appactivecheckfe(config.hardwareacceleration) != 0) return;
  window *back = menubackbuffer;
  const bool display = back != nullptr && displaywindowrecord.id == windowid;
  int32_t x = 0, y = 0, w = 0, h = 0;
  while (nextdirtyrect(&x, &y, &w, &h, 2) != 0) {
    // Without a display or a back buffer the loop still runs, which empties the copy marks.
    if (!display) continue;
    if (menubackbuffervideo != 0) {
      copyvideowindow(back, x, y, w, h, getdisplaywindow(), x, y, 0x10000, 0);
    } else {
      displaywindow();
      // The whole back buffer is drawn at 0, 0, and the clip limits the change to this rectangle.
      setclip(x, y, x + w, y + h);
      drawshape(back->base, 0, 0);
    }
  }
  if (display && menubackbuffervideo == 0) {
    displaywindow();
    fullclip();
  }
  clearcurrentwindow();
}

void menuselectbackbuffer() {
  if (menubackbuffer != nullptr) setcurrentwindow(menubackbuffer);
}

// ---- screenshots -------------------------------------------------------------------

bool screenshotdirectory(char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (screenshotfolder[0] != 0) {
    const int n = snprintf(buffer, size, "%s", screenshotfolder.data());
    return n > 0 && static_cast<size_t>(n) < size;
  }
  char value[400];
  int n = 0;
  // A relative value is passed over and the next source tried. A HOME of "/home/user" gives
  // "/home/user/.config/rinkgame".
  if (plat::getenvironment("XDG_CONFIG_HOME", value, sizeof value) && value[0] == '/')
    n = snprintf(buffer, size, "%s/rinkgame", value);
  else if (plat::getenvironment("HOME", value, sizeof value) && value[0] == '/')
    n = snprintf(buffer, size, "%s/.config/rinkgame", value);
  else
    return false;
  // snprintf answers the length it wanted, so n >= size means the path was cut, and a cut path
  // counts as a failure.
  return n > 0 && static_cast<size_t>(n) < size;
}

namespace {

// The settings folder stands as a drive of its own while a screenshot is
// looked for or written: the file layer reaches only mapped folders.
struct screenshotdrive {
  // 0 while no drive is mapped; callers must test it before they use name.
  char letter = 0;
  screenshotdrive() {
    char folder[512];
    if (!screenshotdirectory(folder, sizeof folder)) return;
    // Takes the highest letter from Z down to K that has no folder. One attempt is made; if the
    // mapping is refused, letter stays 0.
    for (char l = 'Z'; l >= 'K'; l--) {
      std::array<char, 4096> mapped;
      if (plat::drivefolder(l, mapped.data(), mapped.size())) continue;  // in use
      if (plat::setdrive(l, folder)) letter = l;
      return;
    }
  }
  ~screenshotdrive() {
    if (letter != 0) plat::setdrive(letter, nullptr);
  }
  // A copy's destructor would unmap the letter while the other object still used it.
  screenshotdrive(const screenshotdrive &) = delete;
  screenshotdrive &operator=(const screenshotdrive &) = delete;
  void name(char *buffer, size_t size, int32_t n) const {
    snprintf(buffer, size, "%c:\\ZEP%03d.TGA", letter, static_cast<int>(n));
  }
};

// Answers the first number from n on whose file does not exist. Without a drive, or with the
// numbers up to 999 taken, the answer lies past screenshotlast, which takescreenshot reads as none
// free.
int32_t freefrom(const screenshotdrive &d, int32_t n) {
  if (d.letter == 0) return screenshotlast + 1;
  for (; n <= screenshotlast; n++) {
    char name[32];
    d.name(name, sizeof name, n);
    if (plat::fileattributes(name) == plat::noattributes) return n;
  }
  return n;
}

void takescreenshot() {
  screenshotdrive d;
  if (d.letter == 0) {
    debugprintf(nullptr, 0, "menupresent - NO SETTINGS FOLDER FOR THE SCREENSHOT\n");
    return;
  }
  if (screenshotnumber > screenshotlast) {
    debugprintf(nullptr, 0, "menupresent - NO FREE SCREENSHOT NUMBER UP TO %d\n", static_cast<int>(screenshotlast));
    return;
  }
  char name[32];
  d.name(name, sizeof name, screenshotnumber);
  menuselectbackbuffer();
  fullclip();
  const int32_t result = savewindowtga(name);
  clearcurrentwindow();
  if (result <= 0) debugprintf(nullptr, 0, "menupresent - SCREENSHOT ZEP%03d.TGA NOT WRITTEN\n", static_cast<int>(screenshotnumber));
  // Searches on with the drive already mapped here; freescreenshot would map a second one. The
  // search starts past this number even if the write failed.
  screenshotnumber = freefrom(d, screenshotnumber + 1);
}

}  // namespace

int32_t freescreenshot(int32_t n) {
  screenshotdrive d;
  return freefrom(d, n);
}

// ---- start, end and one picture ----------------------------------------------------------

void menustart() {
  screenshotnumber = freescreenshot(0);
  screenshotarmed = 1;
  const int32_t width = displaywidth.load() > 0 ? displaywidth.load() : 640;
  const int32_t height = displayheight.load() > 0 ? displayheight.load() : 480;
  const int32_t depth = displaydepth.load() > 0 ? displaydepth.load() : 16;
  window *display = getdisplaywindow();
  const bool hasdisplay = display->id == windowid;
  menubackbuffervideo = 0;
  // The back buffer is a video window when the display allows it. If that cannot be made, the null
  // pointer leads to the window in memory below, so menubackbuffer has to be null on entry, as
  // menuend leaves it.
  if (isdisplaymodex() != 0 && config.hardwareacceleration == 0) {
    menubackbuffer = videowindowdefadr(width, height, depth, defaultmemtype, 0);
    if (menubackbuffer != nullptr) {
      menubackbuffervideo = 1;
      if (hasdisplay) copyvideowindow(display, 0, 0, width, height, menubackbuffer, 0, 0, 0x10000, 0);
    }
  }
  if (menubackbuffer == nullptr) {
    menubackbuffer = createwindowadr(width, height, depth, defaultmemtype);
    // Only a window in memory holds its picture as a shape; a video display's
    // picture stays on its surface and the back buffer starts blank.
    if (hasdisplay && isdisplaymodex() == 0 && display->kind == 0) {
      // The picture on the screen becomes the back buffer's start.
      alignas(window) uint8_t saved[windowsavesize];
      savewindows(saved);
      setcurrentwindow(menubackbuffer);
      fullclip();
      drawshape(display->base, 0, 0);
      restorewindows(saved);
    }
  }
  clearcurrentwindow();
  tilesinit(width, height);
  fontstart();
  fontload(0);
  loadbuttons();
  videoframehook(markredraw);
  // The link is carried over the clear, which resets the rest of the context.
  const menucontext *link = currentmenu->link;
  clearmenucontext();
  currentmenu->link = const_cast<menucontext *>(link);
  historyclear();
  menuhelpline = nullptr;
  initpointer();
  readpointer();
  int32_t buttons = pointer.buttons, x = pointer.x, y = pointer.y;
  // The menu mouse starts from the pointer's present state, with no repeat due.
  menumouse.buttons = buttons & (menuleftbutton | menurightbutton);
  menumouse.x = x;
  menumouse.y = y;
  menumouse.repeatdue = menurepeatnever;
}

void menuend() {
  clearmenucontext();
  setmouseclick(nullptr);
  freepointer();
  videoframehook(nullptr);
  freebuttons();
  fontexit();
  tilesfree();
  if (menubackbuffer != nullptr) {
    // The window must go back through the call that matches how menustart made it, which
    // menubackbuffervideo records.
    if (menubackbuffervideo != 0)
      removevideowindow(menubackbuffer);
    else
      removewindow(menubackbuffer);
  }
  menubackbuffer = nullptr;
  menubackbuffervideo = 0;
  menuhelpline = nullptr;
}

// One frame. The screenshot comes before the repaint, so it shows the back buffer as the last
// frame left it, with the pointer already erased. Then the order is repaint, pointer, flip, erase:
// the pointer reaches the display but does not stay in the back buffer.
void menupresent() {
  const bool held = keydown(screenshotscanshift) != 0 && keydown(screenshotscans) != 0;
  bool trigger = false;
  if (!held) {
    screenshotarmed = 1;
  } else if (screenshotarmed != 0) {
    screenshotarmed = 0;
    trigger = true;
  }
  if (trigger) takescreenshot();
  menurepaint(menubackbuffer);
  if (menubackbuffer != nullptr) {
    menuselectbackbuffer();
    drawpointer();
    clearcurrentwindow();
  }
  menuflip();
  if (menubackbuffer != nullptr) erasepointer();
}
