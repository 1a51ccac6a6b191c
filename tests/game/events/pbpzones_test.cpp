// The commentary areas and the play codes on the standard rink (half width
// 2,040, goal lines at 4,272, blue lines at 1,412, end boards at 4,800).
#include <gtest/gtest.h>

#include <span>

#include "data/crand.h"
#include "events/pbpzones.h"
#include "fixmath.h"
#include "texpoly.h"
#include "timer.h"

namespace {

constexpr pbprinkdims standard{2040, 4272, 1412, 4800};

class pbpzones : public testing::Test {
 protected:
  void SetUp() override {
    pbpzonelimits(standard);
    pbprushes = pbprushmemory{};
    savedticks = timerticks.load();
    savedcrand = getcrand();
  }
  void TearDown() override {
    pbprushes = pbprushmemory{};
    timerticks.store(savedticks);
    setcrand(savedcrand);
  }
  int32_t savedticks = 0;
  uint32_t savedcrand = 0;
};

}  // namespace

TEST_F(pbpzones, PointsInEachAreaAndItsMirrors) {
  struct pointcase {
    int32_t area, x, y, in;
  };
  const pointcase table[] = {
      // The +x side strip only, along the whole length between the goal lines.
      {0, 1968, 0, 1}, {0, -1968, 0, 0}, {0, 1968, -4100, 1}, {0, 1968, 4200, 0}, {0, 1800, 0, 0},
      {1, 0, 1000, 1}, {1, -2000, -1000, 1}, {1, 0, 1300, 0},
      {2, 800, 800, 1}, {2, 900, 0, 0},
      // Both blue lines.
      {3, 0, -1412, 1}, {3, 2000, 1412, 1}, {3, 0, 1700, 0}, {3, 0, 0, 0},
      // The slot at the negative end, mirrored across.
      {4, 0, -4000, 1}, {4, -230, -3300, 1}, {4, 230, -3300, 1}, {4, 0, 4000, 0}, {4, 300, -4000, 0},
      // Every corner of the zones at the blue lines.
      {5, 1500, -2000, 1}, {5, -1500, -2000, 1}, {5, 1500, 2000, 1}, {5, -1500, 2000, 1}, {5, 0, -2000, 0},
      {6, 0, -3000, 1}, {6, 0, 2000, 1}, {6, 0, 2500, 0}, {6, 500, -3000, 0},
      {7, 1500, 0, 1}, {7, 1500, -2100, 1}, {7, -1500, 0, 0},
      {8, 0, -4500, 1}, {8, 300, -4700, 1}, {8, -300, -4700, 1}, {8, 0, 4500, 0},
      {9, 1800, -4700, 1}, {9, -1800, 4700, 1}, {9, 0, -4700, 0}, {9, 600, -4500, 0},
      {10, 0, -4300, 1}, {10, 100, 4300, 1}, {10, 200, -4300, 0},
      {11, 0, -4200, 1}, {11, -2000, -4150, 1}, {11, 0, 4200, 0},
      // No such area.
      {12, 0, 0, 0}, {-1, 0, 0, 0},
  };
  for (const pointcase &c : table)
    EXPECT_EQ(pbpinarea(c.area, c.x, c.y), c.in) << "area " << c.area << " at " << c.x << "," << c.y;
}

TEST_F(pbpzones, ShotAndSpotCodes) {
  struct codecase {
    int32_t direction, x, y, shot, spot;
  };
  // Attacking the negative end (direction 0) unless said.
  const codecase table[] = {
      {0, 0, -3000, 0x804400, 1024},     // the high slot
      {0, 0, -4000, 0x884060, 32},       // the slot
      {0, 1500, -2000, 0x844008, 8},     // the corner of the zone, +x side
      {0, -1500, -2000, 0x824008, 8},    // and the -x side
      {0, 1800, -4700, 0x804100, 256},   // deep corner
      {0, -1000, -3000, 0x804000, 0x4000},
      {0, 0, 0, 0x800601, 2},            // neutral zone, centre ice
      {0, 0, -1412, 0x800204, 4},        // the attacking blue line
      {0, 0, 1412, 0x800204, 16},        // the defending one
      {0, 1500, 0, 0x800601, 2048},
      {0, -2100, 1300, 0x800200, 512},   // off the ice
      {0, 0, 3000, 0x800080, 128},       // own zone
      {0, 1500, 2000, 0x800080, 2048},
      {0, 100, 4300, 0x800080, 8192},    // own crease
      {0, 0, -4150, 0x884060, 0x200000}, // past the goal line, in the slot's reach
      {0, 1950, -3000, 0xC04000, 0x400000},
      {1, 0, 3000, 0x804000, 0x4000},    // the other way the areas at -y do not count
      {1, 0, -3000, 0x800080, 128},
  };
  for (const codecase &c : table) {
    EXPECT_EQ(pbpclassifyshot(c.direction, c.x, c.y), c.shot) << c.direction << " " << c.x << "," << c.y;
    EXPECT_EQ(pbpclassifyspot(c.direction, c.x, c.y), c.spot) << c.direction << " " << c.x << "," << c.y;
  }
}

