// The national keyboard maps and the filters over them.
#include "frontend/keymap.h"

#include <gtest/gtest.h>

#include "data/config.h"

namespace {

// Selects a language and puts the configured one back on leaving.
struct language {
  int32_t kept = config.language;
  explicit language(int32_t l) { config.language = l; }
  ~language() { config.language = kept; }
};

TEST(Keymap, CharactersOfEachLayout) {
  struct kase {
    int32_t language;
    int32_t key;
    int32_t expected;
  };
  const kase cases[] = {
      {4, 'a', 113}, {4, '2', 233}, {4, 'q', 97},  {4, 'b', 'b'},  {2, 'z', 'y'}, {2, 'y', 'z'},
      {2, 'Z', 'Y'}, {2, '#', 0},   {2, '[', 252}, {1, '[', 229},  {3, '[', 229}, {3, '$', 0},
      {1, '{', 197}, {0, '[', '['}, {0, 'z', 'z'}, {9, 'a', 'a'},  {4, 300, 300},
  };
  for (const kase &c : cases) {
    language l(c.language);
    EXPECT_EQ(keymap(c.key), c.expected) << c.language << " " << c.key;
  }
}

TEST(Keymap, TextEntryRefusesBackslashAndBar) {
  language english(0);
  EXPECT_EQ(keymapentry('\\'), 0);
  EXPECT_EQ(keymapentry('|'), 0);
  EXPECT_EQ(keymapentry('a'), 'a');
  language french(4);
  EXPECT_EQ(keymapentry('4'), 0);  // the French layout gives '|' there
  EXPECT_EQ(keymapentry('a'), 113);
}

TEST(Keymap, FileNameFilter) {
  language english(0);
  const int32_t kept[] = {0, 32, '#', '%', '\'', '.', ':', '<', '>', '?', 'A', '\\', '^', 'a', 'z', '|', 255};
  for (int32_t c : kept) EXPECT_EQ(keymapfilename(c), c) << c;
  const int32_t refused[] = {'!', '"', '$', '&', ';', '=', '@', '_', '`', '{', '}'};
  for (int32_t c : refused) EXPECT_EQ(keymapfilename(c), 0) << c;
  language french(4);
  EXPECT_EQ(keymapfilename('1'), 0);  // the French layout gives '&' there
}

}  // namespace
