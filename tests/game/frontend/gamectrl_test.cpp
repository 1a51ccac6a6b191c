// The in-game control kit on the software path: the choice and its arrows,
// the gauge's fill, a number's first draw, the scroll list's arrows, the
// slider's thumb and pointer, the state texts and the arrow captions.
#include "frontend/gamectrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "events/gsnd.h"
#include "ffnwriter.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontfixture.h"
#include "graphics.h"
#include "panelbench.h"
#include "present/ovldraw.h"
#include "shape.h"

namespace {

// Holds slot and sound pairs in the order played. It is shared by the tests, so the kit clears it
// on both ends.
std::vector<std::pair<int32_t, int32_t>> sounds;
int32_t heardsound(int32_t slot, int32_t sound) {
  sounds.push_back({slot, sound});
  return 0;
}

// Keeps which control reported an event as well as the event, since a composite control may report
// for its child or let the child report for itself.
std::vector<std::pair<const FEcontrol *, int32_t>> ownerheard;
int32_t owner(FEcontrol *c, int32_t event) {
  ownerheard.push_back({c, event});
  return 1;
}

// The kit with a panel font, its sounds and owner calls recorded.
struct kit : panelbench {
  // The sound hook is replaced before a control is made, so steps are recorded instead of reaching
  // GSNDplay. The font covers codes 32 to 199, a wider range than the letters, because the
  // controls also use arrow characters.
  kit() {
    sounds.clear();
    ownerheard.clear();
    gamectrlplay = heardsound;
    std::vector<uint16_t> codes;
    for (uint16_t c = 32; c < 200; c++) codes.push_back(c);
    gmkit.font = GRloadfont(memoryblock(buildffn(ffncells(codes, 1, 5, 8)), "font"));
  }
  ~kit() {
    // The hook, the kit art and the pointer state are globals. Resetting them keeps one test's
    // font, track shapes or held pointer from reaching the next.
    gamectrlplay = GSNDplay;
    gmkit = gmkitart{};
    gmpointer = gmpointerstate{};
    sounds.clear();
    ownerheard.clear();
  }
};

}  // namespace

TEST(GameKit, ChoiceStepsBothWaysWithItsSound) {
  kit k;
  static const char *const names[] = {"ONE", "TWO", "THREE"};
  FEcontrol c{};
  makegamechoice(&c, names, 3, 0, 100, 50, 120, 20, owner);
  // The asked box runs from 100 to 220. An arrow takes 9 pixels at each end, so the centre starts
  // at 109 and is 102 wide; the arrows sit at -9 and 102 relative to it.
  EXPECT_EQ(c.x, 109);
  EXPECT_EQ(c.tag, fetagbtn);
  ASSERT_EQ(controlchildcount(&c), 2);
  EXPECT_EQ(c.children[0].x, -9);
  EXPECT_EQ(c.children[1].x, 102);
  // The casts matter where char is signed: a code above 127 would otherwise compare as a negative
  // number.
  EXPECT_EQ(uint8_t(c.children[0].elements[1].txt.text[0]), gamearrowleft);
  EXPECT_EQ(uint8_t(c.children[1].elements[1].txt.text[0]), gamearrowright);
  struct step {
    FEcontrol *to;
    int32_t event;
    int32_t index;
    size_t sounds;
  };
  const std::vector<step> steps = {
      {&c, gmleft, 2, 1},             // left from the first wraps to the last
      {&c, gmright, 0, 2},            // and back
      {&c, gmright, 1, 3},
      {&c, feactivate, 2, 3},         // the centre's activation steps on, silently
      {&c.children[0], feactivate, 1, 3},  // the left arrow
      {&c.children[1], feactivate, 2, 3},  // the right arrow
      {&c.children[1], fepointermoved, 2, 3},
  };
  // The steps build on each other, so their order matters: the index and the sound count carry
  // over from row to row. Sounds come from the direction events alone and stay at 3 once the
  // activations begin.
  for (const step &s : steps) {
    s.to->behaviour(s.to, s.event);
    EXPECT_EQ(gamechoice(&c), s.index) << s.event;
    EXPECT_EQ(sounds.size(), s.sounds) << s.event;
    EXPECT_STREQ(c.elements[2].txt.text, names[gamechoice(&c)]);
  }
  EXPECT_EQ(sounds[0], (std::pair<int32_t, int32_t>{1, 0}));
  // The owner heard every centre event, the arrows' directions, and an
  // arrow's other events from the arrow.
  const std::vector<std::pair<const FEcontrol *, int32_t>> want = {
      {&c, gmleft}, {&c, gmright}, {&c, gmright}, {&c, feactivate}, {&c, gmleft}, {&c, gmright},
      {&c.children[1], fepointermoved}};
  EXPECT_EQ(ownerheard, want);
  // An index past the end is limited to the last choice.
  setgamechoice(&c, 9);
  EXPECT_EQ(gamechoice(&c), 2);
  freegamecontrol(&c);
  // One choice does not step.
  FEcontrol single{};
  makegamechoice(&single, names, 1, 0, 0, 0, 60, 20, nullptr);
  // The event is sent with a null owner, and neither the index nor the sound count changes.
  single.behaviour(&single, gmright);
  EXPECT_EQ(gamechoice(&single), 0);
  EXPECT_EQ(sounds.size(), 3u);
  freegamecontrol(&single);
}

