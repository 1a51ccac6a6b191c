// The feature screen, the first-run dialog and the quit confirmation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "data/config.h"
#include "data/dbsettings.h"
#include "events/fesound.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/pointer.h"
#include "keyboard.h"
#include "shellfixture.h"
#include "timer.h"

namespace {

// The front end started on a small screen of one box, so that dialogs open
// over it.
struct started {
  // Declare this after the fixture, as the tests do: it is then destroyed first, and frontendexit
  // runs while the fixture still exists.
  shellfixture &f;
  explicit started(shellfixture &fixture) : f(fixture) {
    EXPECT_TRUE(frontendopendb());
    frontendstart();
    menushowcontrols(makeboxes(1), 1);
    f.script.passes(2);
    // Sounds from the start-up are dropped, so soundplayed answers only for what the test itself
    // sets off.
    fesoundcalls.clear();
  }
  ~started() { frontendexit(); }
};

bool soundplayed(int32_t sound) {
  for (const fesoundcall &c : fesoundcalls)
    if (c.play == 1 && c.sound == sound) return true;
  return false;
}

// A key reader that hands out the waiting key once and then 0, so setting keywaiting stands for a
// single key press.
int32_t keywaiting = 0;
int32_t onekey() {
  const int32_t k = keywaiting;
  keywaiting = 0;
  return k;
}

const char *labeltextof(const FEcontrol &c) { return c.elements[0].txt.text; }

}  // namespace

// ---- the feature screen -------------------------------------------------------------

TEST(FeatureScreen, SixteenLinesInEnglishOrGerman) {
  // Language 0 alone gets the English lines; each of the other four numbers gets the German ones.
  struct row {
    int32_t language;
    bool english;
  };
  for (const row r : {row{0, true}, row{1, false}, row{2, false}, row{3, false}, row{4, false}}) {
    SCOPED_TRACE(r.language);
    shellfixture f;
    config.language = r.language;
    started s(f);
    gotoscreen(demofeaturescreen, 0, 0, 0, 0);
    f.script.passes(1);
    ASSERT_EQ(menucontrolcount(), featurelines);
    const auto &lines = r.english ? featuretextenglish : featuretextgerman;
    for (int32_t line = 0; line < featurelines; line++) {
      const FEcontrol &c = menucontrols()[line];
      EXPECT_EQ(c.x, 60);
      // The lines are 20 apart, from 100 for the first to 400 for the sixteenth.
      EXPECT_EQ(c.y, 100 + 20 * line);
      EXPECT_STREQ(labeltextof(c), lines[size_t(line)]);
    }
    // Building the screen must not end anything yet: no screen is set to follow and the exit code
    // is still 0.
    EXPECT_EQ(currentmenu->leaveto, nullptr);
    EXPECT_EQ(frontendexitcode, 0);
  }
}

// The fonts draw one glyph a byte, so the German umlauts must be single
// Latin-1 bytes, never two-byte UTF-8 sequences.
TEST(FeatureScreen, GermanLinesAreLatin1) {
  struct row {
    int32_t line;
    size_t at;
    unsigned char code;
  };
  for (const row r : {row{3, 9, 0xFC}, row{4, 20, 0xFC}, row{5, 6, 0xFC}, row{6, 6, 0xE4},
                      row{10, 6, 0xE4}, row{10, 24, 0xFC}, row{14, 19, 0xFC}}) {
    SCOPED_TRACE(r.line);
    const auto *text = reinterpret_cast<const unsigned char *>(featuretextgerman[size_t(r.line)]);
    // With the length above the offset, the byte after it, read below, is at worst the closing
    // zero and never past the string.
    ASSERT_GT(std::strlen(featuretextgerman[size_t(r.line)]), r.at);
    EXPECT_EQ(text[r.at], r.code);
    // Letters of the ASCII range from 0x40 to 0x7F give 0x40 under this mask, while a UTF-8
    // continuation byte would give 0x80.
    EXPECT_EQ(text[r.at + 1] & 0xC0, 0x40) << "a letter follows the umlaut";
  }
  // The literal is split because a hex escape takes every hex digit that follows, and the b of
  // "bungen" is one.
  EXPECT_EQ(std::string(featuretextgerman[3]).substr(0, 16), std::string("Trainings\xFC" "bungen"));
  for (const auto &lines : {featuretextenglish, featuretextgerman})
    for (const char *line : lines)
      for (const char *c = line; *c != 0; c++) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and never equal
        // the constants.
        const auto b = static_cast<unsigned char>(*c);
        // UTF-8 writes the upper half of Latin-1 as 0xC2 or 0xC3 and a continuation byte, for
        // example 0xC3 0xBC for 0xFC. Either lead byte alone is allowed, being a character in
        // Latin-1.
        EXPECT_FALSE((b == 0xC2 || b == 0xC3) && (static_cast<unsigned char>(c[1]) & 0xC0) == 0x80)
            << "UTF-8 sequence in \"" << line << "\"";
      }
}

