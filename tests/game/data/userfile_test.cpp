// The user records file: a fresh file, reading, finding, listing, adding,
// writing and deleting users, scrambled records, and damaged files.
#include "data/userfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/config.h"
#include "installtree.h"
#include "mem.h"
#include "plat/faults.h"
#include "userlogwriter.h"

namespace {

// Drives the user records file through its public calls and checks both their results and the
// bytes left in USER.LOG. The file is a 48-byte header followed by 296-byte records; record 0 is
// reserved, so listed users start at index 1. A test builds this fixture, then either writes a
// prepared file or lets the first call that opens the file create a fresh one. Language and disk
// room are global settings, which the destructor puts back even when a failed assertion ends a
// test early.
struct userfixture {
  installtree tree;
  // The member initialiser runs before the constructor body, so this holds the language from
  // before the switch to English.
  int32_t savedlanguage = config.language;
  userfixture() {
    initmem(4 << 20);
    config.language = lang_english;
    std::filesystem::create_directories(tree.host("USER", ""));  // the installation's user folder
  }
  ~userfixture() {
    config.language = savedlanguage;
    // -1 lifts the limit on disk room that some tests set.
    plat::faults().filediskroom = -1;
  }
  std::string host() const { return tree.host("USER", "USER.LOG"); }
  bool exists() const { return hostexists(host()); }
  std::vector<uint8_t> file() const { return readbytes(host()); }
  void write(const userlogdesc &desc) { tree.file("USER", "USER.LOG", userlogbytes(desc)); }
};

// Copies record n as it is stored, scrambled or not. Record 3, for example, starts at 48 + 296 * 3
// = 936. There is no range check, so the caller must know that the file is long enough.
userrecord recordof(const std::vector<uint8_t> &file, int n) {
  userrecord r;
  memcpy(r.b, file.data() + 48 + 296 * n, 296);
  return r;
}

// Returns the names in list order, or nothing when userlist refuses the file. The list is a heap
// block that the caller has to release, which is done here once the names are copied. strnlen
// stops at 16 bytes, the width of the name field.
std::vector<std::string> listnames() {
  int32_t count = -1;
  userlistentry *list = userlist(&count);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; i++) names.push_back(std::string(list[i].name(), strnlen(list[i].name(), 16)));
  if (list != nullptr) purgememadr(list);
  return names;
}

}  // namespace

TEST(UserFile, AFirstStartWritesTheDeviceUsers) {
  userfixture f;
  int32_t count = -1;
  userlistentry *list = userlist(&count);
  ASSERT_NE(list, nullptr);
  std::vector<uint8_t> file = f.file();
  // 48 + 8 * 296: the reserved record and seven users, one for the keyboard and six for pads.
  EXPECT_EQ(file.size(), 2416u);
  EXPECT_EQ(file, userlogbytes(freshuserlog()));  // the writer's own idea of it
  ASSERT_EQ(count, 7);
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(list[i].index(), i + 1);
    EXPECT_EQ(list[i].device(), i);
    EXPECT_STREQ(list[i].name(), i == 0 ? "Keyboard" : ("Joypad " + std::to_string(i)).c_str());
  }
  purgememadr(list);
  userrecord r0 = recordof(file, 0);
  EXPECT_EQ(r0.used(), 2);
  EXPECT_EQ(r0.device(), -1);
  // The slash is the character just before '0', which is what a digit formed from device -1 comes
  // to; device 1 gives '1'.
  EXPECT_STREQ(r0.name(), "Joypad /");
  for (int row = 0; row < 20; row++) {
    EXPECT_EQ(r0.key(row), userdefaultkeys[size_t(row)]);
    EXPECT_EQ(r0.pad(row), userdefaultpads[size_t(row)]);
  }
  EXPECT_EQ(defaultkeys, userdefaultkeys);
  EXPECT_EQ(defaultpads, userdefaultpads);
}

TEST(UserFile, KeyboardAndPadNamesFollowTheLanguage) {
  struct row {
    int32_t language;
    const char *keyboard, *pad2;
  };
  for (const row &r : {row{lang_swedish, "Tangentbord", "Gamepad 1"}, row{lang_german, "Tastatur", "Joypad 1"},
                       row{lang_finnish, "N\xE4pp\xE4imist\xF6", "Joypad 1"}, row{lang_french, "Clavier", "Joypad 1"}}) {
    // The names are stored in the file when it is created, so a new installation is needed for
    // each language.
    userfixture f;
    // This has to come after the fixture, which sets English, and before the first listing, which
    // creates the file.
    config.language = r.language;
    std::vector<std::string> names = listnames();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], r.keyboard);
    EXPECT_EQ(names[1], r.pad2);
  }
}

