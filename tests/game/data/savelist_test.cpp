// The saved-game and highlight lists.
#include "data/savelist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installtree.h"
#include "mem.h"
#include "recordwriter.h"

namespace {

// Writes save files into the USER directory and checks what listsavedgames and listhighlights make
// of them. The number in a file's name picks its entry, while the magic and, for saved games, the
// version decide whether it is listed at all. Both calls fill global lists that outlive a test, so
// the results rest on each call starting its list afresh.
struct listfixture {
  installtree tree;
  listfixture() {
    initmem(4 << 20);
    std::filesystem::create_directories(tree.host("USER", ""));
  }
  void save(const std::string &name, uint32_t magic, const std::string &title, uint16_t version = 519) {
    saveheaderdesc s;
    s.magic = magic;
    s.version = version;
    s.dbname = title;
    std::vector<uint8_t> bytes = saveheaderbytes(s);
    bytes.resize(3203, 0);
    tree.file("USER", name, bytes);
  }
};

constexpr uint32_t gam = 0x47414D45, hlt = 0x484C4954;

}  // namespace

TEST(SaveLists, SavedGamesAreFiledByTheirNumber) {
  listfixture f;
  // Leftovers of an earlier listing, which the call must reset even when the directory has no
  // files.
  savelist.count = 77;
  savelist.selection = 3;
  listsavedgames();
  EXPECT_EQ(savelist.count, 0);
  EXPECT_EQ(savelist.selection, -1);
  for (int i = 0; i < savelistsize; i++) EXPECT_STREQ(savelist.entries[i], "");

  // The last two digits pick the entry: 105 goes to 5 and 110 to 10. Of these seven files only
  // those two are listed, and the long title is cut to 12 characters.
  f.save("ZEP99105.GAM", gam, "A name longer than twelve");
  f.save("ZEP99107.GAM", hlt, "Wrong magic");
  f.save("ZEP99108.GAM", gam, "Old version", 518);
  f.save("ZEP99199.GAM", gam, "Past the list");
  f.save("ZEP991AB.GAM", gam, "Not digits");
  f.save("ZEP99000.GAM", gam, "Not a save");  // another pattern
  f.save("ZEP99110.GAM", gam, "Ten");
  listsavedgames();
  EXPECT_EQ(savelist.count, 2);
  EXPECT_STREQ(savelist.entries[5], "A name longe");
  EXPECT_STREQ(savelist.entries[10], "Ten");
  EXPECT_STREQ(savelist.entries[7], "");
  EXPECT_STREQ(savelist.entries[8], "");
  EXPECT_STREQ(savelist.entries[0], "");
}

TEST(SaveLists, HighlightsOfOneSlotShareItsEntry) {
  listfixture f;
  f.save("ZEP99005.HLT", hlt, "First");
  f.save("ZEP99105.HLT", hlt, "Second");
  f.save("ZEP99150.HLT", hlt, "Past the list");
  f.save("ZEP99149.HLT", hlt, "Last");
  f.save("ZEP99001.HLT", gam, "A game");
  listhighlights();
  // Files are counted, not entries: 005 and 105 both land in entry 5.
  EXPECT_EQ(highlightlist.count, 3);
  EXPECT_STREQ(highlightlist.entries[5], "Second");  // found later
  EXPECT_STREQ(highlightlist.entries[49], "Last");
  EXPECT_STREQ(highlightlist.entries[1], "");
  EXPECT_EQ(highlightlist.selection, -1);
}
