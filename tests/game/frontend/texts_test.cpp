// The text table: loading a language's file into a slot, strings by number,
// the fallback for whatever a slot cannot give, files that cannot be used,
// the language order and the position letters.
#include "frontend/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "frontfixture.h"
#include "installtree.h"
#include "mem.h"
#include "textwriter.h"

namespace {

struct textsfixture {
  frontfixture front{0, 0, 16};
  installtree tree;
};

}  // namespace

TEST(TextTable, StringsByNumberAndTheFallback) {
  textsfixture f;
  textfileplan plan;
  plan.strings = {"Exhibition", "", "Season", "Playoffs"};
  plan.highbits = 0xBEEF;  // the high halves of the entries are not read
  f.tree.file("GUI", "FRONT.GER", buildtexts(plan));
  ASSERT_EQ(loadtexts(1, 2), 0);
  EXPECT_EQ(textcount(1), 4);
  EXPECT_STREQ(gettext(1, 0), "Exhibition");
  EXPECT_STREQ(gettext(1, 1), "");
  EXPECT_STREQ(gettext(1, 3), "Playoffs");
  for (int32_t n : {4, 70000, -1}) EXPECT_EQ(gettext(1, n), textfallback) << n;
  // The other slots are empty; a slot outside the three is too.
  for (int32_t slot : {0, 2, 3, -1}) EXPECT_EQ(gettext(slot, 0), textfallback) << slot;
  EXPECT_STREQ(textfallback, "???");
}

TEST(TextTable, ABadSlotOrFileChangesNothing) {
  textsfixture f;
  f.tree.file("GUI", "FRONT.ENG", buildtexts({"one", "two"}));
  ASSERT_EQ(loadtexts(0, 0), 0);
  const char *held = gettext(0, 1);
  const int32_t cases[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 10}, {7, 12}};
  for (const auto &c : cases) {
    EXPECT_EQ(loadtexts(c[0], c[1]), -1) << c[0] << " " << c[1];
    EXPECT_EQ(gettext(0, 1), held);
  }
  EXPECT_STREQ(gettext(0, 1), "two");
}

TEST(TextTable, AFreedSlotGivesTheFallbackAndAReloadReplacesTheFile) {
  textsfixture f;
  f.tree.file("UGI", "GAMETEXT.ENG", buildtexts({"Goal!", "Penalty"}));
  f.tree.file("UGI", "GAMETEXT.SWE", buildtexts({"Mål!"}));
  ASSERT_EQ(loadtexts(0, 5), 0);
  EXPECT_STREQ(gettext(0, 1), "Penalty");
  freetexts(0);
  EXPECT_EQ(gettext(0, 0), textfallback);
  EXPECT_EQ(textcount(0), 0);
  ASSERT_EQ(loadtexts(0, 5), 0);
  ASSERT_EQ(loadtexts(0, 8), 0);  // the slot's old file goes
  EXPECT_STREQ(gettext(0, 0), "Mål!");
  EXPECT_EQ(gettext(0, 1), textfallback);
}

TEST(TextTable, TheFirstOffsetGivesTheCountOrRefusesTheFile) {
  textsfixture f;
  struct refused {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  textfileplan zero{{"a", "b"}, {{0, 0}}};
  textfileplan odd{{"a", "b"}, {{0, 6}}};
  textfileplan past{{"a", "b"}, {{0, 400}}};
  const refused cases[] = {
      {"offset 0", buildtexts(zero)},
      {"not a multiple of 4", buildtexts(odd)},
      {"past the file", buildtexts(past)},
      {"shorter than an entry", {8, 0}},
  };
  for (const refused &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(settextfile(0, memoryblock(buildtexts({"kept"})), "ok"), 0);
    EXPECT_EQ(settextfile(0, memoryblock(c.bytes), "bad"), -1);
    EXPECT_EQ(gettext(0, 0), textfallback);
    EXPECT_EQ(textcount(0), 0);
  }
  // Entry 0 pointing further in makes fewer entries: the rest are text bytes.
  textfileplan shorter{{"a", "b", "c"}, {{0, 8}}};
  ASSERT_EQ(settextfile(2, memoryblock(buildtexts(shorter)), "short"), 0);
  EXPECT_EQ(textcount(2), 2);
}

TEST(TextTable, StringsOutsideTheFileGiveTheFallback) {
  textsfixture f;
  textfileplan plan;
  plan.strings = {"first", "second", "third"};
  plan.offsets = {{1, 0xFFF0}};
  plan.unterminated = true;
  ASSERT_EQ(settextfile(0, memoryblock(buildtexts(plan)), "t"), 0);
  EXPECT_STREQ(gettext(0, 0), "first");
  EXPECT_EQ(gettext(0, 1), textfallback);  // offset beyond the file
  EXPECT_EQ(gettext(0, 2), textfallback);  // no terminator before the end
}

TEST(TextTable, LanguagesMapToTheFileOrder) {
  const int32_t cases[][2] = {{lang_english, 0}, {lang_swedish, 3}, {lang_german, 2}, {lang_finnish, 1},
                              {lang_french, 4},  {5, 0},           {-1, 0}};
  for (const auto &c : cases) EXPECT_EQ(textlanguagefile(c[0]), c[1]) << c[0];
}

TEST(TextTable, PositionLettersFollowTheConfiguredLanguage) {
  const int32_t kept = config.language;
  const char *rows[] = {"xCLRDG", "xCVHFM", "xCLRVT", "xKVOPM", "xCGDDG"};
  for (int32_t language = 0; language < 5; language++) {
    config.language = language;
    for (int32_t code = 0; code < 6; code++) EXPECT_EQ(positionletter(code), rows[language][code]) << language;
    EXPECT_EQ(positionletter(6), 'x');
    EXPECT_EQ(positionletter(-1), 'x');
  }
  config.language = 9;
  EXPECT_EQ(positionletter(4), 'D');
  config.language = kept;
}
