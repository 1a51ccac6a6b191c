// The panel layer on the software path: slots and switches, the opening and
// closing motions with their tick counts, scaling to the screen, the sprite
// of a panel at rest and the polygon of one in motion, redraws and closing.
#include "frontend/grpanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/dispman.h"
#include "frontend/grdraw.h"
#include "graphics.h"
#include "panelbench.h"
#include "present/scene.h"
#include "shape.h"

namespace {

// A motion from (dx, dy) of a duration, opacity 1.
GRtransition motion(float dx, float dy, int32_t duration) {
  GRtransition t = grrest;
  t.motion[grxoffset] = dx;
  t.motion[gryoffset] = dy;
  t.duration = duration;
  return t;
}

int32_t openplain(int32_t x = 100, int32_t y = 100, const GRtransition *opening = nullptr,
                  const GRtransition *closing = nullptr, int32_t value = 0) {
  return GRopenpanel(x, y, 40, 20, recorddraw, opening, closing, recordclose, value);
}

// Frames covering ticks, at most 16 a frame.
void run(panelbench &b, int32_t ticks) {
  while (ticks > 0) {
    const int32_t step = std::min(ticks, 16);
    b.frame(step);
    ticks -= step;
  }
}

bool queued(const void *shape) {
  for (int32_t i = 0; i < dman.spritecount; i++)
    if (dman.sprites[size_t(i)].shape == shape) return true;
  return false;
}

}  // namespace

TEST(PanelLayer, ThirteenGeneralSlotsAndTheSwitches) {
  panelbench b;
  for (int32_t i = 1; i <= 13; i++) EXPECT_EQ(openplain(), i);
  EXPECT_EQ(openplain(), -1);
  EXPECT_EQ(grusedmask & ((1u << 0) | (1u << 14) | (1u << 15)), 0u);
  EXPECT_EQ(dman.spritecount, 13);
  GRnextslothigh(1);
  EXPECT_EQ(openplain(), 15);
  GRnextslothigh(1);
  EXPECT_EQ(openplain(), 14);
  GRuseslot0(1);
  EXPECT_EQ(openplain(), 0);
  // Slot 0 taken again: the panel there goes first, window and sprite too.
  GRclosepanel(15);
  EXPECT_EQ(dman.spritecount, 15);
  GRuseslot0(1);
  EXPECT_EQ(openplain(), 0);
  EXPECT_EQ(dman.spritecount, 15);
  EXPECT_TRUE(queued(grpanels[0].surface->base));
  // A snapshot panel is refused while the main view is locked.
  GRclosepanel(5);
  mainviewlock = 1;
  GRsnapshot(1);
  EXPECT_EQ(openplain(), -1);
  GRsnapshot(0);
  EXPECT_EQ(openplain(), 5);
}

TEST(PanelLayer, WithoutAnOpeningThePanelRestsAtOnceAsASprite) {
  panelbench b;
  panelpaint = [](int32_t, int32_t) { GRfillrect(0, 0, 40, 20, 0xFF00FF00u); };
  const int32_t p = openplain(100, 100, nullptr, nullptr, 77);
  ASSERT_EQ(p, 1);
  ASSERT_EQ(drawcalls.size(), 1u);
  EXPECT_EQ(drawcalls[0].panel, 1);
  EXPECT_EQ(drawcalls[0].mode, 1);
  EXPECT_EQ(drawcalls[0].value, 77);
  EXPECT_EQ(closecalls, std::vector<int32_t>{0});
  ASSERT_EQ(dman.spritecount, 1);
  EXPECT_EQ(dman.sprites[0].flags, 0x58u);
  EXPECT_EQ(dman.sprites[0].shape, grpanels[1].surface->base);
  EXPECT_EQ(grlayer.current, -1);
  b.frame();
  const uint8_t green = GRcolourindex(0xFF00FF00u);
  EXPECT_EQ(b.pixel(100, 100), green);
  EXPECT_EQ(b.pixel(139, 119), green);
  EXPECT_EQ(b.pixel(140, 119), viewpixel(140, 119));
  // A panel at rest is not drawn again by the frames.
  b.frame(5);
  EXPECT_EQ(drawcalls.size(), 1u);
}

