// The scoreboard and its video screens.
#include "present/scoreboard.h"

#include <cmath>
#include <cstring>
#include <string>

#include "bytes.h"
#include "createw.h"
#include "data/gamefile.h"
#include "engine/gamedata.h"
#include "frontend/video.h"
#include "graphics.h"
#include "loadfile.h"
#include "mem.h"
#include "morvel.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "pixel.h"
#include "prim3d.h"
#include "primlist.h"
#include "row.h"
#include "setbig.h"
#include "shape.h"
#include "text.h"
#include "present/arena.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/stands.h"
#include "present/texgroup.h"

// The single state that all routines here work on. scoreboardload fills it, scoreboarddraw lets
// scoreboardupdate draw changed values into the windows and then projects the model,
// scoreboardrender draws that model, and scoreboardfree releases what was loaded. The windows, the
// digit pointers and the scene entry all refer to the loaded shapes or the instance, so they must
// go with them.
scoreboardstate scoreboard{};
std::vector<std::string> *scoreboardlog = nullptr;

namespace {

// Indexed by clip number. Entry 0 is a placeholder: scoreboardload writes a name with the arena's
// number in its place. Each name must fit the 13 characters of a clips entry.
const char *const cliptemplates[scoreboardclipcount] = {"anim_xx.mad", "zqdodudi.mad", "zep.mad",
                                                        "zeppa.mad",   "clap.mad",     "goal.mad",
                                                        "zqdodudi.mad", "zqdodudi.mad", "allstar.mad"};

bool d3() { return renderabout != nullptr; }

// Does nothing without a log, but callers build their strings either way.
void logdraw(const std::string &what) {
  if (scoreboardlog != nullptr) scoreboardlog->push_back(what);
}

// The struct holds nothing but bytes, so filling it with 255 is valid. A value differs from its
// cache as long as it is not 255 itself, which is what makes the next update draw it.
void freshcache(scoreboardcache &c) { std::memset(&c, 255, sizeof c); }

// The shape of a tag in a file, or null.
const void *shapeof(const void *file, const char *tag) { return file != nullptr ? trylocateshape(file, tag) : nullptr; }

// The digit sets: 0..2 from the score shapes ("NM0", "NM1", "NM2"; a shape
// missing from 1 or 2 is set 0's), 3 and 4 from the crowd shapes ("NUM",
// "NMB"; the blank "NUMB" for both, no separator).
void loaddigits() {
  // The score sets are filled in order because sets 1 and 2 borrow from set 0, which must be
  // complete by then. Tags are the set's name and one more character, as "NM17" for digit 7 of set
  // 1.
  char tag[16];
  static const char *const scoresets[3] = {"NM0", "NM1", "NM2"};
  for (int32_t s = 0; s < 3; s++) {
    digitset &d = scoreboard.digits[size_t(s)];
    for (int32_t k = 0; k < 10; k++) {
      formattext(tag, sizeof tag, "%s%d", scoresets[s], k);
      d[size_t(k)] = shapeof(scoreboard.shapes, tag);
    }
    formattext(tag, sizeof tag, "%sB", scoresets[s]);
    d[digitblank] = shapeof(scoreboard.shapes, tag);
    formattext(tag, sizeof tag, "%sC", scoresets[s]);
    d[digitseparator] = shapeof(scoreboard.shapes, tag);
    // The borrowing is per shape, so one set may mix its own digits with those of set 0. A shape
    // missing from set 0 too stays null, and drawboardnumber passes over it.
    if (s > 0)
      for (size_t k = 0; k < d.size(); k++)
        if (d[k] == nullptr) d[k] = scoreboard.digits[0][k];
  }
  static const char *const crowdsets[2] = {"NUM", "NMB"};
  for (int32_t s = 0; s < 2; s++) {
    // The crowd sets have no fallback: without the crowd's shapes all their entries are null and
    // numbers in these sets draw nothing.
    digitset &d = scoreboard.digits[size_t(3 + s)];
    for (int32_t k = 0; k < 10; k++) {
      formattext(tag, sizeof tag, "%s%d", crowdsets[s], k);
      d[size_t(k)] = shapeof(stands.shapes, tag);
    }
    d[digitblank] = shapeof(stands.shapes, "NUMB");
    d[digitseparator] = nullptr;
  }
}

// Null means "do not draw here": the index is out of range or the shape has no such spot. Callers
// test for it before drawing a value.
const screenpointint *spot(const hotspots &h, int32_t i) {
  if (i < 0 || size_t(i) >= h.present.size() || h.present[size_t(i)] == 0) return nullptr;
  return &h.at[size_t(i)];
}

// Draws a clock m:ss: the minutes with two digits and leading blanks, then
// 2 pixels on (spacing on) or the separator's width (the board's picture
// carries the colon), the seconds with leading zeros; a blank clock is two
// blanks twice.
int32_t drawclock(int32_t minutes, int32_t seconds, const digitset &set, int32_t x, int32_t y, int32_t spacing,
                  bool blank) {
  // With spacing 1 and shapes 8 wide, 5:07 at x 100 draws blank and 5 up to 118, moves on to 120,
  // then draws 0 and 7 and answers 138. A blank clock still draws the blank shapes, which go where
  // the old digits stood.
  x = blank ? drawboardnumber(0, set, x, y, 2, 0, 1, spacing) : drawboardnumber(minutes, set, x, y, 2, 0, 0, spacing);
  if (spacing != 0) x += 2;
  else if (const void *sep = set[digitseparator]) x += shapewidth(sep);
  if (blank) return drawboardnumber(0, set, x, y, 2, 0, 1, spacing);
  return drawboardnumber(seconds, set, x, y, 2, 1, 0, spacing);
}

// Draws into the window selected by the caller. Teams run from 0 to 50, so team 7 looks for
// "TM07"; another number, an absent spot or a missing shape leaves the picture as it was.
void drawlogo(const void *file, int32_t team, const screenpointint *at, int32_t dx, int32_t dy) {
  if (at == nullptr || team > 50 || team < 0) return;
  char tag[8];
  formattext(tag, sizeof tag, "TM%02d", team);
  const void *logo = shapeof(file, tag);
  if (logo == nullptr) return;
  logdraw(std::string("logo ") + tag);
  drawshape(logo, at->x + dx, at->y + dy);
}

// A changed window's shape re-uploaded into its page (3D path).
void uploadwindow(window *w) {
  // The score group has to be selected before the update. On the 2D paths nothing is needed and
  // the call returns at once.
  if (!d3() || w == nullptr || w->base == nullptr) return;
  texgroupuse(scoreboard.group);
  texgroupupdateshape(w->base);
}

// Windows need the 2D library's row space, which a display brings: without
// one the board keeps its printed textures.
window *shapewindow(void *shape) {
  return shape != nullptr && rowtables.size > 0 ? createshapewindow(shape, defaultmemtype) : nullptr;
}
// Made at 16 bits a pixel, the format scratchto8 reads back.
window *ownwindow() { return rowtables.size > 0 ? createwindowadr(64, 64, 16, int32_t(defaultmemtype)) : nullptr; }

// False for a null window or a failed selection, so a drawing block guarded by it never paints
// into the caller's window. It changes the current window, hence a keptwindows must be alive
// around it.
bool use(window *w) { return w != nullptr && setcurrentwindow(w) != 0; }

// The board's drawing into its own windows keeps the caller's selection.  A
// cleared selection (the 3D scene draws with none) cannot be reselected from
// the saved records, which keep the last window selected, so it is cleared
// again: otherwise the next frame would take the board's window as its view.
struct keptwindows {
  uint8_t saved[windowsavesize];
  bool none;
  // The test for a cleared selection is made in the initialiser, before anything is saved or
  // selected.
  keptwindows() : none(currentwindow.id != windowid) { savewindows(saved); }
  ~keptwindows() {
    // The order matters: the restore selects a window again, so clearing has to come after it.
    restorewindows(saved);
    if (none) clearcurrentwindow();
  }
};

// The 16-bit scratch frame drawn into an 8-bit screen window through the
// display palette's nearest colours.
void scratchto8(window *to) {
  // Copies the top left area common to both windows, unscaled. Another depth than 8 bits in the
  // target is refused, since one byte is written for each pixel.
  window *from = scoreboard.scratch;
  if (from == nullptr || to == nullptr || from->base == nullptr || to->base == nullptr || to->bpp != 8) return;
  const int32_t w = std::min(from->width, to->width), h = std::min(from->height, to->height);
  const uint8_t *src = shapepixels(from->base);
  uint8_t *dst = shapepixels(to->base);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      const uint32_t p = get16le(src + y * from->pitch + 2 * x);
      // Splits 5-6-5 bits and shifts each part up to 8 bits without filling the low bits: pixel
      // 0xF800 gives red 31 * 8 = 248, green 0 and blue 0.
      const uint32_t r = (p >> 11) << 3, g = ((p >> 5) & 0x3F) << 2, b = (p & 0x1F) << 3;
      // The table answers by lookup; without it each pixel costs a search for the nearest colour.
      dst[y * to->pitch + x] = inversetable != nullptr ? inversetable[inverseindex(r, g, b)]
                                                       : uint8_t(nearestcolour(nullptr, 0xFF000000u | r << 16 | g << 8 | b));
    }
}

