// Labels: the one text element and its changes in place.
#include "frontend/lists.h"

#include <gtest/gtest.h>

#include "frontend/controls.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontfixture.h"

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