TEST(FeatureScreen, EndsTheFrontEndAfterAMinuteOrAtAKey) {
  {
    shellfixture f;
    started s(f);
    gotoscreen(demofeaturescreen, 0, 0, 0, 0);
    f.script.passes(1);  // builds the screen
    f.script.passes(1);  // the wait fixes its deadline
    // 60 x 120 is 7200 passes, a minute at 120 ticks a second. On the deadline's own tick the code
    // is still 0, and the next pass sets 2, so the wait ends only after the deadline.
    f.script.passes(60 * 120);  // the tick of the deadline itself
    EXPECT_EQ(frontendexitcode, 0);
    f.script.passes(1);
    EXPECT_EQ(frontendexitcode, 2);
    // The deadline is fixed once a run: a second wait ends at once.
    frontendexitcode = 0;
    // The exit code was set back to 0 first, so a 2 here can only come from this second wait.
    addscreenhandler(featurewait, 0, 0, 0, 0);
    f.script.passes(1);
    EXPECT_EQ(frontendexitcode, 2);
    frontendexitcode = 0;
  }
  {
    shellfixture f;
    started s(f);
    setkeyreader(onekey);
    gotoscreen(demofeaturescreen, 0, 0, 0, 0);
    // Thirty passes without a key leave the screen up, which shows that the reader's 0 does not
    // count as a key.
    f.script.passes(30);
    EXPECT_EQ(frontendexitcode, 0);
    keywaiting = 0x1C0D;
    f.script.passes(1);
    EXPECT_EQ(frontendexitcode, 2);
    // The reader is global and would otherwise stay in place for the tests that follow.
    setkeyreader(stdkeyreader);
    frontendexitcode = 0;
  }
}

// ---- the first-run dialog -------------------------------------------------------------

TEST(FirstRunDialog, FourAnswersUnderTheQuestionAndAnAnswerIsStoredForGood) {
  for (int32_t answer = 0; answer < 4; answer++) {
    SCOPED_TRACE(answer);
    settingsplan plan;
    // Level 3 fills both skill bits, so answers 0 to 2 show that old bits are cleared and not
    // merely added to. The other bits serve as a pattern that must survive.
    plan.options = 0x0000C000u | 0x12345u;  // skill 3, other bits set
    plan.home = 2;
    fetreedesc d;
    d.settings = buildsettings(plan);
    shellfixture f(d);
    started s(f);
    firstrundialog();
    ASSERT_EQ(menulayer(), 1);
    EXPECT_TRUE(soundplayed(2));
    const pointerclip &clip = pointerclips[size_t(pointercliptop)];
    // The clip's edges are inclusive, hence the + 1. The dialog's height is taken from the clip
    // because the answers are placed from the bottom edge: the first 130 above it, the last 55.
    const int32_t height = clip.y1 - clip.y0 + 1;
    FEcontrol *holder = menutopcontrols();
    ASSERT_NE(holder, nullptr);
    FEcontrol *answers = holder->children;
    ASSERT_NE(answers, nullptr);
    EXPECT_EQ(controlchildcount(holder), 4);
    for (int32_t i = 0; i < 4; i++) {
      EXPECT_EQ(answers[i].x, 40);
      EXPECT_EQ(answers[i].y, height - 130 + 25 * i);
      // The control's number in the flags is the answer itself, which ends up as the skill level.
      EXPECT_EQ(int32_t(answers[i].flags & fecontrolbyte), i);
    }
    EXPECT_EQ(firstrunanswer(&answers[answer], fechosen), 1);
    f.script.passes(2);
    EXPECT_EQ(menulayer(), 0);
    EXPECT_EQ(pointercliptop, 0);
    const uint32_t word = get32le(DBsettings.b);
    EXPECT_EQ((word >> 14) & 3, uint32_t(answer));
    // Bits 14, 15 and 31 are masked out because the answer changes them. With answer 2 the whole
    // word is 0x8001A345: the pattern 0x12345, 2 in the skill bits, and the top bit that marks the
    // question as answered.
    EXPECT_EQ(word & ~0xC000u & ~0x80000000u, 0x12345u & ~0xC000u);
    EXPECT_NE(DBsettings.b[3] & 0x80, 0);
    // The common file holds it: the next start reads the answer back.
    EXPECT_EQ(f.tree.settingsondisk(), std::vector<uint8_t>(DBsettings.b, DBsettings.b + 44));
    // The settings in memory are wiped so that the checks after reopening can pass only with
    // values read from the file.
    std::memset(DBsettings.b, 0, sizeof DBsettings.b);
    ASSERT_TRUE(frontendopendb());
    EXPECT_NE(DBsettings.b[3] & 0x80, 0);
    EXPECT_EQ((get32le(DBsettings.b) >> 14) & 3, uint32_t(answer));
  }
}