// The scratch shape placed on page 2 (A) or 3 (B) of the score group and uploaded.
void uploadframe(int32_t screen) {
  // Both screens share this one scratch shape, so a frame must be uploaded before the other
  // screen's frame is drawn over it.
  window *w = scoreboard.scratch;
  if (w == nullptr || w->base == nullptr) return;
  auto *s = static_cast<uint8_t *>(w->base);
  // The low 12 bits of the word at 12 become 512 for screen A or 768 for B, 256 to a page, and
  // those of the word at 14 become 0. The upper 4 bits of both words are kept.
  put16le(s + 12, uint16_t((get16le(s + 12) & 0xF000u) | uint16_t((2 + screen) * 256)));
  put16le(s + 14, uint16_t(get16le(s + 14) & 0xF000u));
  texgroupuse(scoreboard.group);
  texgroupupdateshape(w->base);
}

// A handle carries its slot in the low byte: 773 is serial 3, slot 5. The whole handle is compared
// with the entry, because the slot may since have been given to another object under a newer
// serial. The stored handle is cleared first, so a second call does nothing.
void removescenething() {
  const int32_t h = scoreboard.handle;
  scoreboard.handle = -1;
  if (h < 0) return;
  const size_t slot = size_t(h & 0xFF);
  if (slot < sceneobjs.size() && sceneobjs[slot].handle == h && sceneobjs[slot].kind != so_free) sceneremove(h);
}

}  // namespace

