// The frame profiler and the dynamic region profiler.
#include "present/dbug.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cpu.h"
#include "debug.h"
#include "engine/gameclock.h"
#include "errors.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "memdspi.h"
#include "morveldll.h"
#include "palette.h"
#include "pixel.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/render.h"
#include "present/texgroups.h"
#include "randnum.h"
#include "text.h"
#include "timer.h"

// Measures where the cycles of a frame go and shows the result as a graph, a page or text. BRInit
// calibrates the counter and reserves the vertex block. During a frame BREnter and BRExit add one
// region's cycles at a time to the current column of brstate.levels; BRFrame then turns that
// column into stacked heights and moves on round a ring of 60. BRDraw and BRTimerPage read the
// columns back. The profiler's own cost gathers in brstate.overhead and becomes a slice of its
// own. The DB calls keep a separate table of nested regions, which DBDumpRegions turns into
// shares.
int32_t cpufrequency = 0;
namespace {

// Levels 0 and 1 have fixed names because BRFrame works them out itself; callers' regions start at
// 2. A current of -1 means that no region is open, since 0 is a valid level number.
brstaterec initialstate() {
  brstaterec b{};
  b.current = -1;
  b.showrate = 1;
  b.dump = 1;
  snprintf(b.names[0].data(), 16, "%s", "TIMER");
  snprintf(b.names[1].data(), 16, "%s", "BR OVERHEAD");
  return b;
}

}  // namespace

brstaterec brstate = initialstate();
std::array<dbregionrec, dbregions> dbregion{};
brprintproc brprinthook = nullptr;

namespace {

// Runs parallel to graphcolours, index for index, so change both together. The text page prints
// these words as the key to the graph's colours.
constexpr const char *colournames[brlevels] = {"LIGHTRED", "BLUE",      "YELLOW",    "GREEN",   "MAGENTA", "CYAN",
                                               "DARKGREY", "RED",       "LIGHTMAGENTA", "LIGHTCYAN", "CYAN",
                                               "LIGHTBLUE", "BROWN",    "LIGHTGREEN", "LIGHTRED", "LIGHTGREY"};
constexpr uint32_t graphcolours[brlevels] = {0xffff5050u, 0xff0000aau, 0xffffff50u, 0xff00aa00u,
                                             0xffaa00aau, 0xff00aaaau, 0xff505050u, 0xffaa0000u,
                                             0xffff50ffu, 0xff50ffffu, 0xff00aaaau, 0xff5050ffu,
                                             0xffaa5000u, 0xff50ff50u, 0xffff5050u, 0xffaaaaaau};

// Keeps the low 32 bits of the time stamp. Unsigned differences of two readings stay right across
// a wrap, provided they lie less than 2^32 cycles apart.
uint32_t counter() { return uint32_t(readtimestamp()); }

uint32_t timer() { return timercycles.load(); }

void out(const char *format, ...) __attribute__((format(printf, 1, 2)));
void out(const char *format, ...) {
  char text[256];
  va_list list;
  va_start(list, format);
  vsnprintf(text, sizeof text, format, list);
  va_end(list);
  if (brprinthook != nullptr) {
    brprinthook(text);
  } else {
    // The finished text goes in as an argument, not as the format, because printtree's lines
    // contain percent signs.
    debugprint("%s", text);
  }
}

void report(int32_t line, const char *function) { seterrorcontext("dbug", function, line); }

// The display's pixel value of an ARGB colour (the 2D path).
uint32_t pixelof(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Packs to 5-6-5 bits: 0xffff5050 has r 255, g 80, b 80, which become 31, 20 and 10, giving
  // 0xFA8A.
  if (sceneparams.soft16 != 0) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
  return uint32_t(nearestcolour(nullptr, argb));
}

bool inscreen(int32_t x, int32_t y) { return x >= 0 && x <= 640 && y >= 0 && y <= 480; }

screenvertex *vertexstore() { return static_cast<screenvertex *>(brstate.vertices); }

constexpr int32_t vertexcapacity = brvertexbytes / int32_t(sizeof(screenvertex));

// Appends without any check. The caller must first make sure that the store exists and has room,
// as line and dot do.
void putvertex(int32_t x, int32_t y, uint32_t colour) {
  screenvertex &v = vertexstore()[brstate.vertexcount++];
  v = screenvertex{};
  v.x = float(x);
  v.y = float(y);
  v.z = 1.0f;
  v.rhw = 1.0f;
  v.colour = colour;
}

// The colour is an index into brstate.colours, not an ARGB value. With textmode 0 the line is
// drawn at once; otherwise it is recorded for the mesh that BRDraw submits at its end.
void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
  const uint32_t argb = brstate.colours[size_t(colour)];
  if (brstate.textmode == 0) {
    drawline2d(x0, y0, x1, y1, pixelof(argb));
    return;
  }
  // A line with either end off the screen is dropped whole, not clipped, and so is one that finds
  // the arrays full.
  if (!inscreen(x0, y0) || !inscreen(x1, y1) || brstate.linecount >= brmaxlines) return;
  if (vertexstore() == nullptr || brstate.vertexcount + 2 > vertexcapacity) return;
  brstate.lines[size_t(2 * brstate.linecount)] = uint32_t(brstate.vertexcount);
  putvertex(x0, y0, argb);
  brstate.lines[size_t(2 * brstate.linecount + 1)] = uint32_t(brstate.vertexcount);
  putvertex(x1, y1, argb);
  brstate.linecount++;
}