TEST_F(pbpzones, PassDistanceFlagsAndStyle) {
  struct passcase {
    int32_t direction, b, c, d, e, stylein;
    int32_t style, flags, distance;
  };
  const passcase table[] = {
      {1, 0, 0, 0, 1100, 8192, 1, 8, 3},          // forward, short distance code
      {1, 0, -1000, 0, 2200, 8192, 3, 73, 5},     // across the blue line into the zone
      {1, 0, 1000, 0, 1600, 8192, 3, 73, 3},
      {1, 0, 0, 0, 2000, 8192, 3, 73, 1},
      {1, 0, 1000, 0, 500, 8192, 72, 2, 3},       // a long pass back
      {1, 1950, -1000, 1950, 0, 8192, 0x21, 8, 3},  // along the boards
      {1, -1500, 0, 1500, 300, 8192, 0x2001, 36, 1},  // across, to larger x
      {1, 1500, 0, -1500, 300, 8192, 0x2001, 20, 1},  // across, to smaller x
      {0, 1500, 0, -1500, -300, 8192, 0x2001, 36, 1},
      {1, 0, 0, 100, 100, 8192, 1, 1, 3},         // short: no direction
      {1, 0, 1000, 0, 500, 8193, 4, 2, 3},        // a drop pass
      {1, 0, 1000, 0, 500, 8194, 128, 2, 3},      // lifted
      {1, 0, 1000, 0, 500, 0, 1, 2, 3},
  };
  for (const passcase &c : table) {
    pbppass p = pbpclassifypass(c.direction, c.b, c.c, c.d, c.e, c.stylein);
    EXPECT_EQ(p.style, c.style) << c.b << "," << c.c << " to " << c.d << "," << c.e << " style " << c.stylein;
    EXPECT_EQ(p.flags, c.flags) << c.b << "," << c.c << " to " << c.d << "," << c.e;
    EXPECT_EQ(p.distance, c.distance) << c.b << "," << c.c << " to " << c.d << "," << c.e;
  }
  // Across a blue line the flags hold 65; within the neutral zone not.
  EXPECT_EQ(pbpclassifypass(1, 0, 1000, 0, 1600, 8192).flags & 65, 65);
  EXPECT_EQ(pbpclassifypass(1, 0, -1000, 0, 1000, 8192).flags & 64, 0);
}

TEST_F(pbpzones, PassTargetAreaCodesByZone) {
  struct areacase {
    int32_t direction, b, c, d, e, area;
  };
  const areacase table[] = {
      {1, 0, 1000, 0, 1500, 4},        // the attacking blue line, nearer the net
      {1, 0, 1500, 0, 1300, 0x4400},   // on it, not nearer: the zone bits, area 6 reaching past it
      {1, 0, 0, 0, -1400, 16},         // the other blue line
      {1, 0, -1000, 0, 500, 2},        // centre ice
      {1, 0, -1000, -1000, 1000, 1},   // the neutral zone
      {1, 0, -1000, 1000, 1000, 0x801},  // its +x side
      {1, 0, 0, 1800, -4700, 0x180},   // into the own deep corner from outside
      {1, 0, -3000, 1800, -4700, 0x100},  // within the own zone
      {1, 0, 0, 0, -4150, 0x2000A0},   // past the own goal line, in front of the net
      {0, 0, -2000, 0, -3000, 0x4400},    // forward into the high slot
      {0, 0, -2000, 1500, -2300, 0x4000},       // across: the forward pairs do not count
      {0, 1000, -1000, 1500, -2300, 0x4008},    // forward into the corner of the zone
  };
  for (const areacase &c : table)
    EXPECT_EQ(pbpclassifypass(c.direction, c.b, c.c, c.d, c.e, 8192).area, c.area)
        << c.direction << ": " << c.b << "," << c.c << " to " << c.d << "," << c.e;
}