// Both vectors get count entries before any check, so a failed read gives a list of absent spots,
// not a short one.
hotspots readhotspots(const void *file, const void *shape, int32_t count) {
  hotspots h;
  h.at.assign(size_t(count), screenpointint{0, 0});
  h.present.assign(size_t(count), 0);
  if (file == nullptr || shape == nullptr) return h;
  const auto *base = static_cast<const uint8_t *>(file);
  const int32_t size = getmemsize(file);
  const auto *end = base + (size > 0 ? size : 0);
  const auto *block = static_cast<const uint8_t *>(shape);
  // The shape must lie in the given file with room for its 16 byte header; a shape from another
  // file yields no spots.
  if (block < base || block + 16 > end) return h;
  // Walk the shape's chain to its hot-spot block, every step inside the file.
  for (;;) {
    // The link is the distance in bytes to the next block, 0 at the last. A block ends at its
    // successor, or at the end of the file when the link is 0 or points beyond it.
    const uint32_t next = shapenext(block);
    const uint8_t *limit = next != 0 && uint32_t(end - block) >= next ? block + next : end;
    // The first block is the picture itself and is never taken for hot spots. The top bit of the
    // type byte is ignored.
    if (block != shape && (shapetypebyte(block) & 0x7F) == SHAPE_HOTSPOTS) {
      for (int32_t i = 0; i < count; i++) {
        // Pairs of 8 bytes start 8 bytes into the block, so spot 2 is read at byte 24. A pair cut
        // off by the limit ends the reading and later spots stay absent.
        const uint8_t *pair = block + 8 + 8 * i;
        if (limit - pair < 8) break;
        const int32_t x = int32_t(get32le(pair)), y = int32_t(get32le(pair + 4));
        // The pair 0, 0 marks an unused spot, so a spot cannot lie exactly in the top left corner.
        if (x == 0 && y == 0) continue;
        h.at[size_t(i)] = {x, y};
        h.present[size_t(i)] = 1;
      }
      return h;
    }
    // The walk stops unless at least 4 bytes of the next block are in the file, enough for its
    // type and link to be read.
    if (next == 0 || uint32_t(end - block) <= next || uint32_t(end - block) - next < 4) return h;
    block += next;
  }
}

// Takes the number apart from the highest place down. With n 2, z 0 and b 0, the value 7 draws
// blank and 7, and 0 draws blank and 0; with b 1, 0 draws two blanks. Places above n are cut off,
// so 123 draws 2 and 3.
int32_t drawboardnumber(int32_t value, const digitset &set, int32_t x, int32_t y, int32_t n, int32_t z, int32_t b,
                        int32_t spacing) {
  bool blanking = z == 0;
  int32_t divisor = 1;
  for (int32_t k = 1; k < n; k++) divisor *= 10;
  // A negative value counts as 0.
  const uint32_t v = uint32_t(value < 0 ? 0 : value);
  for (int32_t k = 0; k < n; k++, divisor /= 10) {
    const int32_t digit = int32_t(v / uint32_t(divisor) % 10u);
    // At the last place blanking ends unless b is set, so a plain 0 remains visible.
    if (k == n - 1 && b == 0) blanking = false;
    const void *shape = nullptr;
    if (digit == 0 && blanking) {
      shape = set[digitblank];
      logdraw("blank");
    } else {
      shape = set[size_t(digit)];
      blanking = false;
      logdraw(std::to_string(digit));
    }
    // A missing shape takes no room: x stays and the next digit moves up into its place.
    if (shape == nullptr) continue;
    drawshape(shape, x, y);
    // The extra pixel also follows the last digit, and is part of the answer.
    x += shapewidth(shape) + (spacing != 0 ? 1 : 0);
  }
  return x;
}

// Overwrites the state and frees nothing, so a loaded board must go through scoreboardfree first.
// Group, parts and handle become -1 because 0 is a valid value for them.
void resetscoreboard() {
  scoreboard = scoreboardstate{};
  scoreboard.group = -1;
  scoreboard.outside = scoreboard.inside = -1;
  scoreboard.handle = -1;
  freshcache(scoreboard.cache);
  scoreboard.timeminutes = scoreboard.timeseconds = scoreboard.timeperiod = 255;
}

