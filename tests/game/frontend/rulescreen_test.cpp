// The rules screen: its 40 controls, the period bits cleared on opening, the
// beginner's view at skill level 0, the dimmed rule items that take no
// input, the league context's lock and abort items with their keep written
// as key 12, and the defaults' masks.
#include "frontend/rulescreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/leaguecreate.h"
#include "demolayouts.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "mem.h"
#include "screenfixture.h"

namespace {

void backdrop(menuword *args) { removescreenhandler(backdrop, args[0]); }

settingsplan withoptions(uint32_t options) {
  settingsplan p;
  p.options = options;
  return p;
}

// The rules screen opened over the backdrop through the history; in the
// league contexts over a new cup league of our own.
struct rulesfixture {
  // The same option word goes into the settings plan and, for contexts 2 and up, into the new
  // league's first word. The league must exist and be loaded before gotoscreen opens the rules
  // over it. Failures here are EXPECTs because gtest's ASSERT forms cannot return from a
  // constructor.
  explicit rulesfixture(int32_t context, uint32_t options = 0) : f(withoptions(options)) {
    f.enter(backdrop);
    if (context >= 2) {
      uint8_t words[8];
      put32le(words, options);
      // A recognisable second word: the league test checks later that changing a rule in the first
      // word leaves this one alone.
      put32le(words + 4, 0x12345678u);
      EXPECT_GE(createleague("Cup", 5, 16, 0, 5, words, 0), 2);
      DBloadleague();
      EXPECT_NE(leaguetables.league, nullptr);
    }
    menuleave();
    gotoscreen(rulesscreen, context, 0, 0, 0);
    f.passes(3);
  }
  // Controls lie in pairs, label then value. Item 18, the last one, has its label at 36 and its
  // control at 37, which leaves 38 and up for controls that belong to no item.
  FEcontrol *label(int32_t item) { return &rules.controls[2 * item]; }
  FEcontrol *control(int32_t item) { return &rules.controls[2 * item + 1]; }
  // The tag decides how the value is read, so callers can compare the penalty slider and the
  // toggles in the same way.
  int32_t shown(int32_t item) {
    FEcontrol *c = control(item);
    return c->tag == fetagsld ? sliderof(c).value : gettoggle(c);
  }
  // Calls the handler directly, past the pointer and the enabled flag. The control must have a
  // handler; a dimmed item such as the period has a null one.
  void press(FEcontrol *c) {
    c->user(c, fechosen);
    f.passes(2);
  }
  // Finds the dialog button by its control byte, not its position, and presses it. The passes that
  // follow may close the box, so the function returns without touching it again. A failed ASSERT
  // leaves this helper, not the calling test.
  void answer(int32_t choice) {
    FEcontrol *box = menutopcontrols();
    ASSERT_NE(box, nullptr);
    for (int32_t i = 0; i < controlchildcount(box); i++) {
      FEcontrol *b = &box->children[i];
      if (controlbyte(b) != choice) continue;
      b->user(b, fechosen);
      f.passes(3);
      return;
    }
    FAIL() << "no button " << choice;
  }
  // The call to currentscreen stands first so that h is filled before it is compared.
  bool onbackdrop() {
    screenhandler h = nullptr;
    return currentscreen(&h) != 0 && h == backdrop && rules.controls == nullptr;
  }
  screenfixture f;
};

// An unknown name gives -1, so a misspelt row fails its position check unless a control really
// sits at -1.
int32_t layoutx(const std::string &name) {
  for (const demoitem &d : rulesitems())
    if (d.name == name) return d.x;
  return -1;
}

// Takes the first text element, whatever its index; a control with no text gives an empty string.
std::string labeltext(const FEcontrol *c) {
  for (int32_t i = 0; i < controlelementcount(c); i++)
    if (c->elements[i].ops == &guitextops) return c->elements[i].txt.text;
  return "";
}

uint32_t labelcolour(const FEcontrol *c) {
  for (int32_t i = 0; i < controlelementcount(c); i++)
    if (c->elements[i].ops == &guitextops) return c->elements[i].txt.colour;
  return 0;
}

}  // namespace

