// Upper-casing in Latin-1, the day-number calendar, the saved-game header,
// and the C library's generator.
#include "data/texthelp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "data/crand.h"
#include "installtree.h"
#include "mem.h"
#include "recordwriter.h"
#include "setbig.h"

// Checks the text, calendar, saved-game and random-number helpers against fixed values and against
// one another. Case mapping and the calendar are compared with written-out rows first and then
// swept over a range of inputs, the calendar by turning day numbers into dates and back. The
// saved-game test writes headers into an installation tree, reads them as loose files and as
// archive entries, and decodes and encodes them again. The current archive and the generator's
// state are global, so the tests that change them put them back.
TEST(TextHelpers, UpperCaseInTheGamesCharacterSet) {
  struct row {
    uint8_t from, to;
  };
  // The accented letters that change, and those that do not.
  const row rows[] = {
      {0xE0, 'A'},  {0xE2, 'A'},  {0xE4, 0xC4}, {0xE5, 0xC5}, {0xE7, 0xC7}, {0xE8, 'E'},  {0xE9, 'E'},
      {0xEA, 'E'},  {0xEB, 'E'},  {0xEE, 'I'},  {0xEF, 'I'},  {0xF4, 'O'},  {0xF6, 0xD6}, {0xF9, 'U'},
      {0xFB, 'U'},  {0xFC, 0xDC}, {0xE1, 0xE1}, {0xE3, 0xE3}, {0xE6, 0xE6}, {0xEC, 0xEC}, {0xED, 0xED},
      {0xF0, 0xF0}, {0xF1, 0xF1}, {0xF2, 0xF2}, {0xF3, 0xF3}, {0xF5, 0xF5}, {0xF8, 0xF8}, {0xFA, 0xFA},
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {0xC9, 0xC9}, {0xFF, 0xFF}, {0, 0},
  };
  for (const row &r : rows) EXPECT_EQ(upcasechar(r.from), r.to) << int(r.from);
  for (int c = 0; c < 256; c++) {
    uint8_t u = upcasechar(uint8_t(c));
    // Codes from 0xE0 up are left to the table above, because some become plain letters, some
    // become accented capitals and some stay as they are.
    if (c < 0xE0 && !(c >= 'a' && c <= 'z')) {
      EXPECT_EQ(u, c);
    }
  }

  char text[] = "Jos\xE9 M\xFCller-\xF3";
  upcasetext(text);
  EXPECT_STREQ(text, "JOSE M\xDCLLER-\xF3");
  upcasetext(nullptr);
  char empty[] = "";
  upcasetext(empty);
  char copy[16];
  // The filler shows whether copyupcase writes its own terminator: three letters must be followed
  // by a zero at copy[3], or the comparison would run on into the x's.
  memset(copy, 'x', sizeof copy);
  copyupcase(copy, "\xE5sa");
  EXPECT_STREQ(copy, "\xC5SA");
  // A null destination is ignored, and a null source leaves the destination's old text in place.
  copyupcase(nullptr, "a");
  copyupcase(copy, nullptr);
  EXPECT_STREQ(copy, "\xC5SA");
}

TEST(TextHelpers, DayNumbersCountFromTheFirstOf1900) {
  struct row {
    int32_t year, month, day;
    uint16_t days;
  };
  // This calendar gives 1900 a 29 February, which the real one lacks: that day is 59, 1 March is
  // 60, and 1901 begins at 366. Four years then take 1461 days, the number for 1 January 1904.
  const row rows[] = {
      {1900, 1, 1, 0},     {0, 1, 1, 0},          {1900, 2, 29, 59},   {1900, 3, 1, 60},
      {1900, 12, 31, 365}, {1901, 1, 1, 366},     {1998, 10, 11, 36078}, {98, 10, 11, 36078},
      {1999, 1, 24, 36183}, {1904, 1, 1, 1461},   {2000, 2, 29, 36584},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day));
    EXPECT_EQ(datetodays(r.year, r.month, r.day), r.days);
    int32_t y = 0, m = 0, d = 0;
    daystodate(r.days, &y, &m, &d);
    // Years below 1900 are taken as offsets from it, so 98 and 1998 both give 36078, while the way
    // back yields the full year.
    EXPECT_EQ(y, r.year < 1900 ? r.year + 1900 : r.year);
    EXPECT_EQ(m, r.month);
    EXPECT_EQ(d, r.day);
  }
  // A month outside 1 to 12 gives 0, which is also the number of 1 January 1900, so callers can't
  // tell the two apart by the result.
  for (int32_t bad : {0, 13, -1}) EXPECT_EQ(datetodays(1998, bad, 1), 0);
  // The full 16-bit range has to survive the round trip; day 65535 falls in 2079.
  for (uint32_t n = 0; n < 65536; n++) {
    int32_t y = 0, m = 0, d = 0;
    daystodate(uint16_t(n), &y, &m, &d);
    ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31) << n;
    ASSERT_EQ(datetodays(y, m, d), n) << y << "-" << m << "-" << d;
  }
}