namespace {
// Runs the reset at program start. It is defined after scoreboard in the same file, which
// guarantees that the state is constructed by then.
struct scoreboardinit {
  scoreboardinit() { resetscoreboard(); }
} scoreboardinitialised;
}  // namespace

// Needs the paths, the instance and the score shapes set in the state, and the crowd's shapes
// loaded if their digits and windows are wanted. It overwrites the window pointers without
// removing old windows.
void scoreboardbind(void *scorshape, void *vida, void *vidb) {
  oriinstance *in = scoreboard.instance;
  // 4.
  scoreboard.scor = shapewindow(scorshape);
  void *const screenshapes[2] = {vida, vidb};
  static const char *const screens[2] = {"VIDA", "VIDB"};
  // The 3D path has no screen windows, since its frames go from the scratch window to texture
  // pages. The 16-bit path gives each screen its own window and makes that window's shape the
  // material's texture, so a frame drawn there shows on the model. The 8-bit path draws into the
  // model's own pictures.
  for (int32_t s = 0; s < 2 && scoreboard.d3 == 0; s++) {
    if (scoreboard.soft16 != 0) {
      window *w = ownwindow();
      scoreboard.screens[size_t(s)] = w;
      scoreboard.ownscreens[size_t(s)] = 1;
      const int32_t m = in != nullptr ? oriinstlocatematerial(in, screens[s]) : -1;
      if (w != nullptr && m >= 0) orisetmaterialtexture(in, m, w->base);
    } else {
      scoreboard.screens[size_t(s)] = shapewindow(screenshapes[s]);
    }
  }
  // The 3D and 8-bit paths both need it: a frame is decoded here, then uploaded or converted.
  if (scoreboard.soft16 == 0) scoreboard.scratch = ownwindow();
  // 5.
  loaddigits();
  // 30 covers the highest spot used, 29 for the second team's goals.
  scoreboard.scorspots = readhotspots(scoreboard.shapes, scorshape, 30);
  void *timeshape = stands.shapes != nullptr ? trylocateshape(stands.shapes, "TIME") : nullptr;
  scoreboard.time = shapewindow(timeshape);
  scoreboard.timespots = readhotspots(timeshape != nullptr ? stands.shapes : nullptr, timeshape, 2);
  // The file is kept beside the shape because readhotspots bounds its walk by the file that holds
  // the shape. It must change together with the shape when the score file serves as fallback.
  const void *scrsfile = stands.shapes;
  void *scrsshape = stands.shapes != nullptr ? trylocateshape(stands.shapes, "SCRS") : nullptr;
  if (scrsshape == nullptr && scoreboard.shapes != nullptr) {
    scrsshape = trylocateshape(scoreboard.shapes, "SCRS");
    scrsfile = scoreboard.shapes;
  }
  scoreboard.scrs = shapewindow(scrsshape);
  scoreboard.scrsspots = readhotspots(scrsshape != nullptr ? scrsfile : nullptr, scrsshape, 5);
}

