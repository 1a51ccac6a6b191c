// Match state blocks: registration, the stored forms and the match's blocks.
#include "engine/stateblk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/aistate.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"

namespace {

// One field of each kind the stored form has to handle: a byte, a 32-bit integer, a float and an
// array. Alignment pads the struct in memory, so its stored size differs from its sizeof and a
// plain memory copy would not match.
struct sample {
  uint8_t a;
  int32_t b;
  float c;
  std::array<int16_t, 3> d;
};
constexpr statefield samplefields[] = {STATEFIELD(sample, a), STATEFIELD(sample, b), STATEFIELD(sample, c),
                                       STATEFIELD(sample, d)};
// Packed without padding: 1 + 4 + 4 + 3 * 2 = 15. The sizes and offsets in the tests below build
// on this number.
static_assert(layoutbytes(samplefields) == 15);

// Restore hooks take no arguments, so they leave their trace here. A test that checks the order
// clears it just before the load.
std::vector<int> hookorder;
void hookone() { hookorder.push_back(1); }
void hooktwo() { hookorder.push_back(2); }

}  // namespace

TEST(StateBlocks, RecordsAreStoredFieldByFieldLittleEndian) {
  sample s{0x7F, -2, 1.5f, {0x0102, -1, 0x7FFF}};
  std::array<uint8_t, 15> out{};
  EXPECT_EQ(savefields(&s, samplefields, out.data(), 15), 15u);
  // Traced by field: 7F; -2 is FFFFFFFE, low byte first; 1.5f is 3FC00000; then 0102, FFFF and
  // 7FFF as two bytes each.
  const std::array<uint8_t, 15> expected = {0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F,
                                            0x02, 0x01, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(out, expected);
  sample t{};
  EXPECT_EQ(loadfields(&t, samplefields, out.data(), 15), 15u);
  EXPECT_EQ(t.a, s.a);
  EXPECT_EQ(t.b, s.b);
  EXPECT_EQ(t.c, s.c);
  EXPECT_EQ(t.d, s.d);
  // A size that cuts a field keeps that field's low bytes.
  sample u{};
  // A fill pattern that shows which bytes the short load leaves alone. Three bytes cover a and the
  // low half of b (FE FF), so the upper 5555 stays.
  u.b = 0x55555555;
  EXPECT_EQ(loadfields(&u, samplefields, out.data(), 3), 3u);
  EXPECT_EQ(u.a, 0x7F);
  EXPECT_EQ(uint32_t(u.b), 0x5555FFFEu);
}

TEST(StateBlocks, RegistrationIsOpenFromTheResetUntilItCloses) {
  // Static, because a registered block keeps the address of its data and nothing empties the
  // registry when the test ends.
  static sample one{}, two{};
  // Closing first makes the refusal below independent of what earlier tests left open.
  closestateblocks();
  EXPECT_EQ(registerstateblock("EARLY", &one, 15, 15, samplefields), 0);  // closed
  clearstateblocks();
  EXPECT_EQ(registerstateblock("ONE", &one, 15, 15, samplefields), 1);
  // The first size is for snapshots and the second for restores. With ONE and the raw block the
  // totals become 15 + 15 + 4 = 34 and 15 + 9 + 4 = 28.
  EXPECT_EQ(registerstateblock("TWO", &two, 15, 9, samplefields), 1);
  EXPECT_EQ(registerstateblock("BIG", &two, 16, 15, samplefields), 0);  // beyond its stored form
  // Without a field table there is no stored form to limit the size. The name is cut to nine
  // characters, not refused.
  EXPECT_EQ(registerstateblock("LONGNAMEOVER", &two, 4, 4), 1);
  EXPECT_EQ(stateblocksize(snapshotsizes), 34);
  EXPECT_EQ(stateblocksize(restoresizes), 28);
  EXPECT_STREQ(stateblockat(2).name.data(), "LONGNAMEO");
  closestateblocks();
  EXPECT_EQ(registerstateblock("LATE", &one, 15, 15, samplefields), 0);
  EXPECT_EQ(registerrestorehook(hookone), 0);
  // Refused registrations leave no entry, and closing keeps the three accepted ones.
  EXPECT_EQ(stateblockcount(), 3);
}

TEST(StateBlocks, SaveAndLoadInRegistrationOrderThenRunTheHooks) {
  static sample one{}, two{};
  static std::array<uint8_t, 4> raw{};
  clearstateblocks();
  // Registered in reverse of their numbers, so the expected {2, 1} can only come from registration
  // order.
  registerrestorehook(hooktwo);
  registerrestorehook(hookone);
  registerstateblock("ONE", &one, 15, 15, samplefields);
  registerstateblock("RAW", raw.data(), 4, 4);
  registerstateblock("TWO", &two, 15, 15, samplefields);
  one = sample{1, 100, 2.0f, {1, 2, 3}};
  raw = {9, 8, 7, 6};
  two = sample{2, 200, 4.0f, {4, 5, 6}};
  // Exactly 15 + 4 + 15 bytes, so RAW starts at offset 15 and TWO at 19.
  std::vector<uint8_t> bytes(34);
  ASSERT_EQ(savestateblocks(restoresizes, bytes), 34);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(get32le(&bytes[1]), 100u);
  EXPECT_EQ(bytes[15], 9);
  EXPECT_EQ(bytes[19], 2);
  // One byte short: the save reports -1 instead of writing a partial image.
  std::vector<uint8_t> small(33);
  EXPECT_EQ(savestateblocks(restoresizes, small), -1);
  one = {};
  raw = {};
  two = {};
  hookorder.clear();
  // A short input is refused before anything changes: the cleared records stay zero and no hook
  // runs on half-restored state.
  EXPECT_EQ(loadstateblocks(restoresizes, std::span<const uint8_t>(bytes).first(33)), -1);
  EXPECT_TRUE(hookorder.empty());
  EXPECT_EQ(one.b, 0);
  ASSERT_EQ(loadstateblocks(restoresizes, bytes), 34);
  EXPECT_EQ(one.d[2], 3);
  EXPECT_EQ(raw[3], 6);
  EXPECT_EQ(two.c, 4.0f);
  EXPECT_EQ(hookorder, (std::vector<int>{2, 1}));
}

TEST(StateBlocks, TheMatchBlocksInTheirOrderAndSizes) {
  clearstateblocks();
  registermatchblocks();
  // One row stands for count consecutive blocks of the same name and size, as with one block per
  // actor.
  struct row {
    const char *name;
    int32_t count, size;
  };
  // The order is part of the stored form, since blocks are saved back to back. Moving a row shifts
  // the offsets of the blocks behind it and the fixed indices checked at the end.
  const row rows[] = {
      {"AIOBJECT", 16, 284}, {"AIOBJCTV", 1, 720}, {"AITEAM", 2, 137}, {"@AIANIMST", 1, 52},
      {"AINAVI", 16, 82},    {"!AIDYNAM", 1, 5467}, {"$RULES", 1, 48}, {"HLINES", 1, 60},
      {"RLINES", 1, 60},     {"AISTEER", 1, 1040}, {"AIPAIRS", 1, 1792}, {"AIOBJTL", 1, 224},
      {"AITEAMTL", 1, 16},
      {"AIPASS", 1, 80},     {"AIGIDLE", 1, 18},    {"AIFIGHT", 1, 301},   {"AICHECKS", 1, 41},
      {"HUMANCTL", 1, 404},  {"PRESFLOW", 1, 38},
      {"AIACTOR", 1, 16 * aiactorbytes()}, {"AITEAMAI", 1, aiteambytes()}, {"AIMATCH", 1, aimatchbytes()},
      {" SWING", 1, 14},     {"EVHOOKS", 1, 21},
  };
  int32_t index = 0, total = 0;
  for (const row &r : rows) {
    for (int32_t k = 0; k < r.count; k++, index++) {
      // An assertion that ends the test, so a missing block is not looked up past the end of the
      // registry.
      ASSERT_LT(index, stateblockcount());
      const stateblock &b = stateblockat(index);
      EXPECT_STREQ(b.name.data(), r.name) << index;
      EXPECT_EQ(b.snapsize, r.size) << r.name;
      EXPECT_EQ(b.restsize, r.size) << r.name;
      total += r.size;
    }
  }
  // After the loops index is the number of blocks expected, so an extra block at the end fails
  // here.
  EXPECT_EQ(stateblockcount(), index);
  EXPECT_EQ(stateblocksize(restoresizes), total);
  EXPECT_EQ(stateblockat(0).data, &actors[0]);
  // The index follows from the rows before it: 16 + 1 + 2 + 1 + 16 = 36.
  EXPECT_EQ(stateblockat(36).data, &mstate);
  EXPECT_EQ(stateblockat(37).data, &gamedata[3151]);
  EXPECT_EQ(stateblockat(38).data, &gamedata[175]);
  EXPECT_EQ(stateblockat(39).data, &gamedata[1719]);
}

TEST(StateBlocks, TheActorSnapshotHasItsFieldsAtTheirPlaces) {
  clearstateblocks();
  registermatchblocks();
  actor &a = actors[5];
  // The actors are globals shared between tests, so leftovers are wiped before the fields are set.
  a = actor{};
  a.active = 1;
  a.x = 0x01020304;
  a.fx = -2.0f;
  a.facing = 0x1234;
  a.deadline = 0x0A0B0C0D;
  a.ring[7] = 0x42;
  a.prevfacing = 1.0f;
  a.prevfvx = 9.0f;  // behind the snapshot
  std::vector<uint8_t> out(284);
  // Blocks 0 to 15 belong to the actors in order, so index 5 is actors[5].
  ASSERT_EQ(savestateblock(5, snapshotsizes, out), 284);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(get32le(&out[1]), 0x01020304u);
  EXPECT_EQ(get32le(&out[25]), std::bit_cast<uint32_t>(-2.0f));
  EXPECT_EQ(get16le(&out[59]), 0x1234);
  EXPECT_EQ(get32le(&out[61 + 143]), 0x0A0B0C0Du);
  EXPECT_EQ(out[61 + 143 + 22 + 1 + 7], 0x42);  // deadline, countdown ... ringtop, then the ring
  // The last four bytes, 280 to 283, end the 284-byte snapshot.
  EXPECT_EQ(get32le(&out[280]), std::bit_cast<uint32_t>(1.0f));
}

// Saves known state, overwrites it through a load of junk, restores it and saves again. Both
// images must match byte for byte.
TEST(StateBlocks, ARoundTripOfTheMatchBlocksChangesNothing) {
  clearstateblocks();
  registermatchblocks();
  for (int32_t i = 0; i < 16; i++) {
    actors[size_t(i)].x = i * 37;
    actors[size_t(i)].puckdist = i * 1000;
    motions[size_t(i)].speedfactor = 0.5f * float(i);
  }
  mstate.gameclock = 123456;
  mstate.randseed = 0xDEADBEEF;
  mstate.reserve[5000] = 7;
  teams[1].energy[19] = 77;
  teams[1].nearestdist = 4444;
  paircache[200].dist = 999;
  gamedata[3151] = 0x5A;
  std::vector<uint8_t> first(size_t(stateblocksize(restoresizes)));
  ASSERT_GT(savestateblocks(restoresizes, first), 0);
  std::vector<uint8_t> scrambled(first.size(), 0xA5);
  ASSERT_GT(loadstateblocks(restoresizes, scrambled), 0);
  // Shows that the junk really reached the live state. Without this, a load that did nothing would
  // pass the comparison below.
  EXPECT_NE(mstate.gameclock, 123456);
  ASSERT_GT(loadstateblocks(restoresizes, first), 0);
  std::vector<uint8_t> second(first.size());
  savestateblocks(restoresizes, second);
  EXPECT_EQ(first, second);
  // The images only compare stored bytes; these read the live variables back, across the different
  // arrays the blocks point into.
  EXPECT_EQ(actors[9].x, 9 * 37);
  EXPECT_EQ(actors[9].puckdist, 9000);
  EXPECT_EQ(motions[4].speedfactor, 2.0f);
  EXPECT_EQ(mstate.randseed, 0xDEADBEEFu);
  EXPECT_EQ(mstate.reserve[5000], 7);
  EXPECT_EQ(teams[1].energy[19], 77);
  EXPECT_EQ(teams[1].nearestdist, 4444);
  EXPECT_EQ(paircache[200].dist, 999);
  EXPECT_EQ(gamedata[3151], 0x5A);
}
