// Labels: the one text element and its changes in place.  Scroll lists:
// the window of items, the range, the slider and scrolling.
#include "frontend/lists.h"

#include <gtest/gtest.h>

#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/sliders.h"
#include "frontfixture.h"
#include "mem.h"
#include "widgetgallery.h"

TEST(Labels, OneHitTestableTextOnADisabledControl) {
  frontfixture front{640, 480, 16};
  struct row {
    bool one;
    int32_t alignment, font;
  };
  for (const row r : {row{false, fontcentrex, 0}, row{true, 0, 1}}) {
    FEcontrol c{};
    if (r.one)
      makelabel1(&c, "Goals", 30, 40, 120);
    else
      makelabel(&c, "Goals", fontcentrex, 30, 40, 120);
    EXPECT_EQ(c.tag, fetagsys);
    EXPECT_EQ(c.flags & feenabled, 0u);
    EXPECT_NE(c.flags & fevisible, 0u);
    EXPECT_EQ(c.x, 30);
    EXPECT_EQ(c.y, 40);
    ASSERT_EQ(controlelementcount(&c), 1);
    const GUIelement &e = c.elements[0];
    EXPECT_STREQ(e.txt.text, "Goals");
    EXPECT_EQ(e.flags & guilayermask, guialllayers);
    EXPECT_NE(e.flags & guihittest, 0u);
    EXPECT_EQ((e.flags & guialignmask) >> guialignshift, uint32_t(r.alignment));
    EXPECT_EQ(e.txt.font, r.font);
    EXPECT_EQ(e.txt.colour, 0xFFFFFFFFu);
    EXPECT_EQ(e.txt.fitwidth, 120);

    setlabeltext(&c, "Assists");
    setlabelfont(&c, 2);
    setlabelcolour(&c, 0xFF123456u);
    EXPECT_STREQ(c.elements[0].txt.text, "Assists");
    EXPECT_EQ(c.elements[0].txt.font, 2);
    EXPECT_EQ(c.elements[0].txt.colour, 0xFF123456u);
    freeelements(c.elements, 1);
  }
  // A control without elements is left alone.
  FEcontrol bare{};
  setlabeltext(&bare, "x");
  setlabelfont(nullptr, 1);
  EXPECT_EQ(bare.elements, nullptr);
}

namespace {

// count rectangle items 20 pixels apart down the list.
FEcontrol *rectitems(int32_t count) {
  FEcontrol *items = allocwidgets(count, defaultmemtype);
  for (int32_t i = 0; i < count; i++) {
    initcontrol(&items[i], 0, 20 * i, 1, nullptr);
    initrect(&items[i].elements[0], guialllayers, 1, 0, 0, 0, 100, 18, 0xFF00FF00u, 0);
  }
  return items;
}

bool shown(const FEcontrol &c) { return (c.flags & fevisible) != 0 && (c.counts & fescrolledout) == 0; }

}  // namespace

TEST(ScrollList, ShowsAWindowOfItsItemsAndScrollsWithinTheRange) {
  widgetgallery g;
  FEcontrol list{};
  FEcontrol *items = rectitems(10);
  items[7].flags &= ~feenabled;
  ASSERT_EQ(makescrolllist(&list, items, 10, 50, 60, 100, 80, 1, 4), 0);
  EXPECT_EQ(list.tag, fetagscl);
  EXPECT_NE(list.flags & fenavcontainer, 0u);
  scrolllistdata d = scrolllistof(&list);
  EXPECT_EQ(d.range, 6);
  EXPECT_EQ(d.visible, 4);
  FEcontrol *slider = &list.children[1];
  EXPECT_NE(slider->flags & fevisible, 0u);
  EXPECT_EQ(slider->x, 120);
  EXPECT_EQ(controlstate(&items[7]), feunavailable);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(shown(items[i]), i < 4) << i;

  EXPECT_EQ(scrolllistscroll(&list, 9), 0);  // clamped to the range
  EXPECT_EQ(scrolllistof(&list).first, 6);
  EXPECT_EQ(list.children[0].y, -120);
  EXPECT_EQ(sliderof(slider).value, 6);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(shown(items[i]), i >= 6) << i;
  EXPECT_EQ(items[7].flags & feenabled, 0u);  // the unavailable item stays disabled
  EXPECT_NE(items[8].flags & feenabled, 0u);

  // The slider's events scroll the list to its value.
  setslider(slider, 2);
  slider->user(slider, feactivate);
  EXPECT_EQ(scrolllistof(&list).first, 2);
  EXPECT_EQ(list.children[0].y, -40);

  scrolllistcount(&list, 3, 4);  // all fit now: no slider
  EXPECT_EQ(slider->flags & fevisible, 0u);
  EXPECT_EQ(scrolllistof(&list).first, 0);
  EXPECT_EQ(scrolllistscroll(slider, 0), 1);  // not a scroll list
  EXPECT_EQ(makescrolllist(nullptr, items, 10, 0, 0, 10, 10, 1, 4), 1);
  freecontrols(&list, 1);
}

TEST(ScrollList, NoSliderWhenEveryItemFits) {
  widgetgallery g;
  FEcontrol list{};
  FEcontrol *items = rectitems(3);
  makescrolllist(&list, items, 3, 0, 0, 100, 80, 0, 4);
  EXPECT_EQ(list.children[1].flags & fevisible, 0u);
  EXPECT_EQ(list.children[1].y, 100);
  EXPECT_EQ(scrolllistof(&list).visible, 3);
  EXPECT_EQ(scrolllistof(&list).range, 0);
  for (int32_t i = 0; i < 3; i++) EXPECT_TRUE(shown(items[i]));
  freecontrols(&list, 1);
}
