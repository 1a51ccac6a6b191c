// The sectioned text parser: indexing sections and their names, selecting
// by name, header and index, reading integer and string keys within the
// current section's limit, and its fatal checks.
#include "frontend/parse.h"

#include <gtest/gtest.h>

#include <string>

#include "abortcatch.h"
#include "frontfixture.h"
#include "golden.h"
#include "laywriter.h"

namespace {

// Keeps a layout text together with the section table made from it. The table points into the
// text, so both live in the fixture. Selecting a section sets the parser's global position and
// end, and the key readers search between those two, so a selection must come before any read.
class parsetest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawingmemory(1 << 20);
    // The current section is global state that outlives a test, so it is reset before and after
    // each one.
    PARSE_Reset();
  }
  void TearDown() override {
    // Freeing a null table is a fatal error, so tests that freed their table or never got one must
    // be passed over here.
    if (table != nullptr) PARSE_Free(&table);
    PARSE_Reset();
  }
  int32_t init(const std::string &t) {
    // The text is copied into the member first, because the section starts point into it. A table
    // from an earlier call must be freed before the next one, since PARSE_Init demands a null
    // pointer.
    text = t;
    return PARSE_Init(text.c_str(), &table);
  }
  int32_t intof(const char *item, const char *key, int32_t old = -99) {
    int32_t value = old;
    // The old value comes back both when the section is missing and when the key gives no value,
    // because PARSE_GetInt then leaves its target alone. The section stays selected afterwards.
    if (PARSE_SetSectionByName(table, item) == 0) return old;
    PARSE_GetInt(text.c_str(), key, &value);
    return value;
  }
  std::string text;
  layoutsection *table = nullptr;
};

TEST_F(parsetest, TextWithoutHeadersHasNoSectionsAndNoTable) {
  // A bracket opens a section only at the very start of a line, so the indented one is not
  // counted.
  EXPECT_EQ(init("name = \"EXH\"\r\nxposition = 4\r\n  [not a header]\r\n"), 0);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(countblocks("PARSE"), 0);
  EXPECT_EQ(init(""), 0);
  EXPECT_EQ(table, nullptr);
}