namespace {

struct savefixture {
  installtree tree;
  savefixture() { initmem(4 << 20); }
  // This runs before the tree is destroyed, so the archive is given up while its file still
  // exists.
  ~savefixture() { setbig(nullptr); }
};

}  // namespace

TEST(TextHelpers, TheSavedGameHeaderIsReadWithTheFilesTime) {
  savefixture f;
  saveheaderdesc game;
  game.dbnumber = 7;
  game.dbname = "My League";
  game.filetime = 0xDEADBEEF;  // replaced by the file's time
  std::vector<uint8_t> body = saveheaderbytes(game);
  body.resize(3203, 0x11);
  f.tree.file(".", "ZEP99101.GAM", body);
  struct stat st {};
  ASSERT_EQ(stat(f.tree.host(".", "ZEP99101.GAM").c_str(), &st), 0);

  uint8_t buffer[48] = {};
  EXPECT_EQ(readsaveheader("C:\\ZEP99101.GAM", buffer), 0x47414D45u);
  // The last four of the 48 bytes carry the file's modification time, not the value stored in the
  // file.
  EXPECT_EQ(get32le(buffer + 44), uint32_t(st.st_mtime));
  saveheader h;
  decodesaveheader(buffer, &h);
  EXPECT_EQ(h.version, 519);
  EXPECT_EQ(h.dbnumber, 7);
  EXPECT_STREQ(h.dbname, "My League");
  uint8_t again[48];
  encodesaveheader(h, again);
  EXPECT_EQ(memcmp(again, buffer, 48), 0);

  saveheaderdesc highlight = game;
  highlight.magic = 0x484C4954;
  f.tree.file(".", "ZEP99001.HLT", saveheaderbytes(highlight));
  EXPECT_EQ(readsaveheader("C:\\ZEP99001.HLT", buffer), 0x484C4954u);

  // Too short, another version, missing: 0.
  saveheaderdesc old = game;
  old.version = 518;
  f.tree.file(".", "OLD.GAM", saveheaderbytes(old));
  std::vector<uint8_t> shortfile = saveheaderbytes(game);
  shortfile.resize(40);
  f.tree.file(".", "SHORT.GAM", shortfile);
  EXPECT_EQ(readsaveheader("C:\\OLD.GAM", buffer), 0u);
  EXPECT_EQ(readsaveheader("C:\\SHORT.GAM", buffer), 0u);
  EXPECT_EQ(readsaveheader("C:\\NONE.GAM", buffer), 0u);
  EXPECT_EQ(readsaveheader(nullptr, buffer), 0u);

  // An entry of the current archive carries the archive's time; a short
  // entry is not read past its end.
  f.tree.archive(".", "SAVES.VIV", {{"INBIG.GAM", body}, {"TINY.GAM", shortfile}, {"AFTER.DAT", body}});
  ASSERT_EQ(stat(f.tree.host(".", "SAVES.VIV").c_str(), &st), 0);
  setbig("C:\\SAVES.VIV");
  // Cleared so that the header and time left by the earlier reads can't satisfy the checks below.
  memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(readsaveheader("INBIG.GAM", buffer), 0x47414D45u);
  EXPECT_EQ(get32le(buffer + 44), uint32_t(st.st_mtime));
  // The entry has 40 bytes, fewer than the 48 of a header, and another entry is stored with it, so
  // a read not limited to the entry could pick up foreign bytes.
  EXPECT_EQ(readsaveheader("TINY.GAM", buffer), 0u);
}

TEST(TextHelpers, TheCLibraryGenerator) {
  uint32_t saved = getcrand();
  setcrand(1);
  // The first three numbers after seed 1 are fixed; a change to the generator's arithmetic shows
  // here.
  EXPECT_EQ(crand(), 41);
  EXPECT_EQ(crand(), 18467);
  EXPECT_EQ(crand(), 6334);
  setcrand(12345);
  int32_t first = crand();
  setcrand(12345);
  EXPECT_EQ(crand(), first);
  for (int i = 0; i < 1000; i++) {
    int32_t v = crand();
    ASSERT_TRUE(v >= 0 && v <= 32767);
  }
  setcrand(saved);
}