// Can be called over a loaded board, as the old one is freed first. The paths are settled next
// because the group, the instance and the windows all depend on them. The crowd's shapes are read
// during the bind, so they have to be loaded before.
void scoreboardload(int32_t a) {
  arenanote("scoreboardload " + std::to_string(a));
  scoreboardfree();
  scoreboard.d3 = d3() ? 1 : 0;
  scoreboard.soft16 = !d3() && sceneparams.soft16 != 0 ? 1 : 0;
  // 1.
  for (int32_t n = 0; n < scoreboardclipcount; n++) {
    auto &name = scoreboard.clips[size_t(n)];
    if (n == 0) formattext(name.data(), name.size(), "anim_%02d.mad", a);
    else formattext(name.data(), name.size(), "%s", cliptemplates[n]);
  }
  scoreboard.group = texgroupcreate("score", scoreboard.d3 != 0 ? 0x44C : 4);
  // 2.
  char name[32];
  formattext(name, sizeof name, "score_%02d", a);
  scoreboard.model = oriload(name, defaultmemtype);
  formattext(name, sizeof name, "score_%02d.fsh", a);
  scoreboard.shapes = static_cast<shapefile *>(texgroupload(name, 0));
  texgroupdone();
  if (scoreboard.model != nullptr)
    scoreboard.instance = oricreateinstance(scoreboard.model, defaultmemtype, scoreboard.d3 != 0 ? 0x1200u : 0x200u);
  oriinstance *in = scoreboard.instance;
  if (in != nullptr) {
    oriresetmaterials(in);
    if (scoreboard.shapes != nullptr) orisetdefaultmaterialtextures(in, scoreboard.shapes);
    in->status |= os_clip;
  }
  // 3.
  const int32_t target = in != nullptr ? oriinstlocatetag(in, "TARGET") : -1;
  // The tag's point is used only if it lies within the instance's points. The position is stored
  // for the view test in scoreboarddraw.
  scoreboard.hastarget = target >= 0 && target < in->points ? 1 : 0;
  if (scoreboard.hastarget != 0) {
    scoreboard.target = in->working[target];
    camsetfixedpoint(8, scoreboard.target);
  }
  scoreboard.outside = in != nullptr ? oriinstlocatepart(in, "OUTSIDE") : -1;
  scoreboard.inside = in != nullptr ? oriinstlocatepart(in, "inside") : -1;
  // 4. and 5.
  auto materialshape = [&](const char *material) -> void * {
    const int32_t m = in != nullptr ? oriinstlocatematerial(in, material) : -1;
    return m >= 0 ? const_cast<void *>(in->slots[m].texture) : nullptr;
  };
  scoreboardbind(materialshape("SCOR"), materialshape("VIDA"), materialshape("VIDB"));
  // 6.
  scoreboardreset();
  // 7.
  scoreboard.screenfaces.clear();
  if (scoreboard.d3 != 0 && in != nullptr) {
    // A material that is not found is -1 and must not match a face, hence the tests against 0. At
    // most 32 faces are kept for the glare.
    const int32_t a0 = oriinstlocatematerial(in, "VIDA"), b0 = oriinstlocatematerial(in, "VIDB");
    for (int32_t f = 0; f < in->model->faces && scoreboard.screenfaces.size() < 32; f++) {
      const int32_t m = facematerial(orifacedraw(in->model, f));
      if ((m == a0 && a0 >= 0) || (m == b0 && b0 >= 0)) scoreboard.screenfaces.push_back(f);
    }
  }
  // 8.
  if (in != nullptr)
    scoreboard.handle = sceneadd("SCORE", &in->position.x, scoreboarddraw, scoreboardrender, so_other, 12, in);
  // 9. The logos of both teams.
  if (scoreboard.scor != nullptr) {
    {
      // The inner block ends before the upload, so the caller's window is selected again by then.
      keptwindows kept;
      if (use(scoreboard.scor)) {
        const int32_t teams[2] = {gdget8(gd_homeid), gdget8(gd_awayid)};
        drawlogo(scoreboard.shapes, teams[0], spot(scoreboard.scorspots, 2), 0, 0);
        drawlogo(scoreboard.shapes, teams[0], spot(scoreboard.scorspots, 4), 0, 0);
        drawlogo(scoreboard.shapes, teams[1], spot(scoreboard.scorspots, 3), 0, 0);
        drawlogo(scoreboard.shapes, teams[1], spot(scoreboard.scorspots, 5), 0, 0);
      }
    }
    uploadwindow(scoreboard.scor);
  }
  scoreboard.paused = 0;
  // Set last: until now scoreboardupdate draws nothing and scoreboardplayclip opens no clip.
  scoreboard.loaded = 1;
}

// Works on an empty or half loaded board, as each item is tested. Clips are closed first, and the
// scene entry goes before the instance because it points to the instance's position. The instance
// goes before its model, and the windows before the shapes they were made on.
void scoreboardfree() {
  for (int32_t s = 0; s < 2; s++) scoreboardplayclip(-1, s);
  removescenething();
  if (scoreboard.instance != nullptr) orideleteinstance(scoreboard.instance);
  if (scoreboard.model != nullptr) oripurge(scoreboard.model);
  scoreboard.instance = nullptr;
  scoreboard.model = nullptr;
  // The references let the loop clear the state's own pointers and not copies of them.
  for (window *&w : {std::ref(scoreboard.scor), std::ref(scoreboard.time), std::ref(scoreboard.scrs)}) {
    if (w != nullptr) removewindow(w);
    w = nullptr;
  }
  for (int32_t s = 0; s < 2; s++) {
    window *&w = scoreboard.screens[size_t(s)];
    // A window of the board's own holds its pixels in its block.
    if (w != nullptr) removewindow(w);
    w = nullptr;
    scoreboard.ownscreens[size_t(s)] = 0;
  }
  if (scoreboard.scratch != nullptr) removewindow(scoreboard.scratch);
  scoreboard.scratch = nullptr;
  // One of the two releases runs, never both: with a group, deleting it takes the place of purging
  // the shapes.
  if (scoreboard.group >= 0 && scoreboard.shapes != nullptr) texgroupdelete(scoreboard.group);
  else if (scoreboard.shapes != nullptr) purgememadr(scoreboard.shapes);
  scoreboard.shapes = nullptr;
  scoreboard.group = -1;
  // These pointers lead into the score and crowd shapes and would dangle once those are released.
  scoreboard.digits = {};
  scoreboard.screenfaces.clear();
  scoreboard.loaded = 0;
}

void scoreboardreset() {
  freshcache(scoreboard.cache);
  scoreboard.timeminutes = scoreboard.timeseconds = scoreboard.timeperiod = 255;
}

void scoreboardclips(int32_t clip) {
  for (int32_t s = 0; s < 2; s++) scoreboardplayclip(clip, s);
}

