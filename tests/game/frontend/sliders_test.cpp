// The gauge's cover and marks, the slider's layout, thumb placement, arrows
// and dragging with its confinement and sounds, the value slider.
#include "frontend/sliders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "btnshapewriter.h"
#include "data/gamefile.h"
#include "events/fesound.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "createw.h"
#include "graphics.h"
#include "installtree.h"
#include "pixel.h"
#include "menuscript.h"

namespace {

// The framework on a 640 x 480 screen and the button shapes, all size x size.
struct slidersfixture {
  menuscript script;
  installtree tree;
  // These globals outlive the fixture, so their values are taken before the constructor changes
  // them and put back by the destructor. Otherwise one test's settings would leak into the next.
  int32_t kept = datafolders[df_required].installed;
  int32_t keptloaded = pointer.loaded;
  // The size becomes both the width and the height of the button shapes, and the tests' layout
  // sums depend on it: 16 gives 16-pixel arrows, 4 gives 4-pixel arrows and a 4-pixel thumb.
  explicit slidersfixture(uint16_t size = 16) {
    datafolders[df_required].installed = 1;
    tree.archive("REQUIRED", "REQUIRED.VIV", {{"BTNSHAPE.FSH", buildbtnshapes(size, size)}});
    EXPECT_EQ(loadbuttons(), 0);
    fesoundcalls.clear();
    gsndpancalls.clear();
  }
  ~slidersfixture() {
    freebuttons();
    memset(greenramp, 0, sizeof greenramp);
    memset(warmramp, 0, sizeof warmramp);
    datafolders[df_required].installed = kept;
    fesoundcalls.clear();
    gsndpancalls.clear();
    while (pointercliptop > 0) poppointerclip();
    // The loop above has already dropped confinement rectangles left by a test that stopped in
    // mid-drag, so the next one starts from an empty stack.
    pointer.loaded = keptloaded;
  }
};

void freeslider(FEcontrol *c) { freecontrols(c, 1); }

// The result is relative to the track, not to the screen: element 2 of the first child is the
// thumb, and the slider's direction decides which coordinate moves.
int32_t thumbat(const FEcontrol *slider) {
  const GUIelement &g = slider->children[0].elements[2];
  return (slider->flags & fevertical) != 0 ? g.y : g.x;
}

}  // namespace

TEST(Gauge, CoverHidesThePartAboveTheValue) {
  slidersfixture f;
  struct row {
    int32_t maximum, value, cover;
  };
  // The cover is what remains of the 100-pixel length after the value's share: 25 of 100 leaves
  // 75. Values outside 0 to the maximum are clamped, so 150 leaves 0 and -5 leaves 100.
  const row rows[] = {
      {100, 25, 75}, {100, 0, 100}, {100, 100, 0}, {100, 150, 0}, {100, -5, 100},
      {0, 10, 100},   // no maximum: the cover takes the whole length
      {-3, 0, 100},
  };
  for (const row &r : rows) {
    FEcontrol g{};
    makegauge(&g, 10, 20, 100, 11, r.maximum, r.value, 0);
    EXPECT_EQ(g.tag, fetagpwr);
    EXPECT_EQ(g.elements[1].rct.width, r.cover) << r.maximum << " " << r.value;
    // Setting the value the gauge already has must give the same width again, which ties the
    // return value of setgauge to the rectangle makegauge built.
    EXPECT_EQ(setgauge(&g, r.value), r.cover);
    freeslider(&g);
  }
}

TEST(Gauge, MirroringMovesTheCoverAndMarksSitByTheQuarters) {
  slidersfixture f;
  FEcontrol g{};
  makegauge(&g, 0, 0, 100, 11, 100, 25, 0);
  // The cover is anchored at the far end and grows backwards: right-aligned at 100 with a width of
  // 75, it leaves the first 25 pixels visible.
  EXPECT_EQ(g.elements[1].x, 100);
  EXPECT_EQ((g.elements[1].flags & guialignmask) >> guialignshift, 2u);  // right-aligned at the end
  EXPECT_EQ(g.elements[1].rct.colour, gaugecovercolour);
  EXPECT_EQ(g.elements[1].rct.height, 11);
  const auto *marks = static_cast<const window *>(g.elements[2].shp.source);
  ASSERT_EQ(marks->bpp, 32);
  // readpixel reads from the current window, which is shared state. It is saved before the marks'
  // window is selected and restored before the gauge is freed, so it does not stay on the gauge's
  // picture.
  alignas(8) uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(marks);
  const auto pixel = [&](int32_t x) { return readpixel(x, 5); };
  for (int32_t x = 0; x < 100; x++) {
    // A mark is two pixels wide and straddles its quarter: 24 and 25, 49 and 50, 74 and 75.
    const bool mark = x == 49 || x == 50 || x == 24 || x == 25 || x == 74 || x == 75;
    EXPECT_EQ(pixel(x) != 0, mark) << x;
  }
  restorewindows(saved);
  freeslider(&g);

  // Mirrored, the control stands at the right end of the same span.
  FEcontrol m{};
  // The two offsets cancel: the control moves to 100 and its cover to -100, so the cover starts at
  // screen 0. Now left-aligned, it hides 0 to 74 and leaves the value's 25 pixels at the right.
  makegauge(&m, 0, 0, 100, 11, 100, 25, 2);
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.elements[1].x, -100);
  EXPECT_EQ((m.elements[1].flags & guialignmask) >> guialignshift, 0u);
  EXPECT_EQ((m.elements[0].flags & guialignmask) >> guialignshift, 2u);
  EXPECT_EQ(m.elements[1].rct.width, 75);
  freeslider(&m);
}