void dot(int32_t x, int32_t y, uint32_t argb) {
  if (brstate.textmode == 0) {
    writepixel(x, y, pixelof(argb));
    return;
  }
  if (!inscreen(x, y) || brstate.pointcount >= brmaxpoints) return;
  if (vertexstore() == nullptr || brstate.vertexcount + 1 > vertexcapacity) return;
  brstate.points[size_t(brstate.pointcount++)] = uint32_t(brstate.vertexcount);
  putvertex(x, y, argb);
}

// Follows the next chain, which DBDefineRegion keeps in tree order, so a plain loop prints parents
// before their children and depth supplies the indent.
void printtree(int32_t root) {
  for (int32_t r = root; r >= 0 && r < dbregions; r = dbregion[size_t(r)].next) {
    const dbregionrec &d = dbregion[size_t(r)];
    float relative = d.share;
    // The first figure is relative to the parent: a share of 0.20 under a parent of 0.50 prints as
    // 40% and abs 20%. A root, or a child whose parent has share 0, shows its absolute share in
    // both places.
    if (d.hasparent != 0 && d.parent >= 0 && d.parent < dbregions && dbregion[size_t(d.parent)].share != 0.0f)
      relative = d.share / dbregion[size_t(d.parent)].share;
    out("%*s%s:%5.2f%% abs:%5.2f%%\n", d.depth * 5, " ", d.name != nullptr ? d.name : "", 100.0f * relative,
        100.0f * d.share);
  }
}

// Shows column c; back is only used for the frame number, printed as a negative count of steps
// from the newest.
void showpage(int32_t c, int32_t back) {
  const float rate = brstate.cycles[size_t(c)] != 0 ? float(cpufrequency) / float(brstate.cycles[size_t(c)]) : 0.0f;
  constexpr float third = 1.0f / 30.0f;
  float share[brlevels];
  for (int32_t i = 0; i < brlevels; i++) {
    // Levels hold what is left of the frame after each slice, on a scale of 30, so a slice is the
    // drop from the level before. If level 0 is 27 and level 1 is 25.5, the timer took 10% and the
    // overhead 5%.
    const float above = i == 0 ? 30.0f : brstate.levels[size_t(i - 1)][size_t(c)];
    share[i] = (above - brstate.levels[size_t(i)][size_t(c)]) * third * 100.0f;
  }
  // What remains below the last level belongs to no region.
  const float rest = brstate.levels[15][size_t(c)] * third * 100.0f;
  if (brstate.textmode != 0) {
    debugprintxy(0, 0, "Frame: %d  Rate: %5.2f     ", -back, rate);
    debugprintxy(0, 1, "[prev ]next ESC      ");
    for (int32_t i = 0; i < brlevels; i++)
      debugprintxy(0, 2 + i, "%s: %2.2d: %-16s %5.2f", colournames[i], i, brstate.names[size_t(i)].data(), share[i]);
    debugprintxy(0, 18, "??: %-16s %5.2f", "unaccounted", rest);
    return;
  }
  displaywindow();
  fillrect(10, 100, 200, 160, pixelof(0xFFFFFFFFu));
  movftxy(10, 100, "Frame: %d  Rate: %5.2f", -back, rate);
  movftxy(10, 110, "[prev ]next ESC");
  for (int32_t i = 0; i < brlevels; i++) {
    textcolour(pixelof(graphcolours[i]), 0);
    movftxy(10, 120 + 10 * i, "%2.2d: %-16s %5.2f", i, brstate.names[size_t(i)].data(), share[i]);
  }
  movftxy(10, 280, "??: %-16s %5.2f", "unaccounted", rest);
  clearcurrentwindow();
}

}  // namespace