TEST(RulesScreen, ItemsAndTheirTexts) {
  struct row {
    const char *name;
    int32_t title;
    std::vector<int32_t> choices;  // empty: the slider
    int32_t help;
  };
  // A row's index is its item number, so rows must stay in screen order. PLA lists 33 before 34,
  // the reverse of the other two-way items with these texts.
  const std::vector<row> rows = {
      {"PER", 15, {16, 17, 18}, 1555},
      {"PEN", 143, {}, 1556},
      {"FIT", 24, {34, 33}, 1557},
      {"OFF", 25, {34, 33}, 1558},
      {"ICE", 26, {34, 33}, 1559},
      {"TWO", 27, {34, 33}, 1560},
      {"INJ", 28, {34, 33}, 1561},
      {"FAT", 1228, {34, 33}, 1562},
      {"CRS", 1060, {34, 33}, 1564},
      {"REP", 30, {1017, 944, 943}, 1565},
      {"PRE", 1229, {34, 33}, 1566},
      {"PLA", 1061, {33, 34}, 1567},
      {"REF", 1156, {950, 941, 146}, 1568},
      {"RNK", 1155, {950, 941, 146}, 1569},
      {"TIE", 1223, {146, 1225, 1226, 1227, 1224}, 1570},
      {"MIN", 1396, {1397, 1398}, 1571},
      {"AIM", 1906, {146, 147}, 1923},
      {"LCK", 1221, {34, 33}, 1572},
      {"ABT", 1222, {34, 33}, 1563},
  };
  // Context 0 has no league and context 3 has one. The fixture is rebuilt for each, so nothing
  // carries over.
  for (int32_t context : {0, 3}) {
    SCOPED_TRACE(context);
    rulesfixture t(context);
    ASSERT_NE(rules.controls, nullptr);
    EXPECT_EQ(menucontrols(), rules.controls);
    EXPECT_EQ(menucontrolcount(), 40);
    for (size_t i = 0; i < rows.size(); i++) {
      const row &r = rows[i];
      SCOPED_TRACE(r.name);
      FEcontrol *c = t.control(int32_t(i));
      // Items from rulesleagueitems on belong to the league context. Elsewhere both halves of the
      // pair must be hidden, and the remaining checks are skipped.
      if (i >= size_t(rulesleagueitems) && context != 3) {
        EXPECT_EQ(c->flags & fevisible, 0u);
        EXPECT_EQ(t.label(int32_t(i))->flags & fevisible, 0u);
        continue;
      }
      EXPECT_EQ(labeltext(t.label(int32_t(i))), gettext(0, r.title));
      // A label's layout name is the item's name with a T added: PER has its label at PERT.
      EXPECT_EQ(t.label(int32_t(i))->x, layoutx(std::string(r.name) + "T"));
      EXPECT_EQ(c->x, layoutx(r.name));
      if (r.choices.empty()) {
        ASSERT_EQ(c->tag, fetagsld);
        EXPECT_EQ(sliderof(c).range, 5);
        // The slider's help text hangs on its first child, while a toggle carries its own.
        EXPECT_STREQ(c->children[0].helptext, gettext(0, r.help));
        continue;
      }
      ASSERT_EQ(c->tag, fetagtgl);
      EXPECT_STREQ(c->helptext, gettext(0, r.help));
      // Stepping through the choices changes the toggle, so the opening value is kept and put back
      // afterwards.
      const int32_t kept = gettoggle(c);
      for (size_t k = 0; k < r.choices.size(); k++) {
        settoggle(c, int32_t(k));
        EXPECT_EQ(c->elements[2].txt.text, gettext(0, r.choices[k])) << k;
      }
      settoggle(c, kept);
    }
    EXPECT_EQ(rules.controls[38].flags & fevisible, 0u);  // the empty control
    EXPECT_NE(rules.controls[rulesbackcontrol].elements, nullptr);
  }
}

TEST(RulesScreen, OpeningClearsThePeriodAndShowsTheFields) {
  // Skill level 1; period 3, penalties 4, off 1, replay 2, tie 3, aim 1.
  const uint32_t word = 3u | 4u << 2 | 1u << 6 | 2u << 10 | 1u << 14 | 3u << 20 | 1u << 28;
  // The word is 0x10304853. Opening must turn it into 0x10304850 in both the settings and the
  // working copy, with the other fields untouched.
  rulesfixture t(0, word);
  EXPECT_EQ(get32le(DBsettings.b), word & ~3u);
  EXPECT_EQ(rules.work[0], word & ~3u);
  EXPECT_EQ(t.shown(ruleper), 0);
  EXPECT_EQ(t.control(ruleper)->elements[2].txt.text, gettext(0, 16));
  EXPECT_EQ(t.shown(rulepen), 4);
  EXPECT_EQ(t.shown(3), 1);
  // Bit 7 is not set in the word, so this item must read 0 although its neighbour at bit 6 reads
  // 1.
  EXPECT_EQ(t.shown(4), 0);
  EXPECT_EQ(t.shown(9), 2);
  EXPECT_EQ(t.shown(14), 3);
  EXPECT_EQ(t.shown(16), 1);
}