// A user without a device is listed as -1, not as byte 255 (which would
// name a game pad to the screens that take the list's device).
TEST(UserFile, AUserWithoutADeviceIsListedAsNone) {
  userfixture f;
  userlogdesc desc = freshuserlog();
  desc.records[3].device = -1;
  f.write(desc);
  int32_t count = -1;
  userlistentry *list = userlist(&count);
  ASSERT_NE(list, nullptr);
  // Shows that the record was really listed; without it the test would also pass if the user had
  // been dropped.
  bool found = false;
  for (int32_t i = 0; i < count; i++)
    if (list[i].index() == 3) {
      found = true;
      EXPECT_EQ(list[i].device(), -1);
    }
  EXPECT_TRUE(found);
  purgememadr(list);
}

TEST(UserFile, ReadingFindingAndWritingUsers) {
  userfixture f;
  uint8_t buffer[296];
  EXPECT_EQ(userread(0, buffer), nullptr);  // reserved
  EXPECT_EQ(userread(8, buffer), nullptr);  // past the count
  EXPECT_EQ(userread(-1, buffer), nullptr);
  // With a buffer the call fills it and returns it; with null, as below, it returns a heap block
  // that the caller releases.
  ASSERT_EQ(userread(3, buffer), buffer);
  userrecord r;
  memcpy(r.b, buffer, 296);
  EXPECT_STREQ(r.name(), "Joypad 2");
  uint8_t *block = userread(1, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(block + 8), "Keyboard");
  purgememadr(block);

  // The search ignores case, returns the record's index and fills r. The next search continues
  // from the record in r, and -1 means no further match.
  EXPECT_EQ(userfind("KEYBOARD", &r), 1);
  EXPECT_STREQ(r.name(), "Keyboard");
  EXPECT_EQ(userfindnext(&r), -1);
  EXPECT_EQ(userfind("nobody", &r), -1);

  // A written record reads back; the index it carries decides where it goes.
  userrecord w;
  ASSERT_NE(userread(4, w.b), nullptr);
  put16le(w.b + ur_keyboard, 0x10);
  snprintf(reinterpret_cast<char *>(w.b + ur_name), 16, "Renamed");
  EXPECT_EQ(userwrite(&w), 0);
  ASSERT_NE(userread(4, buffer), nullptr);
  EXPECT_EQ(memcmp(buffer, w.b, 296), 0);
  // A fresh file accepts indexes 1 to 7. A refused index must leave the file untouched, which the
  // copy taken before each call proves.
  for (int32_t bad : {0, 8, -5, 1 << 20}) {
    w.setindex(bad);
    std::vector<uint8_t> before = f.file();
    EXPECT_EQ(userwrite(&w), -1) << bad;
    EXPECT_EQ(f.file(), before);
  }
  EXPECT_EQ(userwrite(nullptr), -1);

  // A write that fails midway leaves the file as it was.
  std::vector<uint8_t> before = f.file();
  // The loop above left a bad index in the record; without a good one the write would fail for
  // that reason and not for lack of room.
  w.setindex(4);
  // 1000 bytes are less than the 2416 of the file, so the write runs out of room. The old contents
  // must survive and no USER.TMP may stay behind.
  plat::faults().filediskroom = 1000;
  EXPECT_EQ(userwrite(&w), -1);
  plat::faults().filediskroom = -1;
  EXPECT_EQ(f.file(), before);
  EXPECT_FALSE(hostexists(f.tree.host("USER", "USER.TMP")));
}