// Forgets the vertex pointer without releasing the block, so BRFree belongs before this once
// BRInit has run. The frequency is cleared too and needs BRInit to measure it again.
void brreset() {
  brstate = initialstate();
  dbregion = {};
  cpufrequency = 0;
}

void BRInit() {
  if (iscyrix != 0) return;
  // Waiting for one tick first starts the measurement on a tick edge, so that the twelve ticks
  // below are whole ones.
  waitticks(1);
  const uint32_t a = counter();
  waitticks(12);
  const uint32_t b = counter();
  // Twelve ticks are a tenth of a second, hence the factor 10: 30,000,000 counted cycles give
  // 300,000,000 Hz.
  cpufrequency = int32_t(b - a) * 10;
  debugprint("CPU frequency is %d hz\n", cpufrequency);
  brstate.framestamp = counter();
  brstate.overhead = 0;
  // The total is cleared before measuring is switched on, so that the first frame starts from
  // zero.
  timercycles.store(0);
  timermeasure.store(1);
  report(91, "BRInit");
  brstate.vertices = reservememadr("BIORYTHM", brvertexbytes, 1);
}

void BRFree() {
  if (brstate.vertices != nullptr) purgememadr(brstate.vertices);
  brstate.vertices = nullptr;
}

// Opens one region; there is a single current region and no stack, so a region must be left before
// the next is entered.
void BREnter(int32_t region) {
  if (iscyrix != 0) return;
  brstate.enterstamp = counter();
  brstate.entertimer = timer();
  if (region < 2 || region > 15) {
    report(121, "BREnter");
    abortmessage("BREnter: invalid region %d", region);
    return;
  }
  brstate.current = region;
  // Books the cost of this call as overhead, less the cycles the timer used meanwhile. The stamp
  // is then taken afresh so that the region does not pay for it.
  brstate.overhead += int32_t(counter() - brstate.enterstamp + brstate.entertimer - timer());
  brstate.enterstamp = counter();
}

void BRExit(int32_t region) {
  if (iscyrix != 0) return;
  // Both readings come first, so that the checks and sums below fall outside the region's time.
  const uint32_t x = counter(), t = timer();
  if (region != brstate.current || region < 2 || region > 15) {
    report(107, "BRExit");
    abortmessage("BRExit: exit region %d while in region %d", region, brstate.current);
    return;
  }
  // Adds raw cycles without the timer's part, so a region entered several times in a frame
  // accumulates. BRFrame later replaces the sum with a stack height.
  brstate.levels[size_t(region)][size_t(brstate.position)] += float(int32_t(x - brstate.enterstamp + brstate.entertimer - t));
  brstate.current = -1;
  brstate.overhead += int32_t(counter() - x + t - timer());
}