// The fill lies inside a border of 3 pixels, so a length of 100 leaves 94 and a thickness of 20
// leaves 14. Half of the maximum then gives 47, and 50 of 200 gives 23 after the fraction is cut.
// A gauge higher than it is wide fills vertically. Flag 2 starts the fill at the right end and
// flag 8 at the bottom.
TEST(GameKit, GaugeFillFollowsTheValue) {
  kit k;
  struct row {
    int32_t width, height, maximum, value, flags;
    int32_t x, y, w, h;  // the fill element
  } rows[] = {
      {100, 20, 100, 50, 0, 3, 3, 47, 14},
      {100, 20, 100, 100, 0, 3, 3, 94, 14},
      {100, 20, 100, 150, 0, 3, 3, 94, 14},    // clamped to the maximum
      {100, 20, 200, 50, 2, 3 + 94 - 23, 3, 23, 14},  // from the right
      {20, 100, 10, 5, 8, 3, 3 + 47, 14, 47},  // vertical, from the bottom
      {20, 100, 10, 5, 0, 3, 3, 14, 47},
      {4, 4, 10, 10, 0, 3, 3, 2, 2},           // sizes below 8 become 8
      {100, 20, 0, 5, 0, 3, 3, 0, 14},         // no maximum: no fill
  };
  for (const row &r : rows) {
    FEcontrol c{};
    makegamegauge(&c, 0, 0, r.width, r.height, r.maximum, r.value, r.flags);
    EXPECT_EQ(c.tag, fetagpwr);
    // A gauge only shows a value, so it is made without the enabled flag.
    EXPECT_EQ(c.flags & feenabled, 0u);
    const GUIelement &f = c.elements[2];
    EXPECT_EQ(f.x, r.x) << r.width << " " << r.value;
    EXPECT_EQ(f.y, r.y) << r.width << " " << r.value;
    EXPECT_EQ(gameelementwidth(&f), r.w) << r.width << " " << r.value;
    EXPECT_EQ(gameelementheight(&f), r.h) << r.width << " " << r.value;
    EXPECT_EQ(f.rct.colour, 0xFFFF0000u);
    freegamecontrol(&c);
  }
}