TEST(UserFile, AddingFindingAndDeletingUsers) {
  userfixture f;
  userrecord add;
  memset(add.b, 0xAA, sizeof add.b);  // a name without terminator, stray bindings
  add.setdevice(-1);
  add.b[ur_flags] = 0;
  // Nine bytes include the terminator, so the rest of the name field keeps its 0xAA filler;
  // useradd is expected to zero the field's last byte.
  memcpy(add.b + ur_name, "Samename", 9);
  ASSERT_EQ(useradd(&add), 0);
  EXPECT_EQ(add.index(), 8);  // no free record: appended
  EXPECT_EQ(add.used(), 1);
  EXPECT_EQ(add.b[ur_name + 15], 0);
  // The caller's bindings are not kept: the 0xAA filler has been replaced.
  EXPECT_EQ(add.key(0), 0x48);
  std::vector<uint8_t> file = f.file();
  EXPECT_EQ(file.size(), 48u + 9 * 296);
  // Offset 8 holds the number of records and offset 12 the number in use. Both count the reserved
  // record, so 8 becomes 9.
  EXPECT_EQ(get32le(file.data() + 8), 9u);
  EXPECT_EQ(get32le(file.data() + 12), 9u);
  EXPECT_EQ(recordof(file, 8).b[ur_flags] & uf_scrambled, uf_scrambled);  // stored scrambled
  uint8_t buffer[296];
  ASSERT_NE(userread(8, buffer), nullptr);
  // It reads back plain: every field as added, flags clear.
  EXPECT_EQ(memcmp(buffer, add.b, 6), 0);
  // The comparison leaves out bytes 6 and 7, with the flags checked on their own below, and bytes
  // 294 and 295, the checksum written when the record is scrambled.
  EXPECT_EQ(memcmp(buffer + 8, add.b + 8, 286), 0);
  EXPECT_EQ(buffer[ur_flags], 0);

  // A second user of the same name; findnext answers the record's own index.
  userrecord again;
  memset(again.b, 0, sizeof again.b);
  memcpy(again.b + ur_name, "SAMENAME", 9);
  ASSERT_EQ(useradd(&again), 0);
  EXPECT_EQ(again.index(), 9);
  userrecord r;
  // The lowest matching index comes first, and the search goes on from there: 8, then 9, then -1.
  EXPECT_EQ(userfind("samename", &r), 8);
  EXPECT_EQ(userfindnext(&r), 9);
  EXPECT_EQ(userfindnext(&r), -1);

  // Deleting clears the record but its index; the next add takes it.
  EXPECT_EQ(userdelete("samename", 7), -1);
  EXPECT_EQ(userdelete("samename", 8), 0);
  file = f.file();
  userrecord cleared = recordof(file, 8);
  EXPECT_EQ(cleared.index(), 8);
  EXPECT_EQ(cleared.used(), 0);
  // The used count drops from 10 to 9, but the file keeps its ten records, so the later add fills
  // the gap without making it longer.
  EXPECT_EQ(get32le(file.data() + 12), 9u);
  EXPECT_EQ(userread(8, buffer), nullptr);
  EXPECT_EQ(userfind("samename", &r), 9);  // the cleared record has no name
  EXPECT_EQ(userfind("", &r), 8);           // the used word is not looked at
  userrecord third;
  memset(third.b, 0, sizeof third.b);
  memcpy(third.b + ur_name, "Third", 6);
  ASSERT_EQ(useradd(&third), 0);
  EXPECT_EQ(third.index(), 8);
  EXPECT_EQ(get32le(f.file().data() + 8), 10u);
  EXPECT_EQ(listnames().size(), 9u);
  userdefaults();  // users in use: nothing added
  EXPECT_EQ(listnames().size(), 9u);
}

TEST(UserFile, ScramblingRoundTripsAndFindsDamage) {
  userrecord r;
  // 37 is odd, so any 256 neighbouring bytes are all different, and a byte restored to the wrong
  // place shows.
  for (int i = 0; i < 296; i++) r.b[i] = uint8_t(i * 37 + 11);
  r.b[ur_flags] = 0;
  userrecord original = r;
  userscramble(&r);
  EXPECT_EQ(r.b[ur_flags] & uf_scrambled, uf_scrambled);
  userunscramble(&r);
  original.b[ur_flags] = 0;
  put16le(original.b + ur_check, 0);
  // Rebuilds the expected checksum: the sum of bytes 0 to 293 with the flags clear, cut to 16
  // bits. It stays in the record after unscrambling, so it belongs in the comparison.
  uint32_t sum = 0;
  for (int i = 0; i < 294; i++) sum += original.b[i];
  put16le(original.b + ur_check, uint16_t(sum));
  EXPECT_EQ(memcmp(r.b, original.b, 296), 0);

  // The rotation alone, undone: byte 40 = 0x80 came from byte 295 = 1 (the
  // check field turns with the rest).
  userrecord rotated{};
  rotated.b[40] = 0x80;
  rotated.b[ur_flags] = uf_scrambled;
  userunscramble(&rotated);
  // The lowest bit of byte 295 wraps round into the top bit of byte 40 when a record is scrambled;
  // undoing it moves the bit back.
  EXPECT_EQ(rotated.b[295], 1);
  EXPECT_EQ(rotated.b[40], 0);

  // Against the writer's own scrambling: one flipped bit marks the record damaged.
  userfixture f;
  userlogdesc desc = freshuserlog();
  desc.records[3].scrambled = true;
  desc.records[4].scrambled = true;
  // Bit 803 counted from the record's start is bit 3 of byte 100. The damage must cost this one
  // user and leave the other six listed.
  desc.records[4].flipbit = 8 * 100 + 3;
  f.write(desc);
  uint8_t buffer[296];
  ASSERT_NE(userread(3, buffer), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(buffer + 8), "Joypad 2");
  EXPECT_EQ(buffer[ur_flags], 0);
  EXPECT_EQ(userread(4, buffer), nullptr);
  std::vector<std::string> names = listnames();
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(std::find(names.begin(), names.end(), "Joypad 3"), names.end());
}