void BRFrame() {
  if (iscyrix != 0) return;
  const uint32_t c = timer();
  const int32_t d = getgameclock() - brstate.lastclock;
  const uint32_t n = counter();
  int32_t f = int32_t(n - brstate.framestamp);
  // Keeps the divisions by f below defined.
  if (f == 0) f = 1;
  brstate.framestamp = n;
  // A region still open at the frame's end is closed here, before the levels are converted,
  // because its cycles must go into this column while it still holds raw counts.
  if (brstate.current >= 0) BRExit(brstate.current);
  brstate.lastclock = getgameclock();
  const size_t p = size_t(brstate.position);
  // With an unchanged game clock the rate is set to 31, just above the graph's full height of 30.
  // A difference of 400 gives 30.
  brstate.clockrate[p] = d != 0 ? 12000 / d : 31;
  const float m = 30.0f / float(f);
  // From here the column changes from cycles to heights. With f 3,000,000, c 300,000, overhead
  // 150,000 and 600,000 cycles in region 2, m is 0.00001 and levels 0, 1 and 2 become 27, 25.5 and
  // 19.5.
  brstate.levels[0][p] = float(int32_t(uint32_t(f) - c)) * m;
  int32_t o = int32_t(uint32_t(f) - c) - brstate.overhead;
  brstate.levels[1][p] = float(o) * m;
  for (size_t k = 2; k < brlevels; k++) {
    // Must read the raw count before the next statement overwrites it; o carries the cycles still
    // unclaimed from level to level.
    o = int32_t(std::trunc(float(o) - brstate.levels[k][p]));
    brstate.levels[k][p] = float(o) * m;
  }
  brstate.cycles[p] = f;
  brstate.counterrate[p] = cpufrequency / f;
  brstate.position = brstate.position + 1 >= brcolumns ? 0 : brstate.position + 1;
  // The new column has to start at zero because BRExit adds to it, and after a wrap it still holds
  // a frame from 60 columns ago.
  for (size_t k = 0; k < brlevels; k++) brstate.levels[k][size_t(brstate.position)] = 0.0f;
  if (brstate.stored < brcolumns) {
    brstate.stored++;
  } else {
    brstate.oldest = brstate.oldest + 1 >= brcolumns ? 0 : brstate.oldest + 1;
  }
  // This frame's own bookkeeping; the timer's cycles read and zeroed at once.
  const uint32_t now = timercycles.exchange(0);
  // Everything since n already belongs to the next frame, so the cost of this function opens that
  // frame's overhead, less the timer's cycles in between.
  brstate.overhead = int32_t(counter() - n - (now - c));
}

void BRDraw(int32_t x, int32_t y) {
  if (iscyrix != 0) return;
  const uint32_t s0 = counter(), t0 = timer();
  const int32_t s = brstate.zoom;
  for (int32_t i = 0; i < brlevels; i++) brstate.colours[size_t(i)] = graphcolours[i];
  // Entry 16 paints the unaccounted part; a fresh random colour at each draw makes it flicker.
  brstate.colours[16] = randomnum();
  const bool renderer = brstate.textmode != 0;
  if (renderer) {
    brstate.linecount = brstate.pointcount = brstate.vertexcount = 0;
  } else {
    fillrect(x + (60 << s), y, 60 << s, 30 << s, pixelof(brstate.colours[6]));
  }
  for (int32_t j = 0; j < brstate.stored; j++) {
    const size_t c = size_t((brstate.oldest + j) % brcolumns);
    const int32_t px = x + (j << s);
    int32_t prev = y + 30;
    for (int32_t k = 0; k < brlevels; k++) {
      // Heights are measured down from y, so the timer's slice lies at the bottom and later
      // regions stack upward. At zoom 0 a level of 27 ends its slice at y + 27.
      const int32_t yk = y + (int32_t(std::lround(brstate.levels[size_t(k)][c])) << s);
      if (yk != prev) {
        line(px, prev, px, yk, k);
        if (s == 1) line(px + 1, prev, px + 1, yk, k);
      }
      prev = yk;
    }
    line(px, prev, px, y, 16);
  }
  const uint32_t savedblack = brstate.colours[0];
  // Since line takes a colour index, entry 0 is lent to black for the two grid lines and restored
  // after. Recorded vertices already hold their colour, so restoring does not affect them.
  brstate.colours[0] = 0xFF000000u;
  line(x, y + 10, x + (60 << (s + 1)) - 1, y + 10, 0);
  line(x, y + 20, x + (60 << (s + 1)) - 1, y + 20, 0);
  brstate.colours[0] = savedblack;
  const int32_t dots = renderer ? brstate.stored - 1 : brstate.stored;
  for (int32_t j = 0; j < dots; j++) {
    const size_t c = size_t((brstate.oldest + j) % brcolumns);
    const int32_t px = x + ((60 + j) << s);
    // Rate 30 lies at y and rate 0 at the bottom: 25 is drawn 5 pixels down at zoom 0 and 10 at
    // zoom 1. White shows the rate from the cycle counter, dark red the one from the game clock.
    dot(px, y + ((30 - brstate.counterrate[c]) << s), 0xFFFFFFFFu);
    dot(px, y + ((30 - brstate.clockrate[c]) << s), 0xFFAA0000u);
  }
  // Booked before the renderer calls below, so their cost is not part of the overhead.
  brstate.overhead += int32_t(counter() - s0 - (timer() - t0));
  // Leaves before the depth mode is pushed, which keeps push and pop paired.
  if (!renderer || renderabout == nullptr) return;
  pushdepthmode(0);
  // The same background as the 2D path's, translucent black.
  drawrect2d3d(x + (60 << s), y, 60 << s, 30 << s, 0xa0000000u);
  texnone();
  if (vertexstore() != nullptr) {
    // Submitted after the background rectangle so that the graph lies on top of it.
    MORVEL_drawlinemesh(brstate.linecount, vertexstore(), brstate.lines.data());
    MORVEL_drawpointmesh(brstate.pointcount, vertexstore(), brstate.points.data());
  }
  popdepthmode();
}