void scoreboardplayclip(int32_t clip, int32_t screen) {
  if (screen < 0 || screen > 1 || clip < -1 || clip >= scoreboardclipcount) return;
  // The old clip is closed before the tests below, so -1, a board not loaded or a missing clip
  // file all leave the screen without a clip.
  videonode *&node = scoreboard.video[size_t(screen)];
  if (node != nullptr) videoclose(node);
  node = nullptr;
  scoreboard.lastframe[size_t(screen)] = 0;
  if (clip < 0 || scoreboard.loaded == 0) return;
  opengamebigbyname("arena.viv");
  void *data = loadfileadr(scoreboard.clips[size_t(clip)].data(), defaultmemtype);
  // Ends the choice of "arena.viv" whether or not the load succeeded, so later loads do not search
  // it.
  setbig(nullptr);
  if (data == nullptr) return;
  node = videoopen(data, "score", 0, 0, 0, 1, scoreboard.paused != 0 ? 0 : 1, nullptr, 0);
  // The complement differs from the frame number in all bits, 0 giving 0xFFFFFFFF, so the first
  // update takes the frame as new.
  if (node != nullptr) scoreboard.lastframe[size_t(screen)] = ~node->nextframe;
}

void scoreboardanimate(int32_t) {
  // The detail switch decides and the time argument is unused. Clips are touched only when the
  // state flips; one opened while paused starts paused, from the flag stored here.
  const int32_t pause = scoreboardanim != 0 ? 0 : 1;
  if (pause == scoreboard.paused) return;
  scoreboard.paused = pause;
  for (videonode *n : scoreboard.video) {
    if (n == nullptr) continue;
    if (pause != 0) videopause(n);
    else videoplay(n);
  }
}