TEST(FirstRunDialog, OtherCodesLeaveTheSettingsAlone) {
  shellfixture f;
  started s(f);
  firstrundialog();
  FEcontrol *answers = menutopcontrols()->children;
  const std::vector<uint8_t> before(DBsettings.b, DBsettings.b + 44);
  // Any code but the choice must be left unhandled, return 0, and neither store an answer nor
  // close the dialog.
  for (int32_t code : {12, 14, 15, 18, 20}) EXPECT_EQ(firstrunanswer(&answers[1], code), 0) << code;
  EXPECT_EQ(std::vector<uint8_t>(DBsettings.b, DBsettings.b + 44), before);
  EXPECT_EQ(menulayer(), 1);
}

// ---- the quit confirmation ---------------------------------------------------------------

TEST(QuitConfirm, BoxTextAndCancelWithThePointerConfined) {
  shellfixture f;
  started s(f);
  quitconfirm();
  ASSERT_EQ(menulayer(), 1);
  EXPECT_TRUE(soundplayed(2));
  FEcontrol *box = menutopcontrols();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->x, 200);
  EXPECT_EQ(box->y, 175);
  EXPECT_EQ(box->elements[0].rct.width, 240);
  EXPECT_EQ(box->elements[0].rct.height, 130);
  ASSERT_EQ(controlchildcount(box), 2);
  FEcontrol *text = &box->children[0], *cancel = &box->children[1];
  EXPECT_EQ(text->x, 30);
  EXPECT_EQ(text->y, 10);
  EXPECT_EQ(cancel->x, 20);
  EXPECT_EQ(cancel->y, 90);
  const pointerclip &clip = pointerclips[size_t(pointercliptop)];
  EXPECT_EQ(clip.x0, 200);
  EXPECT_EQ(clip.y0, 175);
  // The right and bottom edges are the last pixels inside the box: 200 + 240 - 1 = 439 and 175 +
  // 130 - 1 = 304.
  EXPECT_EQ(clip.x1, 439);
  EXPECT_EQ(clip.y1, 304);

  // Cancel closes the dialog and gives the pointer back.
  FEcontrol *base = menucontrols();
  // While the dialog is open, menucontrols still gives the base layer and menutopcontrols the box,
  // so the base list can be compared after closing.
  EXPECT_EQ(quitconfirmcancel(cancel, fechosen), 1);
  f.script.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(pointercliptop, 0);
  EXPECT_EQ(menucontrols(), base);
  EXPECT_EQ(frontendexitcode, 0);
}

TEST(QuitConfirm, TheTextGoesOnToTheFeatureScreen) {
  shellfixture f;
  started s(f);
  quitconfirm();
  FEcontrol *text = &menutopcontrols()->children[0];
  // Code 14 is not a choice and returns 0, so the dialog is still there for the real choice on the
  // next call.
  EXPECT_EQ(quitconfirmchosen(text, 14), 0);
  EXPECT_EQ(quitconfirmchosen(text, fechosen), 1);
  screenhandler fn = nullptr;
  ASSERT_EQ(currentscreen(&fn), 1);
  EXPECT_EQ(fn, demofeaturescreen);
  // The choice only queues the feature screen and marks the current menu for leaving, but the
  // pointer's confinement ends at once. The new screen's lines appear with the passes below.
  EXPECT_EQ(currentmenu->leave, 1);
  EXPECT_EQ(pointercliptop, 0);
  f.script.passes(2);
  EXPECT_EQ(menucontrolcount(), featurelines);
}