void BRNameTimer(int32_t index, const char *text) {
  if (index < 0 || index >= brlevels || text == nullptr) return;
  // Copies at most 15 characters and the terminator, so longer names are cut and the caller may
  // reuse its buffer.
  snprintf(brstate.names[size_t(index)].data(), 16, "%.15s", text);
}

// The zoom serves as a shift count: 0 draws a column one pixel wide, 1 doubles it. Other values
// are clamped to these two.
void BRSetZoom(int32_t z) { brstate.zoom = z < 0 ? 0 : z > 1 ? 1 : z; }

// Nonzero does more than send the page to the debug text screen: it also makes BRDraw record
// meshes for the renderer instead of writing pixels.
void BRSetTextMode(int32_t flag) {
  cpuidentify();
  brstate.textmode = flag;
}

int32_t brpagekey(int32_t key, int32_t *column, int32_t *back) {
  if (key == 27) return 0;
  // Column and back move together, the column wrapping round the ring. Back stops at 58 because
  // one of the 60 columns is still being filled, leaving 59 finished ones.
  if (key == ']' && *back > 0) {
    (*back)--;
    *column = *column + 1 >= brcolumns ? 0 : *column + 1;
  } else if (key == '[' && *back < 58) {
    (*back)++;
    *column = *column - 1 < 0 ? brcolumns - 1 : *column - 1;
  } else if (key == 'm') {
    memsizedisplay();
  }
  return 1;
}

void BRTimerPage() {
  if (brstate.textmode != 0) {
    for (int32_t i = 0; i < 25; i++) debugprint("\n");
  }
  setfont(getsystemfont());
  // The column at position is still being filled, so the page opens on the one before it, which is
  // 59 when position is 0.
  int32_t c = brstate.position == 0 ? brcolumns - 1 : brstate.position - 1;
  int32_t back = 0;
  do {
    showpage(c, back);
  } while (brpagekey(inkey(), &c, &back) != 0);
}

void BRShowFrameRate() {
  // Only the twentieth call since the last reading goes on, so the rate is an average over 20
  // calls.
  if (++brstate.ratecalls < 20) return;
  const int32_t now = timerticks.load();
  const int32_t e = now - brstate.ratetime;
  // The rate in tenths: 20 frames at 120 ticks a second, times 10, is 24000. After 70 ticks r is
  // 342, shown as 34.2; no elapsed ticks give 0.
  const int32_t r = e != 0 ? 24000 / e : 0;
  // Stored even when showing is off, because DBDumpRegions prints these two values.
  brstate.ratewhole = r / 10;
  brstate.ratetenth = r % 10;
  if (brstate.showrate != 0) {
    if (brstate.textmode == 0) {
      setfont(getsystemfont());
      textcolour(pixelof(0xFFFFFFFFu), pixelof(0xFF000000u));
      displaywindow();
      movftxy(0, 0, "FR: %d.%d   ", brstate.ratewhole, brstate.ratetenth);
      clearcurrentwindow();
    }
    out("FR: %d.%d", brstate.ratewhole, brstate.ratetenth);
  }
  brstate.ratecalls = 0;
  brstate.ratetime = now;
}