// A number keeps its value until it is drawn and makes its text then, so the text is still empty
// after the init. The decimals place a point in the whole number: 1234 with 2 becomes 12.34.
TEST(GameKit, NumberFormatsOnItsFirstDraw) {
  kit k;
  GUIelement e[2]{};
  initgamenumber(&e[0], guialllayers, 0, 0, 2, 2, 300, 0, gmkit.font, 0xFFFFFFFFu, nullptr, 1);
  initgamenumber(&e[1], guialllayers, 0, 0, 2, 12, 1234, 2, gmkit.font, 0xFFFFFFFFu, nullptr, 1);
  EXPECT_STREQ(gamenumbertext(&e[0]), "");
  // The hook has to be set before the panel opens, because opening it paints it once. It is
  // cleared right after, as it refers to elements local to this test.
  panelpaint = [&](int32_t, int32_t) { drawelements(0, 0, e, 2, fenormal); };
  const int32_t p = GRopenpanel(0, 0, 60, 24, recorddraw, nullptr, nullptr, nullptr, 0);
  panelpaint = nullptr;
  ASSERT_GE(p, 1);
  EXPECT_STREQ(gamenumbertext(&e[0]), "300");
  EXPECT_STREQ(gamenumbertext(&e[1]), "12.34");
  EXPECT_EQ(gametextfont(&e[0]), gmkit.font);
  freeelements(e, 1);
  freeelements(&e[1], 1);
}

// A button is one rectangle shown on all layers and three copies of its text on layers 1, 2 and 4,
// so changing state swaps the colour by choosing another layer instead of editing the text.
TEST(GameKit, StateTextsAndButtons) {
  kit k;
  FEcontrol b{};
  makegamebutton(&b, "GO", 10, 10, 80, 20, nullptr);
  ASSERT_EQ(controlelementcount(&b), 4);
  EXPECT_EQ(b.elements[0].rct.colour, gamebuttoncolour);
  EXPECT_EQ(b.elements[0].flags & guilayermask, uint32_t(guialllayers));
  const uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFFFF50u, 0xFFFF0000u}, layers[3] = {1, 2, 4};
  for (int32_t i = 0; i < 3; i++) {
    const GUIelement &t = b.elements[i + 1];
    EXPECT_EQ(t.txt.colour, colours[i]);
    EXPECT_EQ(t.flags & guilayermask, layers[i]);
    // The text is centred one pixel right of the middle of the 80-pixel width.
    EXPECT_EQ(t.x, 41);
    EXPECT_EQ(t.y, 12);
    EXPECT_EQ((t.flags & guialignmask) >> guialignshift, 1u | 4u | 16u);
  }
  disablegamebutton(&b);
  EXPECT_EQ(b.flags & feenabled, 0u);
  // Disabling takes the second text off its layer by clearing the mask, and enabling has to put
  // the same bit back.
  EXPECT_EQ(b.elements[2].flags & guilayermask, 0u);
  enablegamebutton(&b);
  EXPECT_EQ(b.elements[2].flags & guilayermask, 2u);
  freegamecontrol(&b);
}

// Six items with four in view leave 0, 1 and 2 as possible first items. The up arrow is on while
// the first item is above 0, the down arrow while it is below 2.
TEST(GameKit, ListArrowsFollowTheFirstItem) {
  kit k;
  FEcontrol *items = gmalloccontrols(6);
  for (int32_t i = 0; i < 6; i++) makegamebutton(&items[i], "ITEM", 0, i * 20, 100, 20, nullptr);
  FEcontrol list{};
  makegamelistarrows(&list, items, 6, 4, 50, 50, 100, 80, nullptr);
  FEcontrol *up = gamelistarrow(&list, 0), *down = gamelistarrow(&list, 1);
  EXPECT_EQ(uint8_t(up->elements[1].txt.text[0]), gamearrowup);
  EXPECT_EQ(uint8_t(down->elements[1].txt.text[0]), gamearrowdown);
  EXPECT_EQ(up->y, -20);
  EXPECT_EQ(down->y, 80);
  // The links end at item 2, the last one that can be first, because in this kind of list the
  // focus goes with the first item shown.
  EXPECT_EQ(items[1].links[gmdown], &items[2]);
  EXPECT_EQ(items[2].links[gmdown], nullptr);
  struct step {
    int32_t direction;
    int32_t first;
    bool upon, downon;
  };
  const std::vector<step> steps = {
      {gmdown, 1, true, true}, {gmdown, 2, true, false}, {gmdown, 2, true, false},
      {gmup, 1, true, true},   {gmup, 0, false, true},   {gmup, 0, false, true},
  };
  EXPECT_EQ(up->flags & feenabled, 0u);
  EXPECT_NE(down->flags & feenabled, 0u);
  for (const step &s : steps) {
    // The scroll is given an item, not the list, so the test passes the one that is first at that
    // moment.
    scrollgamelist(&items[gamelistfirst(&list)], s.direction);
    EXPECT_EQ(gamelistfirst(&list), s.first);
    EXPECT_EQ((up->flags & feenabled) != 0, s.upon) << s.first;
    EXPECT_EQ((down->flags & feenabled) != 0, s.downon) << s.first;
    // Scrolling moves the container of the items and leaves the items in place: with item 2 first,
    // it stands at -40.
    EXPECT_EQ(list.children[0].y, -items[s.first].y);
  }
  // An arrow's activation scrolls by its direction.
  down->behaviour(down, feactivate);
  EXPECT_EQ(gamelistfirst(&list), 1);
  // A list showing nothing enables no arrow.
  FEcontrol none{};
  // A null item array is accepted with a count of 0.
  makegamelistarrows(&none, nullptr, 0, 0, 0, 0, 100, 80, nullptr);
  EXPECT_EQ(gamelistarrow(&none, 0)->flags & feenabled, 0u);
  EXPECT_EQ(gamelistarrow(&none, 1)->flags & feenabled, 0u);
}