// Compares the value block, read up to byte 42, with the caches and draws what differs. A cache is
// written before its spot is looked up, so a value without a spot is not tried again each frame.
void scoreboardupdate(const uint8_t *v) {
  if (scoreboard.loaded == 0 || v == nullptr) return;
  // Bits: 1 time window, 2 "SCRS", 4 "SCOR", 8 screen A, 16 screen B.
  scoreboard.changed = 0;
  keptwindows kept;
  scoreboardcache &c = scoreboard.cache;
  const auto &digits = scoreboard.digits;
  // 1. The time window.
  if (scoreboard.time != nullptr && use(scoreboard.time)) {
    bool changed = false;
    if (v[sv_minutes] != scoreboard.timeminutes || v[sv_seconds] != scoreboard.timeseconds) {
      scoreboard.timeminutes = v[sv_minutes];
      scoreboard.timeseconds = v[sv_seconds];
      if (const screenpointint *p = spot(scoreboard.timespots, 0)) {
        logdraw("time clock");
        int32_t x = drawclock(v[sv_minutes], v[sv_seconds], digits[3], p->x, p->y, 1, false);
        // The clock ends in a fixed pair of zeros, 2 pixels after the seconds: 4:05 shows as
        // blank, 4, 0, 5, 0, 0.
        drawboardnumber(0, digits[3], x + 2, p->y, 2, 1, 0, 1);
        changed = true;
      }
    }
    if (v[sv_period] != scoreboard.timeperiod) {
      scoreboard.timeperiod = v[sv_period];
      if (const screenpointint *p = spot(scoreboard.timespots, 1)) {
        logdraw("time period");
        // The block counts periods from 0, so index 0 is drawn as 1.
        drawboardnumber(v[sv_period] + 1, digits[4], p->x, p->y, 1, 0, 0, 1);
        changed = true;
      }
    }
    // One upload covers all changes of the window.
    if (changed) {
      uploadwindow(scoreboard.time);
      scoreboard.changed |= 1;
    }
  }
  // 2. The "SCRS" window.
  if (scoreboard.scrs != nullptr && use(scoreboard.scrs)) {
    bool changed = false;
    for (int32_t t = 0; t < 2; t++) {
      const uint8_t team = v[sv_teams + t];
      // A number above 50 leaves both the picture and the cache alone, so the last logo stays and
      // the same team coming back causes no redraw.
      if (team > 50 || team == c.logos[size_t(t)]) continue;
      c.logos[size_t(t)] = team;
      const screenpointint *p = spot(scoreboard.scrsspots, t);
      if (p == nullptr) continue;
      drawlogo(stands.shapes, team, p, 1, 1);
      changed = true;
    }
    if (v[sv_periodshown] != c.periodshown) {
      c.periodshown = v[sv_periodshown];
      if (const screenpointint *p = spot(scoreboard.scrsspots, 2)) {
        logdraw("period shown");
        // This byte already counts from 1 and is drawn as it is.
        drawboardnumber(v[sv_periodshown], digits[4], p->x, p->y, 1, 0, 0, 1);
        changed = true;
      }
    }
    for (int32_t t = 0; t < 2; t++) {
      const uint8_t value = v[sv_periodvalues + t];
      if (value == c.periodvalues[size_t(t)]) continue;
      c.periodvalues[size_t(t)] = value;
      if (const screenpointint *p = spot(scoreboard.scrsspots, 3 + t)) {
        logdraw("period value " + std::to_string(t));
        // Two digits with a leading zero: 3 is drawn as 03.
        drawboardnumber(value, digits[3], p->x, p->y, 2, 1, 0, 1);
        changed = true;
      }
    }
    if (changed) {
      uploadwindow(scoreboard.scrs);
      scoreboard.changed |= 2;
    }
  }
  // 3. The "SCOR" window, with the scoreboard animation detail.
  if (scoreboardanim != 0 && scoreboard.scor != nullptr && use(scoreboard.scor)) {
    bool changed = false;
    const hotspots &h = scoreboard.scorspots;
    if (v[sv_minutes] != c.minutes || v[sv_seconds] != c.seconds) {
      c.minutes = v[sv_minutes];
      c.seconds = v[sv_seconds];
      if (const screenpointint *p = spot(h, 0)) {
        logdraw("clock");
        drawclock(v[sv_minutes], v[sv_seconds], digits[0], p->x, p->y, 0, false);
        changed = true;
      }
    }
    if (v[sv_period] != c.period) {
      c.period = v[sv_period];
      if (const screenpointint *p = spot(h, 1)) {
        logdraw("period");
        drawboardnumber(v[sv_period] + 1, digits[1], p->x, p->y, 1, 0, 0, 0);
        changed = true;
      }
    }
    // Shots at 3 (second team) and 2 (first), goals at 29 and 28.
    struct item {
      int32_t byte, spot, set;
      uint8_t *cache;
    };
    // Each row ties a byte of the block to its spot, its digit set and its cache, so one loop
    // serves all four values.
    const item items[4] = {{sv_shots + 1, 3, 0, &c.shots[1]},
                           {sv_shots, 2, 0, &c.shots[0]},
                           {sv_goals + 1, 29, 2, &c.goals[1]},
                           {sv_goals, 28, 2, &c.goals[0]}};
    for (const item &it : items) {
      if (v[it.byte] == *it.cache) continue;
      *it.cache = v[it.byte];
      if (const screenpointint *p = spot(h, it.spot)) {
        logdraw("value " + std::to_string(it.byte));
        drawboardnumber(v[it.byte], digits[size_t(it.set)], p->x, p->y, 2, 0, 0, 0);
        changed = true;
      }
    }
    // Row i uses spots 8 + 2i for the number and 9 + 2i for the time; row 9 ends at 27, just below
    // the goals.
    for (int32_t i = 0; i < scoreboardpenaltyrows; i++) {
      const uint8_t number = v[sv_penaltynumber + i], minutes = v[sv_penaltyminutes + i],
                    seconds = v[sv_penaltyseconds + i];
      const bool newnumber = number != c.number[size_t(i)];
      if (newnumber) {
        c.number[size_t(i)] = number;
        if (const screenpointint *p = spot(h, 8 + 2 * i)) {
          logdraw("penalty number " + std::to_string(i));
          // Number 0 is an empty row and is drawn as two blanks.
          drawboardnumber(number, digits[2], p->x, p->y, 2, 0, 1, 0);
          changed = true;
        }
      }
      // The time follows its own values, and the row's number when it empties.
      if (newnumber || minutes != c.penminutes[size_t(i)] || seconds != c.penseconds[size_t(i)]) {
        c.penminutes[size_t(i)] = minutes;
        c.penseconds[size_t(i)] = seconds;
        if (const screenpointint *p = spot(h, 9 + 2 * i)) {
          logdraw("penalty time " + std::to_string(i));
          drawclock(minutes, seconds, digits[2], p->x, p->y, 0, number == 0);
          changed = true;
        }
      }
    }
    if (changed) {
      uploadwindow(scoreboard.scor);
      scoreboard.changed |= 4;
    }
  }
  // 4. The screens' frames.
  if (scoreboardanim != 0 && scoreboard.paused == 0) {
    for (int32_t s = 0; s < 2; s++) {
      videonode *n = scoreboard.video[size_t(s)];
      // Several frames passing between two updates cost one drawing, that of the latest.
      if (n == nullptr || n->nextframe == scoreboard.lastframe[size_t(s)]) continue;
      scoreboard.lastframe[size_t(s)] = n->nextframe;
      // On the 16-bit path the screen's window is the texture itself, so the frame needs no
      // further step.
      if (scoreboard.soft16 != 0) {
        if (use(scoreboard.screens[size_t(s)])) videoblit(n);
      } else if (use(scoreboard.scratch)) {
        videoblit(n);
        if (scoreboard.d3 != 0) uploadframe(s);
        else scratchto8(scoreboard.screens[size_t(s)]);
      }
      logdraw("frame " + std::to_string(s));
      scoreboard.changed |= 8 << s;
    }
  }
}