TEST(PanelLayer, MotionsRunTheirTicks) {
  struct row {
    const char *name;
    int32_t width, height;
    int32_t opening, openleft;     // opening ticks, ticks left at release
    int32_t closing;               // closing ticks (0 none)
    int32_t wantleft;              // ticks of the closing that runs
    std::vector<int32_t> closes;   // close routine calls after the release
  };
  const std::vector<row> rows = {
      {"release mid-opening", 640, 480, 30, 10, 25, 15, {}},
      {"closing shorter than the opening left", 640, 480, 30, 8, 5, 0, {0, 1}},
      {"no closing", 640, 480, 30, 10, 0, 0, {1}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    panelbench b(r.width, r.height);
    const GRtransition open = motion(90.0f, -30.0f, r.opening);
    const GRtransition close = motion(0.0f, 60.0f, r.closing);
    const int32_t p = openplain(100, 100, &open, r.closing > 0 ? &close : nullptr);
    ASSERT_GE(p, 1);
    EXPECT_TRUE(closecalls.empty());
    EXPECT_FALSE(queued(grpanels[size_t(p)].surface->base));
    b.frame(0);  // the first frame counts from now
    run(b, r.opening - r.openleft);
    ASSERT_EQ(GRpanelopening(p), r.openleft);
    const float x = grpanels[size_t(p)].current.motion[grxoffset];
    EXPECT_NEAR(x, 90.0f * float(r.openleft) / float(r.opening), 1e-3);
    GRreleasepanel(p);
    EXPECT_EQ(closecalls, r.closes);
    if (r.wantleft == 0) {
      EXPECT_EQ(grusedmask & (1u << p), 0u);
      continue;
    }
    EXPECT_EQ(grpanels[size_t(p)].closing, 1);
    EXPECT_EQ(GRpanelopening(p), r.wantleft);
    // From where it is to the closing's place.
    EXPECT_NEAR(grpanels[size_t(p)].rates[grxoffset], -x / float(r.wantleft), 1e-4);
    run(b, r.wantleft - 1);
    EXPECT_NE(grusedmask & (1u << p), 0u);
    b.frame(1);
    EXPECT_EQ(grusedmask & (1u << p), 0u);
    EXPECT_EQ(closecalls, (std::vector<int32_t>{1}));
    EXPECT_EQ(dman.spritecount, 0);
  }
}

TEST(PanelLayer, AnOpeningRestsAfterItsTicksAndBecomesASprite) {
  panelbench b;
  const GRtransition open = motion(60.0f, 0.0f, 30);
  const int32_t p = openplain(100, 100, &open);
  b.frame(0);
  b.frame(15);
  EXPECT_NEAR(float(grpanels[size_t(p)].current.motion[grxoffset]), 30.0f, 1e-3);
  EXPECT_TRUE(closecalls.empty());
  b.frame(15);
  EXPECT_EQ(GRpanelopening(p), 0);
  EXPECT_EQ(closecalls, std::vector<int32_t>{0});
  EXPECT_EQ(grpanels[size_t(p)].requeue, 1);
  b.frame(1);
  EXPECT_TRUE(queued(grpanels[size_t(p)].surface->base));
  EXPECT_EQ(grpanels[size_t(p)].requeue, 0);
}

TEST(PanelLayer, FrameStepIsCappedAndShortenedForOnePanelOnly) {
  panelbench b;
  const GRtransition longer = motion(100.0f, 0.0f, 100), shorter = motion(100.0f, 0.0f, 5);
  const int32_t a = openplain(0, 0, &longer), c = openplain(0, 0, &shorter), d = openplain(0, 0, &longer);
  b.frame(0);
  b.frame(100);  // a stall
  EXPECT_EQ(grlayer.framestep, 16);
  EXPECT_EQ(GRpanelopening(a), 84);
  EXPECT_EQ(GRpanelopening(c), 0);
  // The panel drawn after the short one still moves the whole step.
  EXPECT_EQ(GRpanelopening(d), 84);
}

TEST(PanelLayer, OffsetsAndPlacesScaleWithTheScreen) {
  panelbench b(800, 600);
  const GRtransition open = motion(40.0f, 20.0f, 30);
  const int32_t p = GRopenpanel(100, 100, 200, 50, recorddraw, &open, nullptr, nullptr, 0);
  ASSERT_GE(p, 1);
  EXPECT_EQ(grpanels[size_t(p)].x, 150);
  EXPECT_EQ(grpanels[size_t(p)].y, int32_t((100 + 25) * 1.25f - 25));
  EXPECT_EQ(grpanels[size_t(p)].width, 200);
  EXPECT_FLOAT_EQ(float(grpanels[size_t(p)].current.motion[grxoffset]), 50.0f);
  EXPECT_FLOAT_EQ(float(grpanels[size_t(p)].current.motion[gryoffset]), 25.0f);
  EXPECT_FLOAT_EQ(float(grpanels[size_t(p)].current.centrex), 250.0f);
  GRkeepunscaled(1);
  const int32_t q = GRopenpanel(100, 100, 200, 50, recorddraw, nullptr, nullptr, nullptr, 0);
  GRkeepunscaled(0);
  EXPECT_EQ(grpanels[size_t(q)].x, 100);
  int32_t lx = 0, ly = 0;
  EXPECT_EQ(GRpanelpoint(q, 10, 10, &lx, &ly), 0);
  EXPECT_EQ(GRpanelpoint(9, 10, 10, &lx, &ly), -1);
  EXPECT_EQ(lx, -1);
  EXPECT_EQ(ly, -1);
}

TEST(PanelLayer, InMotionThePanelIsDrawnAsAPolygonOverTheView) {
  panelbench b;
  panelpaint = [](int32_t, int32_t) { GRfillrect(0, 0, 40, 20, 0xFF0000FFu); };
  const GRtransition open = motion(200.0f, 0.0f, 20);
  const int32_t p = openplain(100, 100, &open);
  b.frame(0);
  const uint8_t blue = GRcolourindex(0xFF0000FFu);
  // 200 units right of its place, drawn flat (no angles); a frame draws the
  // panel where it is, then moves it on.
  EXPECT_EQ(b.pixel(310, 110), blue);
  EXPECT_EQ(b.pixel(110, 110), viewpixel(110, 110));
  const std::vector<int32_t> at = {310, 210, 110};
  for (size_t k = 1; k < at.size(); k++) {
    b.paintview();
    b.frame(10);
    EXPECT_EQ(b.pixel(at[k - 1], 110), blue) << k;
    EXPECT_EQ(b.pixel(at[k - 1] + 45, 110), viewpixel(at[k - 1] + 45, 110)) << k;
  }
  EXPECT_EQ(drawcalls.size(), 1u);
  EXPECT_EQ(GRpanelopening(p), 0);
  b.paintview();
  b.frame(1);
  EXPECT_EQ(b.pixel(110, 110), blue);
  EXPECT_EQ(b.pixel(210, 110), viewpixel(210, 110));
  GRclosepanel(p);
}

TEST(PanelLayer, RedrawAndClose) {
  panelbench b;
  const int32_t p = openplain(10, 10, nullptr, nullptr, 1);
  GRsetpanelvalue(p, 9);
  EXPECT_EQ(grpanels[size_t(p)].redraw, 1);
  b.frame();
  ASSERT_EQ(drawcalls.size(), 2u);
  EXPECT_EQ(drawcalls[1].mode, 0);
  EXPECT_EQ(drawcalls[1].value, 9);
  EXPECT_EQ(grpanels[size_t(p)].redraw, 0);
  // Closing at once: no close routine, the sprite goes with the window.
  closecalls.clear();
  GRclosepanel(p);
  EXPECT_TRUE(closecalls.empty());
  EXPECT_EQ(dman.spritecount, 0);
  EXPECT_EQ(grusedmask, 0u);
  GRreleasepanel(p);
  GRclosepanel(p);
  EXPECT_TRUE(closecalls.empty());
  // Released at rest with the main view locked: closed at once.
  const int32_t q = openplain();
  const GRtransition close = motion(10.0f, 0.0f, 20);
  GRsetclosing(q, &close);
  mainviewlock = 1;
  GRreleasepanel(q);
  EXPECT_EQ(grusedmask, 0u);
  EXPECT_EQ(closecalls, (std::vector<int32_t>{0, 1}));
}

TEST(PanelLayer, ComposedFrameMatchesItsGolden) {
  panelbench b;
  dmansettranslucent(246, 0x8000, 0, 0, 255);
  panelpaint = [](int32_t, int32_t v) {
    if (v == 0) {
      GRfillrect(0, 0, 120, 40, 0xFFC0C0C0u);
      GRdrawbox(10, 10, 60, 20, 0, 0, 0, 0, 0xFF808080u, 1);
    } else {
      GRfillrect(0, 0, 120, 40, 0x7F404040u);
      GRfillrect(10, 10, 60, 20, 0x800000FFu);
    }
  };
  GRopenpanel(20, 20, 120, 40, recorddraw, nullptr, nullptr, nullptr, 0);
  GRopenpanel(300, 20, 120, 40, recorddraw, nullptr, nullptr, nullptr, 1);
  GRtransition turn = grrest;
  turn.motion[grxoffset] = 60.0f;
  turn.motion[grangle0 + 1] = 80.0f;
  turn.duration = 100;
  GRopenpanel(200, 250, 120, 40, recorddraw, &turn, nullptr, nullptr, 0);
  b.frame(0);
  b.paintview();
  b.frame(10);
  EXPECT_TRUE(matchesgolden("panels-frame", b.screen(), 0x100));
}

namespace {

// The picture a frame should show, composed afresh from the main view (which
// holds the panels in motion) and the queued sprites in queue order: clear
// pixels keep what is below, shadow and translucent ones blend it.
uint8_t freshpixel(int32_t x, int32_t y) {
  const dmanitem *m = dmanmain();
  uint8_t p = dman.border;
  if (x >= m->x && x < m->x + m->viewwidth && y >= m->y && y < m->y + m->height) p = windowpixel(m->win, x - m->x, y - m->y);
  for (int32_t i = 0; i < dman.spritecount; i++) {
    const dmansprite &s = dman.sprites[size_t(i)];
    if (x < s.x || y < s.y || x >= s.x + s.width || y >= s.y + s.height) continue;
    const uint8_t o = shapepixels(s.shape)[size_t(y - s.y) * size_t(s.width) + size_t(x - s.x)];
    if (o == 255) continue;
    p = o == 254 ? dman.shadow[p] : o >= 246 ? dman.translucent[size_t(o - 246)][p] : o;
  }
  return p;
}

// The pixels of the frame that differ from a fresh composition.
int32_t stalepixels(const panelbench &b) {
  int32_t stale = 0;
  for (int32_t y = 0; y < dman.screenheight; y++)
    for (int32_t x = 0; x < dman.screenwidth; x++) stale += b.pixel(x, y) != freshpixel(x, y) ? 1 : 0;
  return stale;
}

}  // namespace

TEST(PanelLayer, PanelsComingAndGoingOverAChangingViewShowWhatAFreshCompositionShows) {
  panelbench b;
  for (int32_t i = 0; i < 256; i++) dman.shadow[size_t(i)] = uint8_t(216 + i % 30);
  // Panels as the line-ups are: an opaque face with a clear margin, a
  // translucent strip and a shadow row.
  panelpaint = [](int32_t, int32_t) {
    GRfillrect(4, 0, 112, 30, 0xFF00FF00u);
    GRfillrect(4, 30, 112, 6, 0x80FF0000u);
    GRfillrect(4, 36, 112, 4, 0x7F404040u);
  };
  const GRtransition in = motion(630.0f, 0.0f, 70), out = motion(630.0f, 0.0f, 70);
  const int32_t clock = GRopenpanel(500, 0, 120, 40, recorddraw, nullptr, nullptr, nullptr, 0);
  int32_t lineup = GRopenpanel(20, 240, 120, 40, recorddraw, &in, &out, nullptr, 0);
  ASSERT_GE(clock, 1);
  ASSERT_GE(lineup, 1);
  b.frame(0);
  int32_t frame = 0;
  // Every frame the view is drawn anew, different each time.
  auto step = [&](int32_t ticks) {
    frame++;
    for (int32_t y = 0; y < b.view->height; y++)
      for (int32_t x = 0; x < b.view->width; x++) windowpixel(b.view, x, y) = uint8_t((x + 3 * y + 11 * frame) % 216);
    b.frame(ticks);
  };
  // The first line-up slides in and rests; the next replaces it, the first
  // sliding out while the second slides in; then a faceoff clears it.
  for (int32_t k = 0; k < 8; k++) {
    step(12);
    ASSERT_EQ(stalepixels(b), 0) << "opening, frame " << frame;
  }
  for (int32_t k = 0; k < 3; k++) {
    step(6);
    ASSERT_EQ(stalepixels(b), 0) << "at rest, frame " << frame;
  }
  GRreleasepanel(lineup);
  lineup = GRopenpanel(20, 240, 120, 40, recorddraw, &in, &out, nullptr, 1);
  ASSERT_GE(lineup, 1);
  for (int32_t k = 0; k < 9; k++) {
    step(9);
    ASSERT_EQ(stalepixels(b), 0) << "crossing, frame " << frame;
  }
  GRreleasepanel(lineup);
  for (int32_t k = 0; k < 8; k++) {
    step(12);
    ASSERT_EQ(stalepixels(b), 0) << "closing, frame " << frame;
  }
  EXPECT_EQ(grusedmask, 1u << clock);
  step(1);
  EXPECT_EQ(stalepixels(b), 0);
}