// The thumb travels 100 pixels within the length of 152, with 26 left at each side. With a maximum
// of 10 one step is 10 pixels, so value 5 puts the thumb at 26 + 50.
TEST(GameKit, SliderThumbAndPointer) {
  kit k;
  void *a = createshapeadr(60, 10, 8, 1), *b = createshapeadr(60, 10, 8, 1), *c = createshapeadr(60, 10, 8, 1);
  gmkit.track[0] = a;
  gmkit.track[1] = b;
  gmkit.track[2] = c;
  FEcontrol s{};
  makegameslider(&s, 200, 100, 152, 10, 5, nullptr);
  EXPECT_EQ(s.tag, fetagsld);
  EXPECT_EQ(gamesliderthumb(&s), 26 + 50);
  EXPECT_EQ(s.elements[1].x, 60);
  // The last track piece is set flush with the right end, 152 - 60 = 92, and so overlaps the
  // 60-pixel piece that starts at 60.
  EXPECT_EQ(s.elements[2].x, 152 - 60);
  struct step {
    int32_t event;
    int32_t pointerx;
    int32_t value;
    size_t sounds;
  };
  // The pointer state is set by hand, so that the pointer events below move the slider.
  gmpointer.mode = gmpointer.engaged = 1;
  const std::vector<step> steps = {
      {gmright, 0, 6, 1},
      {gmleft, 0, 5, 2},
      {gmpointerpressed, 200 + 26 + 30, 3, 2},
      {fepointermoved, 200 + 500, 10, 2},   // limited to the travel
      {fepointermoved, 200 + 0, 0, 2},
      {feactivate, 200 + 100, 0, 2},         // released: the pointer no longer drives it
      {fepointermoved, 200 + 100, 0, 2},
      {gmleft, 0, 0, 2},                     // at the end: no step, no sound
  };
  for (const step &st : steps) {
    gmpointer.x = st.pointerx;
    s.behaviour(&s, st.event);
    EXPECT_EQ(gameslider(&s), st.value) << st.event << " " << st.pointerx;
    EXPECT_EQ(sounds.size(), st.sounds) << st.event;
  }
  // Setting a value also limits it to the maximum, and the thumb then stands at the end of its
  // travel, 26 + 100.
  setgameslider(&s, 99);
  EXPECT_EQ(gameslider(&s), 10);
  EXPECT_EQ(gamesliderthumb(&s), 126);
  freegamecontrol(&s);
  // A short length takes the first piece's width; no maximum holds 0.
  FEcontrol t{};
  makegameslider(&t, 0, 0, 20, 0, 4, nullptr);
  EXPECT_EQ(t.elements[1].x, 0);
  EXPECT_EQ(gameslider(&t), 0);
  freegamecontrol(&t);
}