TEST(RulesScreen, SkillLevelZeroShowsTheBeginnersValues) {
  // Level 0, every rule bit set.
  const uint32_t word = 0xFFFFFFFFu & ~(3u << 14) & ~3u;
  // The word is 0xFFFF3FFC. The first list of items must show 0 even though their bits are set;
  // the second list still shows its own fields.
  rulesfixture t(0, word);
  for (int32_t item : {1, 3, 4, 5, 6, 7, 8, 15, 16}) EXPECT_EQ(t.shown(item), 0) << ruleitems[size_t(item)].name;
  for (int32_t item : {2, 9, 10, 11, 12, 13, 14}) EXPECT_NE(t.shown(item), 0) << ruleitems[size_t(item)].name;
  // The beginner's view changes what is displayed, not the word beneath it.
  EXPECT_EQ(rules.work[0], word);
}

TEST(RulesScreen, RuleItemsAreDimmedAndTakeNoInput) {
  rulesfixture t(0, 1u << 14);
  for (int32_t i = 0; i < rulesleagueitems; i++) {
    SCOPED_TRACE(ruleitems[size_t(i)].name);
    FEcontrol *c = t.control(i);
    EXPECT_EQ(labelcolour(t.label(i)), rulesdimcolour);
    EXPECT_EQ(c->flags & feenabled, 0u);
    // The slider's look is spread over its first child: a shape, a coloured line and two nested
    // shapes. A toggle has its shape and text directly on the control.
    if (c->tag == fetagsld) {
      const GUIelement *e = c->children[0].elements;
      EXPECT_EQ(e[0].shp.opacity, 100);
      EXPECT_EQ(e[1].rct.colour, rulesdimline);
      EXPECT_EQ(e[2].children[0].shp.opacity, 100);
      EXPECT_EQ(e[2].children[1].shp.opacity, 100);
    } else {
      EXPECT_EQ(c->elements[0].shp.opacity, 100);
      EXPECT_EQ(c->elements[2].txt.colour, rulesdimcolour);
    }
  }
  EXPECT_EQ(t.control(ruleper)->user, nullptr);
  // The pointer over a rule item takes no focus; a click changes nothing.
  const uint32_t before = rules.work[0];
  // Item 2 is FIT. The point 20 right and 10 down from its origin is used for both the move and
  // the click.
  FEcontrol *fit = t.control(2);
  t.f.script.move(fit->x + 20, fit->y + 10);
  t.f.passes(3);
  EXPECT_NE(menufocus(), fit);
  t.f.script.click(fit->x + 20, fit->y + 10);
  t.f.passes(3);
  EXPECT_EQ(rules.work[0], before);
  // Leaving asks nothing and writes nothing.
  t.press(&rules.controls[rulesbackcontrol]);
  // Layer 0 means no dialog was opened on the way out.
  EXPECT_EQ(menulayer(), 0);
  EXPECT_TRUE(t.onbackdrop());
}

TEST(RulesScreen, UndimGivesTheUsableLookBack) {
  rulesfixture t(0, 1u << 14);
  // One slider and one toggle, since the two kinds are dimmed through different elements and pass
  // a different last argument.
  for (int32_t item : {1, 2}) {
    FEcontrol *c = t.control(item);
    rulesundim(t.label(item), c, c->tag == fetagsld ? 0 : 1);
    EXPECT_EQ(labelcolour(t.label(item)), rulesundimcolour);
    EXPECT_NE(c->flags & feenabled, 0u);
    if (c->tag == fetagsld) {
      EXPECT_EQ(c->children[0].elements[0].shp.opacity, 255);
      EXPECT_EQ(c->children[0].elements[1].rct.colour, rulesundimline);
    } else {
      EXPECT_EQ(c->elements[0].shp.opacity, 255);
      EXPECT_EQ(c->elements[2].txt.colour, rulesundimcolour);
    }
  }
}