TEST_F(pbpzones, RushRemarksNeedASpotChangeTimeAndDistance) {
  int32_t carriera = 0, carrierb = 0;
  struct step {
    const void *carrier;
    int32_t tick, x, y;
    int32_t due, rushclass, detail, area, flag;
  };
  const step script[] = {
      {&carriera, 1000, 0, 2000, 0, 0, 0, 1024, 0},       // a new carrier: no remark
      {&carriera, 1076, 1500, 2000, 1, 4, 16, 8, 0},      // across, far, 76 ticks on
      {&carriera, 1100, 1500, 2600, 0, 2, 8, 0x4000, 0},  // too soon after the remark
      {&carriera, 1200, 1500, 2000, 1, 8, 8, 8, 0},       // back toward his own end
      {&carriera, 1300, 1500, 2700, 1, 2, 8, 0x100000, 0},  // much nearer the net
      {&carriera, 1400, 1500, 2000, 1, 8, 8, 8, 1},       // the fourth remark
      {&carriera, 1500, 0, 0, 0, 8, 16, 1, 0},            // between the blue lines: none
      {&carriera, 1600, 0, 300, 0, 2, 8, 1, 0},           // same spot
      {&carrierb, 1600, 0, 1000, 0, 0, 0, 1, 0},          // another carrier starts again
      {&carrierb, 1700, 0, 1800, 1, 66, 16, 1024, 0},     // over the attacking blue line
      {&carrierb, 1800, 0, 1830, 0, 2, 2, 1024, 0},       // hardly moved
  };
  int32_t n = 0;
  for (const step &s : script) {
    timerticks.store(s.tick);
    pbprush out{};
    EXPECT_EQ(pbpclassifyrush(1, s.carrier, s.x, s.y, &out), s.due) << "step " << n;
    EXPECT_EQ(out.rushclass, s.rushclass) << "step " << n;
    EXPECT_EQ(out.detail, s.detail) << "step " << n;
    EXPECT_EQ(out.area, s.area) << "step " << n;
    EXPECT_EQ(out.flag, s.flag) << "step " << n;
    n++;
  }
  // 384 moved is not over it; 75 ticks are too few, 76 enough.
  struct thresholdcase {
    int32_t tick, x, y, due;
  };
  const thresholdcase distance[] = {{5000, 1500, 2100, 0}, {5076, 1500, 2484, 0}, {5076, 1500, 2099, 1}};
  const thresholdcase time[] = {{6000, 1500, 2000, 0}, {6075, 1500, 2600, 0}, {6076, 1500, 2000, 1}};
  for (const auto &sequence : {std::span<const thresholdcase>(distance), std::span<const thresholdcase>(time)}) {
    pbprushes = pbprushmemory{};
    for (const thresholdcase &c : sequence) {
      timerticks.store(c.tick);
      EXPECT_EQ(pbpclassifyrush(1, &carriera, c.x, c.y, nullptr), c.due) << c.tick << " " << c.x << "," << c.y;
    }
  }
}

TEST_F(pbpzones, HitSpots) {
  EXPECT_EQ(pbphitspot(-100, 500), 2);
  EXPECT_EQ(pbphitspot(-100, -1296), 2);
  EXPECT_EQ(pbphitspot(-100, 144), 2);
  // Elsewhere 8 one time in three by the C library's generator, else 4.
  for (int32_t x : {100, -100}) {
    for (int32_t i = 0; i < 12; i++) {
      uint32_t state = getcrand();
      int32_t draw = crand();
      setcrand(state);
      EXPECT_EQ(pbphitspot(x, x < 0 ? 100 : 500), draw % 3 == 0 ? 8 : 4);
    }
  }
}

TEST_F(pbpzones, AreasMatchThePolygonTestOfTheirQuads) {
  // Each variant is a quad the polygon test takes as it is.
  for (int32_t a = 0; a < pbpareacount; a++) {
    const pbparea &area = pbpareas[size_t(a)];
    EXPECT_EQ(area.variants, (1 + area.mirrorx) * (1 + area.mirrory)) << a;
    for (int32_t v = 0; v < area.variants; v++) {
      const auto &q = area.quads[size_t(v)];
      int32_t cx = (q[0].x + q[1].x + q[2].x + q[3].x) / 4, cy = (q[0].y + q[1].y + q[2].y + q[3].y) / 4;
      EXPECT_EQ(pointinpoly(cx, cy, 4, q.data()), 1) << a << " variant " << v;
      EXPECT_EQ(pbpinarea(a, cx, cy), 1) << a << " variant " << v;
    }
  }
}