// The update comes first and even with the detail off, since the time and "SCRS" windows do not
// depend on it. The answer is no real depth: -1 with the detail off or no instance, 0 when the
// target fails the view test, else 1. scoreboardrender relies on the transform and projection made
// here.
int32_t scoreboarddraw(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  scoreboardupdate(scoreboardvalues.data());
  if (scoreboardanim == 0 || in == nullptr) return -1;
  oritransforminstance(in);
  vector3 view{};
  if (scoreboard.hastarget != 0 && sceneviewpos(&scoreboard.target, &view, nullptr) == 0) return 0;
  const int32_t r = oriprojectinstance(in);
  // Clipping is turned on or off anew each time from the low bit of the projection's answer.
  if ((r & 1) != 0) in->status |= os_clip;
  else in->status &= ~uint32_t(os_clip);
  return 1;
}

void scoreboardrender(void *user) {
  auto *in = static_cast<oriinstance *>(user);
  if (scoreboardanim == 0 || in == nullptr) return;
  arenanote("scoreboardrender");
  if (!d3()) {
    // The inside faces are drawn before the outside part, which therefore covers them where they
    // overlap. A part stores its faces as a range or as a list, and both become one list of face
    // numbers for the keys and the drawing.
    if (scoreboard.inside >= 0) {
      int32_t count = 0, first = 0;
      std::vector<int32_t> faces;
      if (oripartflags(in->model, scoreboard.inside) & pf_range) {
        origetpartrange(in->model, scoreboard.inside, &count, &first);
        for (int32_t f = first; f < first + count; f++) faces.push_back(f);
      } else {
        const int32_t *list = nullptr;
        origetpartfaces(in->model, scoreboard.inside, &count, &list);
        for (int32_t i = 0; i < count && list != nullptr; i++) faces.push_back(list[i]);
      }
      if (!faces.empty()) {
        orifacekeys(in, int32_t(faces.size()), faces.data());
        oridrawfaces(in, int32_t(faces.size()), faces.data());
      }
    }
    if (scoreboard.outside >= 0) oridrawpart(in, scoreboard.outside);
    return;
  }
  texgroupuse(scoreboard.group);
  pushdepthmode(1);
  oridraw(in);
  popdepthmode();
  // The screens' glare: a quad over each screen face with page 5 of the score
  // group, fading with the depth of its first corner.
  pushdepthmode(0);
  setcullmode(1);
  texbindpage(5);
  const orimodel *m = in->model;
  for (int32_t f : scoreboard.screenfaces) {
    // The glare is drawn as a quad, so faces with another corner count are passed over.
    if (facecount(orifacedraw(m, f)) != 4 || in->camerapoints == nullptr) continue;
    const int32_t *v = orifacevertices(m, f);
    const int32_t *uv = orifaceuvs(m, f);
    std::array<screenvertex, 4> q{};
    bool ok = true;
    for (int32_t j = 0; j < 4 && ok; j++) {
      if (v[j] < 0 || v[j] >= in->points) {
        ok = false;
        break;
      }
      const vector3 &c = in->camerapoints[v[j]];
      // One corner at or before the near plane drops the whole quad: there is no clipping here,
      // and the divisions below need a z above it.
      if (c.z <= viewprojection.nearz) {
        ok = false;
        break;
      }
      screenvertex &s = q[size_t(j)];
      s.x = viewprojection.centrexf + c.x * viewprojection.scale / c.z;
      // y is subtracted because it grows upward in the view and downward on the screen.
      s.y = viewprojection.centreyf - c.y * viewprojection.scaley / c.z;
      s.z = c.z / 64000.0f;
      s.rhw = 1.0f / c.z;
      float tu = 0.0f, tv = 0.0f;
      if (uv != nullptr && m->uvtable != nullptr && uv[j] >= 0 && uv[j] < m->uvcount) {
        // Texture coordinates are 16.16 fixed point: 65536 becomes 1.0, and 60 after the scaling
        // below. A missing coordinate stays 0.
        tu = float(m->uvtable[uv[j]].u) / 65536.0f;
        tv = float(m->uvtable[uv[j]].v) / 65536.0f;
      }
      s.u = tu * 60.0f;
      s.v = tv * 60.0f;
    }
    if (!ok) continue;
    // The glare fades with distance and with a larger fov. If fov * 1.909859 is 1, a corner at z
    // 3200 has depth 0.05, so a is 0.4 - 0.15 = 0.25 and alpha 63.
    float a = 0.4f - q[0].z * 3.0f * scenecamera.fov * 1.909859f;
    // Must come before the conversion, as a negative float has no defined unsigned value.
    if (a < 0.0f) a = 0.0f;
    const uint32_t alpha = uint32_t(255.0f * a);
    for (screenvertex &s : q) s.colour = alpha << 24 | 0xFFFFFFu;
    drawquad3d(&q[0], &q[1], &q[2], &q[3]);
  }
  // Culling and depth mode go back before returning, so the objects drawn next do not inherit the
  // glare's settings.
  setcullmode(0);
  popdepthmode();
}