TEST(RulesScreen, LeagueContextLockAndAbortAreKeptAsKey12) {
  rulesfixture t(3, 1u << 14);
  FEcontrol *lck = t.control(rulelck), *abt = t.control(ruleabt);
  EXPECT_NE(lck->flags & feenabled, 0u);
  EXPECT_EQ(labelcolour(t.label(rulelck)), rulesundimcolour);
  // Setting the toggle changes the control; the handler call after it is what brings the choice
  // into the word. LCK sets bit 25 and ABT bit 26, giving 0x06004000.
  settoggle(lck, 1);
  lck->user(lck, fechosen);
  settoggle(abt, 1);
  abt->user(abt, fechosen);
  EXPECT_EQ(rules.work[0], (1u << 14) | (1u << 25) | (1u << 26));
  EXPECT_EQ(rules.work[1], 0x12345678u);
  // Stay, then keep.
  t.press(&rules.controls[rulesbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  // Cancelling closes the question but keeps the screen and its changes, so Back has to ask a
  // second time.
  t.answer(dialogcancelled);
  EXPECT_NE(rules.controls, nullptr);
  t.press(&rules.controls[rulesbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogfirstchoice);
  EXPECT_TRUE(t.onbackdrop());
  int32_t size = 0, count = 0;
  // Reads the record back from the database rather than from the screen's copy, which proves the
  // keep was written. The chunk is the test's to free.
  void *chunk = DBgetchunk(12, &size, &count);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(size, 8457);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(get32le(static_cast<uint8_t *>(chunk)), (1u << 14) | (1u << 25) | (1u << 26));
  EXPECT_EQ(get32le(static_cast<uint8_t *>(chunk) + 4), 0x12345678u);
  DBfree(&chunk);
}

TEST(RulesScreen, LeagueContextDiscardLeavesTheRecord) {
  rulesfixture t(3, 1u << 14);
  FEcontrol *lck = t.control(rulelck);
  settoggle(lck, 1);
  lck->user(lck, fechosen);
  t.press(&rules.controls[rulesbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  // The second choice drops the change: the loaded league must still hold 0x4000, without bit 25.
  t.answer(dialogsecondchoice);
  EXPECT_TRUE(t.onbackdrop());
  EXPECT_EQ(get32le(leaguetables.league), 1u << 14);
}

TEST(RulesScreen, DefaultsMasks) {
  struct row {
    uint32_t before, after;
  };
  const uint32_t level1 = 1u << 14;
  // The OR mask sets defaults and the AND mask clears the rest of those fields: 0xFFFF3FFC becomes
  // 0xFF8A37FC. Level 1 then clears and refills further fields, so 0x4000 ends as 0x118A77EC.
  const row rows[] = {
      // Level 0: only the first masks; the other bits are kept.
      {0x00000000u, 0x000A3420u},
      {0xFFFF3FFFu & ~3u, (((0xFFFF3FFFu & ~3u) | 0x000A3420u) & 0xFF8AF7FFu)},
      // Level 1: PEN 3, OFF..INJ, CRS, FAT, AIM 1, MIN 0.
      {level1, ((level1 | 0x000A3420u) & 0xFF8AF7FFu & 0xE67FFC23u) | 0x118003CCu},
      {level1 | 0xF0000000u, (((level1 | 0xF0000000u | 0x000A3420u) & 0xFF8AF7FFu) & 0xE67FFC23u) | 0x118003CCu},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.before);
    rulesfixture t(0, r.before);
    rulesdefaults();
    EXPECT_EQ(rules.work[0], r.after);
  }
  // The named values at level 1.
  rulesfixture t(0, level1);
  rulesdefaults();
  const uint32_t w = rules.work[0];
  EXPECT_EQ((w >> 2) & 7u, 3u);   // PEN
  EXPECT_EQ((w >> 5) & 1u, 1u);   // FIT
  EXPECT_EQ((w >> 10) & 3u, 1u);  // REP
  EXPECT_EQ((w >> 12) & 1u, 1u);  // PRE
  EXPECT_EQ((w >> 13) & 1u, 1u);  // PLA
  EXPECT_EQ((w >> 16) & 3u, 2u);  // REF
  EXPECT_EQ((w >> 18) & 3u, 2u);  // RNK
  EXPECT_EQ((w >> 20) & 7u, 0u);  // TIE
  EXPECT_EQ((w >> 27) & 1u, 0u);  // MIN
  for (int32_t bit : {6, 7, 8, 9, 23, 24, 28}) EXPECT_EQ((w >> bit) & 1u, 1u) << bit;
  EXPECT_EQ((w >> 14) & 3u, 1u);  // the level is kept
  // The defaults must reach the control as well as the word.
  EXPECT_EQ(t.shown(rulepen), 3);
  // Through the confirmation: cancel keeps the word.
  rules.work[0] = level1;
  // An empty control is enough here, because the handler is called directly and not through the
  // screen.
  FEcontrol button{};
  rulesdefaultschosen(&button, fechosen);
  t.f.passes(2);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogcancelled);
  EXPECT_EQ(rules.work[0], level1);
  rulesdefaultschosen(&button, fechosen);
  t.f.passes(2);
  t.answer(dialogconfirmed);
  EXPECT_EQ(rules.work[0], w);
}

TEST(RulesScreen, PeriodHandlerStoresBitsZeroAndOne) {
  rulesfixture t(0, 1u << 14);
  FEcontrol *per = t.control(ruleper);
  settoggle(per, 2);
  // The handler is called by name because the dimmed item has none attached. It answers 1 to a
  // choice and 0 to an event it does not take.
  EXPECT_EQ(rulesperiodchosen(per, fechosen), 1);
  EXPECT_EQ(rules.work[0] & 3u, 2u);
  EXPECT_EQ(rulesperiodchosen(per, fefocusgained), 0);
}