namespace {

// Rows 0..9; column n of row r holds r * 10 + n, column 2 sorts descending.
void rowname(intptr_t, int32_t row, char *text, int32_t size, int32_t position) {
  snprintf(text, size_t(size), "R%d@%d", int(row), int(position));
}
void cellvalue(intptr_t column, int32_t row, char *text, int32_t size, int32_t) {
  snprintf(text, size_t(size), "%d", int(row * 10 + column));
}
// Both orders compare the row numbers themselves and ignore the column. The rows are 0 to 9, so
// the subtraction can't overflow.
int32_t ascending(intptr_t, int32_t a, int32_t b) { return a - b; }
int32_t descending(intptr_t, int32_t a, int32_t b) { return b - a; }

std::vector<int32_t> tableheard;
// Records the event alone, since the table test checks just which events reach the user and in
// what order.
int32_t tableuser(FEcontrol *, int32_t event) {
  tableheard.push_back(event);
  return 1;
}

}  // namespace

TEST(GameKit, StatisticsTableScrollsSortsAndLightsItsColumn) {
  kit k;
  tableheard.clear();
  // The table sorts this array in place and reads its rows through it, so it must start as a full
  // list of the rows and outlive the table.
  int16_t order[10];
  for (int16_t i = 0; i < 10; i++) order[i] = i;
  FEcontrol t{};
  // Ten rows and five columns are seen through a view of four rows and two columns, which is what
  // makes both pairs of arrows work.
  makegametable(&t, 0, 0, 10, 5, 4, 2, 60, 40, 16, order, tableuser);
  setgametablerowheader(&t, "TEAM", 0, rowname, ascending);
  for (int32_t n = 1; n <= 5; n++)
    EXPECT_EQ(setgametablecolumn(&t, n, "COL", n, 1, cellvalue, n == 2 ? descending : ascending), 0);
  EXPECT_NE(setgametablecolumn(&t, 6, "X", 0, 1, cellvalue, ascending), 0);
  refreshgametable(&t);
  // Cells are addressed by their place in the view: j 0 is the row header, i 0 the column header.
  // So text(2, 3) is the third row shown, row 2, in column 2: 2 * 10 + 2 = 22.
  auto text = [&](int32_t j, int32_t i) { return std::string(gametablecell(&t, j, i)->elements[1].txt.text); };
  auto state = [&](int32_t j, int32_t i) { return controlstate(gametablecell(&t, j, i)); };
  EXPECT_EQ(text(0, 0), "TEAM");
  EXPECT_EQ(text(0, 1), "R0@0");
  EXPECT_EQ(text(0, 4), "R3@3");
  EXPECT_EQ(text(2, 3), "22");
  EXPECT_EQ(gametablechosen(&t), 1);
  EXPECT_EQ(state(1, 2), fefocused);
  EXPECT_EQ(state(2, 2), fenormal);
  EXPECT_EQ(state(0, 2), fenormal);
  // Only the column headers take events.
  EXPECT_NE(gametablecell(&t, 1, 0)->flags & feenabled, 0u);
  EXPECT_EQ(gametablecell(&t, 1, 1)->flags & feenabled, 0u);
  EXPECT_EQ(gametablecell(&t, 0, 0)->flags & feenabled, 0u);
  auto arrows = [&] {
    std::string s;
    for (int32_t a = 0; a < 4; a++) s += (gametablearrow(&t, a)->flags & feenabled) != 0 ? '1' : '0';
    return s;
  };
  EXPECT_EQ(arrows(), "0101");  // up, down, left, right
  EXPECT_EQ(uint8_t(gametablearrow(&t, 3)->elements[1].txt.text[0]), gamearrowright);
  // These headers are places in the view. After the columns scroll by one, h1 shows column 2 and
  // h2 column 3.
  FEcontrol *h1 = gametablecell(&t, 1, 0), *h2 = gametablecell(&t, 2, 0);
  struct step {
    FEcontrol *to;
    int32_t event;
    int32_t chosen, firstrow, firstcolumn;
    const char *arrows;
  };
  const std::vector<step> steps = {
      {h1, gmdown, 1, 1, 0, "1101"},
      {h2, gmright, 2, 1, 0, "1101"},
      {h2, gmright, 3, 1, 1, "1111"},  // leaving the view scrolls the columns
      {h1, gmleft, 2, 1, 1, "1111"},
      {h1, gmleft, 1, 1, 0, "1101"},
      {h1, gmup, 1, 0, 0, "0101"},
      {h1, gmup, 1, 0, 0, "0101"},
  };
  for (const step &s : steps) {
    EXPECT_EQ(s.to->behaviour(s.to, s.event), 1);
    EXPECT_EQ(gametablechosen(&t), s.chosen) << s.event;
    EXPECT_EQ(gametablefirstrow(&t), s.firstrow) << s.event;
    EXPECT_EQ(gametablefirstcolumn(&t), s.firstcolumn) << s.event;
    EXPECT_EQ(arrows(), s.arrows) << s.event;
  }
  // The last up finds the table already at its top and changes nothing, yet the user still hears
  // it.
  EXPECT_EQ(tableheard, (std::vector<int32_t>{gmdown, gmright, gmright, gmleft, gmleft, gmup, gmup}));
  // Activating a header sorts by its column and chooses it.
  h2->behaviour(h2, feactivate);
  EXPECT_EQ(gametablechosen(&t), 2);
  EXPECT_EQ(order[0], 9);
  EXPECT_EQ(text(2, 1), "92");
  EXPECT_EQ(text(0, 1), "R9@0");
  EXPECT_EQ(state(2, 1), fefocused);
  // Sorting by a column past the view scrolls it in as the last one shown.
  sortgametable(&t, 4);
  // First column 2 counts from 0, so the view shows columns 3 and 4.
  EXPECT_EQ(gametablefirstcolumn(&t), 2);
  EXPECT_EQ(gametablechosen(&t), 4);
  EXPECT_EQ(order[0], 0);
  // An arrow's activation goes to the chosen column's header.
  refreshgametable(&t);
  gametablearrow(&t, 2)->behaviour(gametablearrow(&t, 2), feactivate);
  EXPECT_EQ(gametablechosen(&t), 3);
  freegamecontrol(&t);
}