TEST(Slider, LayoutGrowsAShortSliderAndPlacesItsParts) {
  slidersfixture f;
  FEcontrol s{};
  // Two 16-pixel arrows and a track of at least 2 pixels make 34, hence the track height of 2
  // below. The range is the total less the visible part, 20 - 5 = 15.
  makeslider(&s, 1, 100, 50, 10, 20, 5, nullptr);
  EXPECT_EQ(s.tag, fetagsld);
  EXPECT_NE(s.flags & fevertical, 0u);
  ASSERT_EQ(controlchildcount(&s), 3);
  // 16-pixel arrows: a length of 10 grows to 34, the second arrow at 34 - 16.
  EXPECT_EQ(s.children[2].y, 18);
  EXPECT_EQ(s.children[0].x, 3);
  EXPECT_EQ(s.children[0].y, 16);
  const auto *track = static_cast<const window *>(s.children[0].elements[0].shp.source);
  EXPECT_EQ(track->height, 2);
  EXPECT_EQ(track->width, 16);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(s.children[i].parent, &s);
    EXPECT_EQ(int32_t(s.children[i].flags & fecontrolbyte), i);
  }
  EXPECT_EQ(s.children[1].tag, fetagbtn);
  EXPECT_NE(s.children[1].flags & feautorepeat, 0u);
  EXPECT_EQ(controlsoundclass(&s.children[1]), 16u);
  const sliderdata d = sliderof(&s);
  EXPECT_EQ(d.range, 15);
  EXPECT_EQ(d.total, 20);
  EXPECT_EQ(d.value, 0);
  freeslider(&s);
}

TEST(Slider, ThumbRoundsToTheNearestPixelAndClamps) {
  slidersfixture f(4);
  FEcontrol s{};
  makeslider(&s, 0, 0, 0, 108, 10, 3, nullptr);  // track 100, thumb 4: travel 96, range 7
  ASSERT_EQ(sliderof(&s).travel, 96);
  struct row {
    int32_t value, stored;
  };
  const row rows[] = {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {9, 7}, {-2, 0}};
  for (const row &r : rows) {
    // Adding half the range before dividing rounds to the nearest pixel: value 1 gives (96 + 3) /
    // 7 = 14, where the exact place is 13.7. The returned position + 4 is the thumb's far edge,
    // which is also the width of element 1.
    const int32_t position = (96 * r.stored + 7 / 2) / 7;
    EXPECT_EQ(setslider(&s, r.value), position + 4) << r.value;
    EXPECT_EQ(sliderof(&s).value, r.stored);
    EXPECT_EQ(thumbat(&s), position);
    EXPECT_EQ(s.children[0].elements[1].rct.width, position + 4);
  }
  setsliderrange(&s, 4, 3);  // the value 0 stays, range 1
  EXPECT_EQ(sliderof(&s).range, 1);
  freeslider(&s);
}

TEST(Slider, ArrowsStepWithSoundOnlyWhenTheValueCanMove) {
  slidersfixture f;
  FEcontrol s{};
  // Ten of ten are visible, so there is nowhere to go. An arrow press must then leave value and
  // thumb alone and stay silent.
  makeslider(&s, 0, 0, 0, 200, 10, 10, menuscript::record);  // range 0
  FEcontrol *first = &s.children[1], *second = &s.children[2];
  sliderarrowlook(second, feactivate);
  EXPECT_EQ(sliderof(&s).value, 0);
  EXPECT_EQ(thumbat(&s), 0);
  EXPECT_TRUE(fesoundcalls.empty());

  setsliderrange(&s, 12, 10);
  menuscript::calls.clear();
  sliderarrowlook(first, feactivate);  // already at 0: no sound, but the owner hears it
  EXPECT_TRUE(fesoundcalls.empty());
  EXPECT_EQ(menuscript::codes(&s), std::vector<int32_t>{feactivate});
  // A repeat from a held arrow steps just like a click. The value goes 0, 1, 2 and the third press
  // finds the end, so three events give two sounds.
  sliderarrowlook(second, feautorepeated);
  sliderarrowlook(second, feactivate);
  sliderarrowlook(second, feactivate);  // at the end: no sound
  EXPECT_EQ(sliderof(&s).value, 2);
  ASSERT_EQ(fesoundcalls.size(), 2u);
  EXPECT_EQ(fesoundcalls[0].sound, sliderstepsound);
  sliderarrowlook(first, fefocusgained);  // other events pass on unstepped
  EXPECT_EQ(sliderof(&s).value, 2);
  EXPECT_EQ(menuscript::codes(&s).back(), fefocusgained);
  freeslider(&s);
}