TEST(UserFile, DamagedFilesAndRecordsAreRefused) {
  struct damage {
    const char *what;
    std::function<void(userlogdesc &)> change;
    bool listed;  // the file is read at all
    // The count the list must report. A refused file gives 0; a single bad record leaves 6 of 7;
    // five counted records less the reserved one leave 4. The unterminated name still counts,
    // because the list cuts it to fit.
    size_t users;
  };
  const damage damages[] = {
      {"foreign second word", [](userlogdesc &s) { s.magic2 = 0xBEEE; }, false, 0},
      {"foreign first word", [](userlogdesc &s) { s.magic = 522; }, false, 0},
      {"more records than the file holds", [](userlogdesc &s) { s.recordcount = 9; }, false, 0},
      {"a huge count", [](userlogdesc &s) { s.recordcount = 0x7FFFFFFF; }, false, 0},
      {"more used than records", [](userlogdesc &s) { s.usedcount = 9; }, false, 0},
      {"cut inside a record", [](userlogdesc &s) { s.cut = 48 + 296 * 7 + 100; }, false, 0},
      {"cut inside the header", [](userlogdesc &s) { s.cut = 20; }, false, 0},
      {"fewer records counted", [](userlogdesc &s) { s.recordcount = s.usedcount = 5; }, true, 4},
      {"index not its position", [](userlogdesc &s) { s.records[2].index = 5; }, true, 6},
      {"used word 3", [](userlogdesc &s) { s.records[2].used = 3; }, true, 6},
      {"device 7", [](userlogdesc &s) { s.records[2].device = 7; }, true, 6},
      {"key code 128", [](userlogdesc &s) { s.records[2].keys[3] = 128; }, true, 6},
      {"pad mask of two bits", [](userlogdesc &s) { s.records[2].pads[5] = 3; }, true, 6},
      {"name without terminator", [](userlogdesc &s) { s.records[2].name = "ABCDEFGHIJKLMNOP"; }, true, 7},
  };
  for (const damage &d : damages) {
    SCOPED_TRACE(d.what);
    userfixture f;
    userlogdesc desc = freshuserlog();
    d.change(desc);
    f.write(desc);
    std::vector<uint8_t> before = f.file();
    int32_t count = -1;
    userlistentry *list = userlist(&count);
    EXPECT_EQ(list != nullptr, d.listed);
    EXPECT_EQ(size_t(count), d.users);
    if (list != nullptr) {
      for (int32_t i = 0; i < count; i++) EXPECT_EQ(list[i].name()[15] == 0 || strnlen(list[i].name(), 16) < 16, true);
      purgememadr(list);
    }
    uint8_t buffer[296];
    // The results don't matter here: indexes inside and outside the file are read to show that no
    // lookup on a damaged file changes it.
    for (int32_t n = 0; n < 10; n++) userread(n, buffer);
    userrecord r;
    userfind("Keyboard", &r);
    // Nothing repairs or replaces the file.
    EXPECT_EQ(f.file(), before);
  }
  // A file that cannot be opened is never replaced.
  userfixture f;
  f.write(freshuserlog());
  // A missing file is created afresh, but one that exists and can't be opened must not be, or a
  // passing failure to open it would wipe out all the users.
  plat::faults().fileopenfails = true;
  int32_t count = -1;
  EXPECT_EQ(userlist(&count), nullptr);
  EXPECT_EQ(count, 0);
  // The fixture's destructor doesn't clear this fault, so it has to be cleared here.
  plat::faults().fileopenfails = false;
  EXPECT_EQ(f.file(), userlogbytes(freshuserlog()));
}