TEST(GameKit, PageHeaderTeamButtonAndLabel) {
  kit k;
  // One small image serves for the stripes and the crest, as the test compares the crest by its
  // address and not by its pixels.
  std::vector<uint8_t> row = {10, 10, 20, 30};
  window *stripe = benchsprite(4, 1, row);
  buildstripebar(&stripebars[stripeaway1], stripe->base, nullptr);
  buildstripebar(&stripebars[stripeneutral], stripe->base, nullptr);
  const void *crest = stripe->base;
  // Index 1 matches the side given to the header below, so the crest, the name and the stripe bar
  // should all come from that side.
  gmkit.crest[1] = crest;
  gmkit.teamname[1] = "AWAY";
  FEcontrol h{};
  makegamepageheader(&h, "LINES", 1, 0, 0, 300, 100);
  ASSERT_EQ(controlelementcount(&h), 8);
  EXPECT_EQ(h.flags & feenabled, 0u);
  const GUIelement *e = h.elements;
  EXPECT_EQ(e[0].rct.width, 38);
  EXPECT_EQ(e[0].rct.colour, 0x007F7F7Fu);
  // The two rectangles share the width of 300 without a gap: 38 and 262. In the same way the piece
  // at 52 is 248 wide and ends at the right edge.
  EXPECT_EQ(e[1].x, 38);
  EXPECT_EQ(e[1].rct.width, 262);
  EXPECT_EQ(gameelementheight(&e[2]), 76);
  EXPECT_EQ(e[3].shp.source, &stripebars[stripeaway1]);
  EXPECT_EQ(gameelementheight(&e[3]), 76);  // one segment row a pixel
  EXPECT_EQ(gameelementwidth(&e[3]), 4);
  EXPECT_EQ(e[4].x, 52);
  EXPECT_EQ(gameelementwidth(&e[4]), 248);
  EXPECT_EQ(e[5].shp.source, crest);
  EXPECT_STREQ(e[6].txt.text, "AWAY");
  EXPECT_EQ(e[6].x, 80);
  EXPECT_EQ(e[6].y, 3);
  EXPECT_STREQ(e[7].txt.text, "LINES");
  EXPECT_EQ(e[7].y, 27);
  EXPECT_EQ(e[7].txt.colour, 0xFF000000u);
  freegamecontrol(&h);
  FEcontrol t{};
  makegameteambutton(&t, "TEAM", 0, 0, 100, 20, nullptr);
  EXPECT_EQ(t.elements[0].rct.colour, teamcolour(2));
  EXPECT_EQ(uint8_t(t.elements[1].txt.text[0]), gamearrowright);
  // The two arrows stand 4 pixels in from the ends of the 100-pixel button and point inward, at
  // its text.
  EXPECT_EQ(t.elements[1].x, 4);
  EXPECT_EQ(uint8_t(t.elements[2].txt.text[0]), gamearrowleft);
  EXPECT_EQ(t.elements[2].x, 96);
  // The layer bits are the state bits, so this arrow shows when the button is focused or pressed
  // and is hidden in the normal state.
  EXPECT_EQ(t.elements[1].flags & guilayermask, uint32_t(fefocused | fepressed));
  freegamecontrol(&t);
  FEcontrol l{};
  makegamelabel(&l, "NAME", 0, 0, 80, 20);
  EXPECT_EQ(l.elements[1].x, 40);
  EXPECT_EQ(l.elements[1].y, 3);
  EXPECT_EQ(l.elements[1].txt.colour, 0xFF000000u);
  freegamecontrol(&l);
  // The window goes last because the crest element points straight at its pixels.
  removewindow(stripe);
}