TEST(Slider, DraggingConfinesThePointerAndSnapsOnRelease) {
  slidersfixture f(4);
  FEcontrol s{};
  // The first arrow takes 4 pixels, which puts the track at 100 + 4. The 4-pixel parts are centred
  // in the thickness of 10, so y is 200 + (10 - 4) / 2 = 203.
  makeslider(&s, 0, 100, 200, 108, 10, 3, menuscript::record);  // track at (104, 203), 100 x 4
  FEcontrol *track = &s.children[0];
  const int32_t clips = pointercliptop;
  pointer.loaded = 1;
  f.script.move(104 + 2 + 48, 205);  // the thumb's middle half way along
  readpointer();
  menuscript::calls.clear();
  sliderthumb(track, feleftpressed);
  ASSERT_EQ(pointercliptop, clips + 1);
  const pointerclip &c = pointerclips[size_t(pointercliptop)];
  EXPECT_EQ(c.x0, 104 + 2);
  EXPECT_EQ(c.y0, 203);
  // The pointer holds the thumb by its middle, so it may go from 106 to 202. Those 97 places match
  // the thumb offsets 0 to 96.
  EXPECT_EQ(c.x1 - c.x0 + 1, 100 - 4 + 1);
  EXPECT_EQ(sliderof(&s).dragging, 1);
  // Half the travel is added before dividing, so the value is 384 / 96 = 4. The thumb still stays
  // under the pointer at 48; the place belonging to value 4 would be 55.
  EXPECT_EQ(sliderof(&s).value, (48 * 7 + 48) / 96);
  EXPECT_EQ(thumbat(&s), 48);
  // Front-end sound 3 of slot 0, panned by the value as a share of the range.
  ASSERT_EQ(gsndpancalls.size(), 1u);
  EXPECT_EQ(gsndpancalls[0].slot, 0);
  EXPECT_EQ(gsndpancalls[0].sound, sliderdragsound);
  EXPECT_EQ(gsndpancalls[0].pan, sliderof(&s).value * 100 / 7);

  f.script.move(104 + 2 + 150, 205);  // past the end: held at the confinement's edge
  readpointer();
  EXPECT_EQ(pointer.x, c.x1);
  sliderthumb(track, fepointermoved);
  // The pointer is held at 202, which is offset 96 and so the value 7, although the script asked
  // for 256.
  EXPECT_EQ(sliderof(&s).value, 7);
  ASSERT_EQ(gsndpancalls.size(), 2u);
  EXPECT_EQ(gsndpancalls[1].pan, 100);  // at the end of the range
  sliderthumb(track, fepointermoved);   // no change: no new sound
  EXPECT_EQ(gsndpancalls.size(), 2u);
  sliderthumb(track, feactivate);
  EXPECT_EQ(pointercliptop, clips);
  EXPECT_EQ(sliderof(&s).dragging, 0);
  EXPECT_EQ(thumbat(&s), 96);
  ASSERT_FALSE(fesoundcalls.empty());
  EXPECT_EQ(fesoundcalls.back().play, 0);
  EXPECT_EQ(fesoundcalls.back().sound, sliderdragsound);
  // The owner hears the second move too, although it changed neither the value nor the sound.
  EXPECT_EQ(menuscript::codes(&s), (std::vector<int32_t>{feleftpressed, fepointermoved, fepointermoved, feactivate}));
  freeslider(&s);
}

TEST(ValueSlider, StepsSpanTheTrack) {
  slidersfixture f(4);
  FEcontrol s{};
  // There are no arrows here, so the travel is the length less the thumb, 84 - 4 = 80. Five values
  // make four steps of 20 pixels, which puts value 2 at 40.
  makevalueslider(&s, 84, 5, 2, 10, 10, nullptr);
  ASSERT_EQ(controlchildcount(&s), 1);
  const sliderdata d = sliderof(&s);
  EXPECT_EQ(d.range, 4);
  EXPECT_EQ(d.total, 1);
  EXPECT_EQ(d.travel, 80);
  EXPECT_EQ(d.value, 2);
  EXPECT_EQ(thumbat(&s), 40);
  EXPECT_EQ(s.children[0].elements[2].y, (4 - 4 + 10) / 2);
  freeslider(&s);
}