void BRSetOutput(int32_t show, int32_t dump) {
  brstate.showrate = show;
  brstate.dump = dump;
}

void BRHook() {}

// A parent of -1 makes a root. Define a parent before its children: the depth is read from it now,
// and defining a root resets its chain.
void DBDefineRegion(int32_t region, int32_t parent, const char *name) {
  if (iscyrix != 0) return;
  if (region < 0 || region >= dbregions) {
    report(457, "DBDefineRegion");
    abortmessage("DBDefineRegion: invalid region");
    return;
  }
  if (parent < -1 || parent >= dbregions) {
    report(457, "DBDefineRegion");
    abortmessage("DBDefineRegion: invalid region");
    return;
  }
  dbregionrec &d = dbregion[size_t(region)];
  // Keeps the pointer, not a copy, so the string must outlive the table's use.
  d.name = name;
  d.running = 0;
  d.defined = 1;
  if (parent >= 0) {
    dbregionrec &p = dbregion[size_t(parent)];
    // Inserts the region directly behind its parent, which keeps each subtree together. Defining 1
    // and 2 under 0, then 3 under 1, gives the chain 0, 2, 1, 3; siblings thus print newest first.
    d.next = p.next;
    p.next = region;
    d.hasparent = 1;
    d.parent = parent;
    d.depth = p.depth + 1;
  } else {
    d.hasparent = 0;
    d.next = -1;
    d.depth = 0;
    d.parent = -1;
  }
  d.stamp = counter();
}

void DBStopRegion(int32_t region) {
  if (iscyrix != 0 || region < 0 || region >= dbregions) return;
  dbregionrec &d = dbregion[size_t(region)];
  const uint32_t now = counter();
  // All time since the last stamp counts as inside, so this belongs to a region that
  // DBSwitchRegion has started.
  d.inside += int32_t(now - d.stamp);
  d.stamp = now;
  d.running = 0;
}

void DBSwitchRegion(int32_t from, int32_t to) {
  if (iscyrix != 0) return;
  DBStopRegion(from);
  // An out-of-range target starts nothing, so the call then merely stops the old region.
  if (to < 0 || to >= dbregions) return;
  dbregionrec &d = dbregion[size_t(to)];
  const uint32_t now = counter();
  // The time up to the switch was spent elsewhere; the new stamp begins the inside time that
  // DBStopRegion will add.
  d.outside += int32_t(now - d.stamp);
  d.stamp = now;
  d.running = 1;
}

void DBDumpRegions() {
  if (iscyrix != 0) return;
  const uint32_t now = counter();
  debugprintxy(0, 0, "Dynamic Profiler  FR: %d.%d\n", brstate.ratewhole, brstate.ratetenth);
  // With dumping off the totals are left alone and go on growing until a dump that is switched on.
  if (brstate.dump == 0) return;
  for (dbregionrec &d : dbregion) {
    if (d.defined == 0) continue;
    d.outside += int32_t(now - d.stamp);
    const int32_t total = d.inside + d.outside;
    // The share covers the time since the last dump: 3,000,000 cycles inside and 9,000,000 outside
    // give 0.25. The totals then restart from zero.
    d.share = total != 0 ? float(d.inside) / float(total) : 0.0f;
    d.stamp = now;
    d.inside = d.outside = 0;
  }
  // Starts from the roots alone, as printtree reaches the children through the chain. All shares
  // must be ready by now because a child's line divides by its parent's.
  for (int32_t r = 0; r < dbregions; r++)
    if (dbregion[size_t(r)].defined != 0 && dbregion[size_t(r)].hasparent == 0) printtree(r);
  out("\n");
}