// Unlike the list with arrows above and below, this one has its arrows at the left side, links its
// items from end to end and keeps a cursor apart from the first item shown.
TEST(GameKit, CursorListMovesItsCursorAndScrollsAtTheEdges) {
  kit k;
  FEcontrol *items = gmalloccontrols(6);
  for (int32_t i = 0; i < 6; i++) makegamebutton(&items[i], "ITEM", 0, i * 20, 100, 20, nullptr);
  FEcontrol list{};
  makegamelistcursor(&list, items, 6, 4, 50, 50, 100, 80, owner);
  FEcontrol *up = gamelistarrow(&list, 0), *down = gamelistarrow(&list, 1);
  EXPECT_EQ(up->x, -20);
  EXPECT_EQ(up->y, 0);
  EXPECT_EQ(down->x, -20);
  // The down arrow ends level with the view: 80 high less its own 20.
  EXPECT_EQ(down->y, 60);
  EXPECT_EQ(controlelementcount(up), 4);
  EXPECT_EQ(items[0].links[gmup], nullptr);
  EXPECT_EQ(items[3].links[gmup], &items[2]);
  EXPECT_EQ(items[3].links[gmdown], &items[4]);
  EXPECT_EQ(items[5].links[gmdown], nullptr);
  struct step {
    int32_t direction;
    int32_t cursor, first;
  };
  // From the cursor's item each time: within the view only the cursor moves,
  // at the last (first) item shown the list scrolls.
  const std::vector<step> steps = {
      {gmdown, 1, 0}, {gmdown, 2, 0}, {gmdown, 3, 0}, {gmdown, 4, 1}, {gmdown, 5, 2}, {gmdown, 5, 2},
      {gmup, 4, 2},   {gmup, 3, 2},   {gmup, 2, 2},   {gmup, 1, 1},   {gmup, 0, 0},   {gmup, 0, 0},
  };
  for (const step &s : steps) {
    ownerheard.clear();
    // The event goes to the item under the cursor, as it would with the focus there. From cursor 3
    // with first item 0, a step down leaves the four items in view, so the cursor becomes 4 and
    // the first item 1.
    items[gamelistcursor(&list)].behaviour(&items[gamelistcursor(&list)], s.direction);
    EXPECT_EQ(gamelistcursor(&list), s.cursor);
    EXPECT_EQ(gamelistfirst(&list), s.first) << s.cursor;
    EXPECT_EQ(list.children[0].y, -items[s.first].y);
    // The owner hears one event for a step, sent by the list and not by the item, also at the ends
    // where nothing moves.
    EXPECT_EQ(ownerheard, (std::vector<std::pair<const FEcontrol *, int32_t>>{{&list, s.direction}}));
  }
  EXPECT_EQ(up->flags & feenabled, 0u);
  EXPECT_NE(down->flags & feenabled, 0u);
}

