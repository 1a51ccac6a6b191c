// The swing gauge.
#include "events/swing.h"

#include <cstdlib>
#include <span>

#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/stateblk.h"
#include "graphics.h"
#include "text.h"

const std::array<swingweights, swingkindcount> swingkind = {{
    {200, 150},    // 0 shot stopped (the shooting team)
    {300, -50},    // 1
    {2500, -1000}, // 2 goal
    {250, 250},    // 3
    {-100, 0},     // 4
    {-200, 0},     // 5
    {100, 0},      // 6 new line
    {400, -100},   // 7 one-timer request
    {100, 0},      // 8 pass completed
    {-150, 0},     // 9 pass arriving
    {-250, 250},   // 10 pass intercepted
    {400, 400},    // 11 third period starts
    {200, -100},   // 12 faceoff won
    {100, -100},   // 13
    {100, -50},    // 14 player remark
    {-100, 0},     // 15 line-rule whistle
    {400, -100},   // 16 breakaway begins
    {0, 0},        // 17
    {150, -50},    // 18 breakout
    {200, -100},   // 19 odd-man rush
    {200, -100},   // 20 dump-in
    {100, -50},    // 21 clear
    {250, 0},      // 22 goalie pulled or returned
    {-500, 200},   // 23 injury
    {-300, 200},   // 24
    {-100, -100},  // 25 stoppage
    {200, -100},   // 26 manpower change
    {100, 0},      // 27 body check
    {-300, 600},   // 28 broken glass
    {250, 100},    // 29 team remark
    {400, 100},    // 30 fight blow
    {1000, -500},  // 31 fight over
    {-600, 400},   // 32 goal disallowed
}};

swingstate swing = {{0, 0}, {4, 4}, 0};
uint8_t swingoverlay = 0;

namespace {

int32_t clampswing(int32_t v) { return v > swinglimit ? swinglimit : (v < -swinglimit ? -swinglimit : v); }

}  // namespace

void swingreset() {
  swing.value = {0, 0};
  swing.level = {4, 4};
  swing.decayclock = 0;
}

void swingadd(int32_t kind, int32_t team) {
  if (kind < 0 || kind >= swingkindcount) return;
  size_t acting = team != 0 ? 1 : 0;
  const swingweights &w = swingkind[size_t(kind)];
  // Kept within the limits at once: the decay, which also clamps, does not
  // run while play is stopped.
  swing.value[acting] = clampswing(swing.value[acting] + w.acting);
  swing.value[1 - acting] = clampswing(swing.value[1 - acting] + w.other);
  swingdecay();
}

void swingdecay() {
  int32_t now = getgameclock();
  if (swing.decayclock == 0) {
    swing.decayclock = now;
    return;
  }
  if (playstopped()) {
    swing.decayclock = 0;
    return;
  }
  int32_t n = (now - swing.decayclock) / swingdecaystep;
  if (n <= 0) return;
  swing.decayclock += n * swingdecaystep;
  for (size_t t = 0; t < 2; t++) {
    int32_t v = swing.value[t];
    if (std::abs(v) <= n)
      v = 0;
    else
      v += v > 0 ? -n : n;
    v = clampswing(v);
    swing.value[t] = v;
    swing.level[t] = uint8_t(v / 2000 + 4);
  }
}

int32_t swingget(int32_t team) {
  swingdecay();
  return swing.value[team != 0 ? 1 : 0];
}

void swinggauge(int32_t on) { swingoverlay = on != 0 ? 1 : 0; }

void swingtoggle() { swingoverlay = swingoverlay != 0 ? 0 : 1; }

void swingdraw() {
  if (swingoverlay == 0) return;
  constexpr int32_t rows[2] = {30, 55};
  for (size_t t = 0; t < 2; t++) {
    int32_t c = swing.value[t] / 200;
    uint32_t colour = getcolour(std::abs(c) > 30 ? 0xffaa0000u : 0xff00aa00u);
    if (c >= 0)
      fillrect(550, rows[t], c, 20, colour);
    else
      fillrect(550 + c, rows[t], -c, 20, colour);
  }
  setfont(getsystemfont());
  textcolour(getcolour(0xff000000u), 0);
  fortextxy("-100", 500 - textpixels("-100") / 2, 50);
  fortextxy("0", 550 - textpixels("0") / 2, 50);
  fortextxy("100", 600 - textpixels("100") / 2, 50);
  fortextxy("Swing-A-Dial(TM)", 480, 10);
  forftextxy(480, 18, "H: %d  V: %d\n", int(swing.value[0]), int(swing.value[1]));
}

void registerswingblock() {
  static constexpr statefield fields[] = {
      STATEFIELD(swingstate, value),
      STATEFIELD(swingstate, level),
      STATEFIELD(swingstate, decayclock),
  };
  static_assert(layoutbytes(fields) == swingblockbytes);
  static constexpr std::span<const statefield> layout{fields};
  registerstateblock(" SWING", &swing, swingblockbytes, swingblockbytes, layout);
}