TEST_F(parsetest, IndexesHeadersNamesAndBodies) {
  std::string lay = buildlay({layat("EXH", 10, 20), layat("LEVL", 30, 40), {"nameless", "", {{"width", 5}}}});
  ASSERT_EQ(init(lay), 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(countblocks("PARSE"), 1);  // the table; the name copies were released
  EXPECT_STREQ(table[0].header, "EXH");
  EXPECT_STREQ(table[0].name, "EXH");
  EXPECT_STREQ(table[1].name, "LEVL");
  EXPECT_STREQ(table[2].header, "nameless");
  EXPECT_STREQ(table[2].name, "");
  // The start is an address within the caller's text and not a copy, so the text must not be
  // changed or freed while the table is in use.
  EXPECT_EQ(table[1].start, PARSE_FindSection(text.c_str(), "LEVL"));
  EXPECT_EQ(intof("EXH", "xposition"), 10);
  EXPECT_EQ(intof("LEVL", "yposition"), 40);
  PARSE_Free(&table);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(countblocks("PARSE"), 0);
}

TEST_F(parsetest, LineEndsOfEveryKindSeparateLines) {
  for (const char *end : {"\r\n", "\n", "\r", "\n\n\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    layplan plan;
    plan.items = {layat("A", 1, 2), layat("B", 3, 4)};
    plan.lineend = end;
    ASSERT_EQ(init(buildlay(plan)), 2);
    EXPECT_EQ(intof("A", "yposition"), 2);
    EXPECT_EQ(intof("B", "xposition"), 3);
    // Each round needs a null table again, which PARSE_Free provides by clearing the pointer.
    PARSE_Free(&table);
  }
}

TEST_F(parsetest, MissingNamesSelectNothing) {
  ASSERT_EQ(init(buildlay({layat("EXH", 1, 2)})), 1);
  EXPECT_EQ(PARSE_SetSectionByName(table, "EXHX"), 0);
  // A failed selection clears both limits, so a later read stops at the fatal check instead of
  // searching a section chosen earlier.
  EXPECT_EQ(PARSE_CurrentSectionPos, nullptr);
  EXPECT_EQ(PARSE_CurrentSectionEnd, nullptr);
  EXPECT_EQ(PARSE_SetSectionByName(table, "exh"), 0);  // names are case-sensitive
  // PARSE_SetSection looks for the header in the brackets, while PARSE_SetSectionByName compares
  // the name key stored in the table.
  EXPECT_EQ(PARSE_SetSection(text.c_str(), "nothere"), 0);
  EXPECT_EQ(PARSE_CurrentSectionPos, nullptr);
}

TEST_F(parsetest, OfTwoSectionsNamedAlikeTheFirstIsSelected) {
  ASSERT_EQ(init(buildlay({layat("one", 1, 0), layat("two", 2, 0), layat("one", 3, 0)})), 3);
  EXPECT_EQ(intof("one", "xposition"), 1);
}

TEST_F(parsetest, HeaderWithABlankEscapesFindSectionButIndexCopiesToTheBlank) {
  init("[ lead]\r\nwidth = 1\r\n[two words]\r\nwidth = 2\r\n");
  EXPECT_EQ(PARSE_FindSection(text.c_str(), "lead"), nullptr);
  EXPECT_NE(PARSE_FindSection(text.c_str(), " lead"), nullptr);
  EXPECT_EQ(PARSE_FindSection(text.c_str(), "two"), nullptr);
  // The buffer starts with other text, so the empty result proves that the index lookup wrote to
  // it: the header " lead" begins with a blank and nothing is copied.
  char buffer[20] = "unchanged";
  ASSERT_EQ(PARSE_SetSectionByIndex(text.c_str(), 0, buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "");
  int32_t width = 0;
  PARSE_GetInt(text.c_str(), "width", &width);
  EXPECT_EQ(width, 1);
  ASSERT_EQ(PARSE_SetSectionByIndex(text.c_str(), 1, buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "two");
  // Three bytes hold two letters and the terminator, so "two" is cut to "tw" without an error.
  char small[3];
  PARSE_FindSectionByIndex(text.c_str(), 1, small, sizeof(small));
  EXPECT_STREQ(small, "tw");
  // An index past the last section clears the selection but leaves the buffer as it was.
  EXPECT_EQ(PARSE_SetSectionByIndex(text.c_str(), 2, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(PARSE_CurrentSectionPos, nullptr);
  EXPECT_STREQ(buffer, "two");
}

TEST_F(parsetest, IntegerValues) {
  struct kase {
    const char *body;
    int32_t expected;
  };
  // A result of -99 means that the value was left untouched. A key without an equals sign is
  // passed over and the search goes on, so "width 5 width = 6" gives 6. A value must stand on the
  // key's own line. Letters after digits are ignored, and a word without digits reads as 0.
  const kase cases[] = {
      {"width = 12", 12},         {"width=12", 12},           {"width\t=\t12", 12},
      {"width 12", -99},          {"width =", -99},           {"width = -7", -7},
      {"width = +3", 3},          {"width = 12px", 12},       {"width = abc", 0},
      {"height = 4 width = 9", 9}, {"width 5 width = 6", 6},  {"width = \r\n7", -99},
  };
  for (const kase &c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_EQ(init(std::string("[s]\r\nname = \"S\"\r\n") + c.body + "\r\n"), 1);
    EXPECT_EQ(intof("S", "width"), c.expected);
    PARSE_Free(&table);
  }
}

TEST_F(parsetest, KeySearchReachesTheNextHeaderLineButNoFurther) {
  init("[a]\r\nname = \"A\"\r\n[b] width = 5\r\nheight = 6\r\n");
  // The search limit of section a is the end of the line that holds the next header, so the width
  // behind [b] is still found. The height one line further is not.
  EXPECT_EQ(intof("A", "width"), 5);
  EXPECT_EQ(intof("A", "height"), -99);
  int32_t h = 0;
  ASSERT_EQ(PARSE_SetSection(text.c_str(), "b"), 1);
  PARSE_GetInt(text.c_str(), "height", &h);
  EXPECT_EQ(h, 6);
}

TEST_F(parsetest, KeysMatchTheEndOfLongerWords) {
  init("[s]\r\nobjectname = \"Puck\"\r\n");
  // Indexing finds the name with the same key search, so "objectname" serves as a name key too.
  EXPECT_STREQ(table[0].name, "Puck");
  EXPECT_EQ(PARSE_SetSection(text.c_str(), "s"), 1);
  const char *limit = PARSE_CurrentSectionEnd;
  EXPECT_NE(PARSE_FindKey(PARSE_CurrentSectionPos, limit, "name"), nullptr);
  EXPECT_EQ(PARSE_FindKey(PARSE_CurrentSectionPos, limit, "object"), nullptr);  // "n" follows, not a separator
  // After a partial match fails, the scan goes on after the mismatch.
  std::string doubled = "nname = 1";
  // In "nname" the first n matches and the second fails against a. The scan then resumes at "ame",
  // so the word "name" inside is missed.
  EXPECT_EQ(PARSE_FindKey(doubled.c_str(), doubled.c_str() + doubled.size(), "name"), nullptr);
}

TEST_F(parsetest, StringValues) {
  // The first three title lines are each passed over: no equals sign, no quotes, and 10 letters
  // that need 11 bytes. The fourth has 9 characters and fills the 10 bytes exactly with its
  // terminator.
  std::string body =
      "[s]\r\n"
      "title \"skipped: no equals\"\r\n"
      "title = bare\r\n"
      "title = \"" + laytoken(10) + "\"\r\n"   // too long for 10 bytes: skipped
      "title = \"two words\"\r\n"
      "other = \"unterminated\r\n";
  init(body);
  ASSERT_EQ(PARSE_SetSection(text.c_str(), "s"), 1);
  char buffer[10] = "old";
  EXPECT_EQ(PARSE_GetString(text.c_str(), "title", buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "two words");
  char nine[10] = "old";
  // Without a closing quote the string does not count, and the buffer keeps its old content.
  EXPECT_EQ(PARSE_GetString(text.c_str(), "other", nine, sizeof(nine)), 0);
  EXPECT_STREQ(nine, "old");
  EXPECT_EQ(PARSE_GetString(text.c_str(), "missing", nine, sizeof(nine)), 0);
  EXPECT_STREQ(nine, "old");
  EXPECT_EQ(countblocks("PARSE"), 1);  // every temporary copy released
}

TEST_F(parsetest, CountsAndWalksLines) {
  // The offsets are: [a] at 0, x at 7, [b] at 9 after a line feed, and [c] at 13 after a lone
  // carriage return.
  std::string t = "[a]\r\n\r\nx\n[b]\r[c]";
  EXPECT_EQ(PARSE_CountSections(t.c_str()), 3);
  const char *c = t.c_str();
  EXPECT_EQ(PARSE_NextLine(c), c + 7);  // a run of line ends and blank lines
  EXPECT_EQ(PARSE_NextLine(c + 7), c + 9);
  EXPECT_EQ(PARSE_NextLine(c + 13), nullptr);
  EXPECT_EQ(PARSE_NextSection(c), c + 7);
  EXPECT_EQ(PARSE_NextSection(c + 7), c + 13);
  EXPECT_EQ(PARSE_NextSection(c + 13), nullptr);
  EXPECT_EQ(PARSE_EndOfText(c), c + t.size());
  std::string blanks = " \t x";
  EXPECT_EQ(PARSE_SkipBlanks(blanks.c_str()), blanks.c_str() + 3);
}

TEST_F(parsetest, TokensAndTheirLimit) {
  std::string t = "  width=12 \"a b\"";
  const char *p = t.c_str();
  const char *end = p + t.size();
  char token[8];
  // Each call moves p past the token it read. An equals sign is a token of its own even without
  // blanks around it, and quotes have no special meaning, so "a b" in quotes splits at the blank.
  ASSERT_EQ(PARSE_GetToken(&p, end, token, sizeof(token)), 1);
  EXPECT_STREQ(token, "width");
  ASSERT_EQ(PARSE_GetToken(&p, end, token, sizeof(token)), 1);
  EXPECT_STREQ(token, "=");
  ASSERT_EQ(PARSE_GetToken(&p, end, token, sizeof(token)), 1);
  EXPECT_STREQ(token, "12");
  ASSERT_EQ(PARSE_GetToken(&p, end, token, sizeof(token)), 1);
  EXPECT_STREQ(token, "\"a");
  // Only the blank after the last token lies before this limit, so no token is found.
  ASSERT_EQ(PARSE_GetToken(&p, p + 1, token, sizeof(token)), 0);  // the limit
  std::string seven = laytoken(7);
  const char *q = seven.c_str();
  EXPECT_EQ(PARSE_GetToken(&q, q + 7, token, sizeof(token)), 1);
  EXPECT_STREQ(token, seven.c_str());
  std::string eight = laytoken(8);
  const char *r = eight.c_str();
  // Seven letters and the terminator fill the 8 bytes; an eighth letter leaves no room and stops
  // the program instead of being cut off.
  fatalerror e = expectfatal([&] { PARSE_GetToken(&r, r + 8, token, sizeof(token)); });
  EXPECT_NE(e.message.find("bytesWritten < maxstrlength"), std::string::npos);
  EXPECT_NE(e.message.find("..\\parse.c"), std::string::npos);
}

TEST_F(parsetest, OverLongTokenInALayoutIsFatal) {
  // A word of 258 letters fits the parser's token buffer; 259 fill it.
  init("[s]\r\nname = \"S\"\r\nwidth " + laytoken(258) + " = 1\r\nwidth = 3\r\n");
  // The long word after the first width is not an equals sign, so that key is skipped and the next
  // line gives 3.
  EXPECT_EQ(intof("S", "width"), 3);
  PARSE_Free(&table);
  std::string lay = "[s]\r\nname = \"S\"\r\nwidth " + laytoken(259) + "\r\n";
  fatalerror e = expectfatal([&] {
    init(lay);
    intof("S", "width");
  });
  EXPECT_NE(e.message.find("bytesWritten < maxstrlength"), std::string::npos);
  EXPECT_EQ(e.file, "..\\parse.c");
}

TEST_F(parsetest, MisuseIsFatal) {
  ASSERT_EQ(init(buildlay({layat("A", 1, 2)})), 1);
  layoutsection *kept = table;
  fatalerror e = expectfatal([&] { PARSE_Init(text.c_str(), &table); });
  EXPECT_NE(e.message.find("*ppSectionLUT == NULL"), std::string::npos);
  // The refused call leaves the caller's table pointer alone, so the table can still be used and
  // freed.
  EXPECT_EQ(table, kept);
  PARSE_SetSectionByName(table, "none");
  int32_t v = 5;
  e = expectfatal([&] { PARSE_GetInt(text.c_str(), "xposition", &v); });
  EXPECT_NE(e.message.find("PARSE_CurrentSectionPos"), std::string::npos);
  EXPECT_EQ(v, 5);
  layoutsection *none = nullptr;
  e = expectfatal([&] { PARSE_Free(&none); });
  EXPECT_NE(e.message.find("*ppSectionLUT"), std::string::npos);
}

TEST_F(parsetest, FindObjectLooksThroughNumberedItems) {
  init("[item1]\r\nobjectname = \"Net\"\r\n[item2]\r\nobjectname = \"Puck\"\r\n[other]\r\n");
  char section[8] = "";
  EXPECT_EQ(PARSE_FindObject(text.c_str(), "Puck", section, sizeof(section)), 1);
  EXPECT_STREQ(section, "item2");
  EXPECT_EQ(PARSE_FindObject(text.c_str(), "Stick", section, sizeof(section)), 0);
  // The section name "item1" needs 6 bytes, so finding the object with a buffer of 4 is fatal and
  // not reported as a miss.
  char tiny[4] = "";
  fatalerror e = expectfatal([&] { PARSE_FindObject(text.c_str(), "Net", tiny, sizeof(tiny)); });
  EXPECT_NE(e.message.find("FALSE"), std::string::npos);
}

}  // namespace