TEST(GameKit, ListsResetAndTakeANewCountWithinTheirItems) {
  kit k;
  FEcontrol *items = gmalloccontrols(6);
  for (int32_t i = 0; i < 6; i++) makegamebutton(&items[i], "ITEM", 0, i * 20, 100, 20, nullptr);
  FEcontrol list{};
  makegamelistarrows(&list, items, 6, 4, 50, 50, 100, 80, nullptr);
  FEcontrol *up = gamelistarrow(&list, 0), *down = gamelistarrow(&list, 1);
  scrollgamelist(&items[0], gmdown);
  scrollgamelist(&items[1], gmdown);
  ASSERT_EQ(gamelistfirst(&list), 2);
  // A reset takes the cursor and the container back as well as the first item, and sets the arrows
  // anew.
  resetgamelist(&list);
  EXPECT_EQ(gamelistfirst(&list), 0);
  EXPECT_EQ(gamelistcursor(&list), 0);
  EXPECT_EQ(list.children[0].y, 0);
  EXPECT_EQ(up->flags & feenabled, 0u);
  EXPECT_NE(down->flags & feenabled, 0u);
  struct row {
    int32_t count, kept, first;
    bool downon;
  };
  // From first item 2: fewer items pull the view back, more than were made
  // are refused past the made count.
  for (const row &c : {row{5, 5, 1, false}, row{3, 3, 0, false}, row{0, 0, 0, false}, row{9, 6, 0, true},
                       row{-2, 0, 0, false}}) {
    resetgamelist(&list);
    scrollgamelist(&items[0], gmdown);
    scrollgamelist(&items[1], gmdown);
    setgamelistcount(&list, c.count);
    EXPECT_EQ(gamelistcount(&list), c.kept) << c.count;
    EXPECT_EQ(controlchildcount(&list.children[0]), c.kept) << c.count;
    EXPECT_EQ(gamelistfirst(&list), c.first) << c.count;
    EXPECT_EQ((down->flags & feenabled) != 0, c.downon) << c.count;
  }
  // The items beyond a smaller count are still there, so the list can grow again up to the six it
  // was made with.
  setgamelistcount(&list, 6);
  scrollgamelist(&items[0], gmdown);
  EXPECT_EQ(gamelistfirst(&list), 1);
}

// This button has no rectangle and no texts for other states, so its look changes only through the
// three setters. The text is placed just as in the full button.
TEST(GameKit, TheSecondButtonShowsOneTextAndIsNotEnabled) {
  kit k;
  FEcontrol b{};
  makegamebutton2(&b, "GO", 10, 10, 80, 20, nullptr);
  ASSERT_EQ(controlelementcount(&b), 1);
  EXPECT_EQ(b.flags & feenabled, 0u);
  const GUIelement &t = b.elements[0];
  EXPECT_STREQ(t.txt.text, "GO");
  EXPECT_EQ(t.txt.colour, gamenormalcolour);
  EXPECT_EQ(t.x, 41);
  EXPECT_EQ(t.y, 12);
  EXPECT_EQ((t.flags & guialignmask) >> guialignshift, 1u | 4u | 16u);
  EXPECT_EQ(gametextfont(&t), gmkit.font);
  setgamebutton2text(&b, "STOP");
  setgamebutton2colour(&b, 0xFF00FF00u);
  // A null font is stored as given, and the kit's font is not put in its place.
  setgamebutton2font(&b, nullptr);
  EXPECT_STREQ(b.elements[0].txt.text, "STOP");
  EXPECT_EQ(b.elements[0].txt.colour, 0xFF00FF00u);
  EXPECT_EQ(gametextfont(&b.elements[0]), nullptr);
  freegamecontrol(&b);
}
