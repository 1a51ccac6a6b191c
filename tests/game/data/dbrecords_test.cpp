// Team and player records: the stored fields through their accessors, the
// attribute index, roster reads and writes, slot blocks, adding and removing
// extended players.
#include "data/dbrecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "recordwriter.h"
#include "stockfixture.h"

namespace {

// The size check ties the byte layout built by recordwriter.h to the size of the struct. Copying
// with memcpy avoids reading the byte vector through a pointer of another type.
template <typename T>
T recordfrom(const recordbytes &bytes) {
  T r;
  EXPECT_EQ(bytes.size(), sizeof r);
  memcpy(&r, bytes.data(), sizeof r);
  return r;
}

// Takes the whole object, including bits that no accessor names, so a comparison of two results
// also catches a write that strays outside its own field.
template <typename T>
recordbytes bytesof(const T &r) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
  return recordbytes(p, p + sizeof r);
}

}  // namespace

TEST(Records, TheAttributeIndexReadsAndWritesItsFields) {
  aidesc s;
  // Unsigned arithmetic wraps here, which gives six different words full of mixed bits. A read
  // from the wrong word or shift is then likely to show.
  for (int i = 0; i < 6; i++) s.words[size_t(i)] = 0x9E3779B9u * uint32_t(i + 1);
  airecord r = recordfrom<airecord>(aibytes(s));
  for (int n = 0; n < aiindices; n++) {
    SCOPED_TRACE(n);
    auto [word, shift] = aifieldof(n);
    // The first half of the pair is a byte offset, so it is divided by 4 to index the words. Index
    // 27 gives (20, 0), which is words[5], bits 0-5.
    EXPECT_EQ(airecordget(r, n), (s.words[size_t(word / 4)] >> shift) & 0x3F);
    // A write masks to 6 bits and changes that field only.
    airecord w = r;
    // The index fits in the low six bits, and bits 6-15 are set on purpose. For n = 5 the argument
    // is 0xFFC5 and 5 must be stored; an unmasked write would spill into the bits above the field.
    airecordset(w, n, 0xFFC0u | uint32_t(n));
    aidesc expect = s;
    expect.set(n, uint32_t(n));
    EXPECT_EQ(bytesof(w), aibytes(expect));
    EXPECT_EQ(airecordget(w, n), uint32_t(n));
  }
  EXPECT_EQ(aifieldof(27), std::make_pair(20, 0));
  // Shared fields: the goalie view of the same attribute.
  airecord w = r;
  airecordset(w, 0, 33);
  EXPECT_EQ(airecordget(w, 19), 33u);
  airecordset(w, 16, 12);
  EXPECT_EQ(airecordget(w, 37), 12u);
  // Uninterpreted bits survive: word 0 bits 0-19, bits 30-31 of words 4-16, word 20 bits 6-31.
  airecord zero{};
  // The masks below hold two fields in word 0, five in each of words 4 to 16 and one in word 20.
  // That makes 23 fields, fewer than the indices, so some indices must share one.
  for (int n = 0; n < aiindices; n++) airecordset(zero, n, 63);
  EXPECT_EQ(zero.word(0), 0xFFF00000u);
  for (int wd = 4; wd <= 16; wd += 4) EXPECT_EQ(zero.word(wd), 0x3FFFFFFFu) << wd;
  EXPECT_EQ(zero.word(20), 0x3Fu);
  // Indices outside the table read as 0. The record r is filled with mixed bits, so the 0 does not
  // come from an empty record.
  EXPECT_EQ(airecordget(r, 40), 0u);
  EXPECT_EQ(airecordget(r, -1), 0u);
}

TEST(Records, TeamAndPlayerFieldsSitWhereTheyAreStored) {
  teamrecorddesc t;
  t.used = true;
  t.byte0 = 0x15;
  t.teamword = 0x11223344;
  // The settings sit three bits apart, but not in one run: the first four start at bits 0, 3, 6
  // and 9, the last two at 24 and 27. Index 4 must therefore jump over bits 12-23.
  t.strategy = (5u << 0) | (3u << 3) | (7u << 6) | (1u << 9) | (6u << 24) | (2u << 27);
  teamline(t, 24) = 7;
  teamline(t, 64) = 37;
  t.ratings = {10, 20, 30, 40, 50};
  t.overall = 60;
  t.raw = {100, 200, 300, 400, 500};
  t.rawoverall = 600;
  slotworddesc w;
  w.player = 1502;
  w.position = 5;
  w.dressed = true;
  w.value = 6;
  w.added = true;
  w.jersey = 99;
  w.flag26 = true;
  w.flag28 = true;
  w.high = 2;
  // Slot 39 is the last of the 40, so this also checks that the slot array ends where the record
  // expects it to.
  t.slots[39] = slotword(w);
  teamrecord r = recordfrom<teamrecord>(teamrecordbytes(t));
  EXPECT_TRUE(r.used());
  EXPECT_EQ(r.teamword(), 0x11223344u);
  const uint32_t settings[6] = {5, 3, 7, 1, 6, 2};
  for (int n = 0; n < 6; n++) EXPECT_EQ(strategysetting(r.strategyword(), n), settings[n]);
  EXPECT_EQ(r.byte(24), 7);
  // line(n) counts from byte 12 of the record, so line(12) and byte(24) are the same place.
  EXPECT_EQ(r.line(12), 7);
  EXPECT_EQ(r.byte(tr_goalie1), 37);
  // The second goalie place was never set in the description, and an unnamed place is stored as
  // 255, not as 0, because 0 is a valid slot.
  EXPECT_EQ(r.byte(tr_goalie2), 255);
  for (int c = 0; c < 5; c++) {
    EXPECT_EQ(r.rating(c), 10 * (c + 1));
    EXPECT_EQ(r.rawrating(c), 100 * (c + 1));
  }
  EXPECT_EQ(r.overall(), 60);
  EXPECT_EQ(r.rawoverall(), 600);
  uint32_t s = r.slot(39);
  EXPECT_EQ(slotplayer(s), 1502u);
  EXPECT_EQ(slotposition(s), 5u);
  EXPECT_TRUE(slotdressed(s));
  EXPECT_EQ(slotvalue(s), 6u);
  EXPECT_EQ(s & sw_added, sw_added);
  EXPECT_EQ(slotjersey(s), 99u);
  // flag27 was left clear between two set neighbours, so a mask that is off by one bit fails here.
  EXPECT_EQ(s & (sw_flag26 | sw_flag27 | sw_flag28), sw_flag26 | sw_flag28);
  EXPECT_EQ(slothigh(s), 2u);
  r.setused(false);
  // The used flag shares byte 0 with other bits. Clearing it must leave the 0x15 stored beside it.
  EXPECT_EQ(r.b[0], 0x15);

  playerdesc p;
  p.id = 0xABC;
  p.namecode = 0x123;
  p.bit24 = true;
  p.block = 1;
  p.team = 48;
  p.kind = 5;
  p.kindhigh = 0x1F;
  p.first = "Ann";
  // Sixteen characters fill the name field completely, so the stored name has no terminator.
  p.last = "Lastname16chars.";
  playerrecord pr = recordfrom<playerrecord>(playerbytes(p));
  EXPECT_EQ(pr.id(), 0xABCu);
  EXPECT_EQ(pr.namecode(), 0x123u);
  EXPECT_EQ(pr.slotblock(), 1u);
  EXPECT_EQ(pr.team(), 48u);
  EXPECT_EQ(pr.kind(), 5);
  pr.setid(0x57E);
  pr.setkind(0);
  p.id = 0x57E;
  p.kind = 0;
  // Comparing all bytes shows that setid and setkind left the name code, bit 24, block, team and
  // the high bits beside the kind alone.
  EXPECT_EQ(bytesof(pr), playerbytes(p));

  detaildesc d;
  d.jersey = 77;
  // Bit 7 shares the jersey's byte: 77 is stored as 0xCD and must still read as 77.
  d.bit7 = true;
  d.code = 29;
  playerdetail dr = recordfrom<playerdetail>(detailbytes(d));
  EXPECT_EQ(dr.jersey(), 77u);
  EXPECT_EQ(dr.code(), 29);

  statusdesc st;
  // Each player has a status byte that gives the number of an entry, so player 0 points at entry 3
  // and player 1502 at entry 255.
  st.players = {{0, 3}, {1502, 255}};
  st.entries = {{3, 0xABCDu << 10}, {255, 0xFFFFFFFFu}};
  statusblock sb = recordfrom<statusblock>(statusbytes(st));
  EXPECT_EQ(sb.status(0), 3);
  EXPECT_EQ(sb.status(1502), 255);
  EXPECT_EQ(sb.status(1503), 0);  // past the players: none
  // The code is the six bits from bit 10 up. 0xABCD & 0x3F is 13, and the higher bits of the entry
  // must not leak in.
  EXPECT_EQ(statuscode(sb.entry(3)), 0xABCDu & 0x3F);
  EXPECT_EQ(sb.entry(255), 0xFFFFFFFFu);
}

TEST(Records, TeamTableTextsAreCopiedBounded) {
  teaminfodesc s;
  s.full = std::string(28, 'F');  // fills its field: no terminator stored
  s.shortname = "SHORT";
  s.venue2 = "Venue";
  teaminfo t = recordfrom<teaminfo>(teaminfobytes(s));
  char out[64];
  teaminfotext(t, ti_fullname, out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(28, 'F'));
  // The size passed counts the terminator, so 4 bytes hold three letters and a zero.
  teaminfotext(t, ti_shortname, out, 4);
  EXPECT_STREQ(out, "SHO");
  teaminfotext(t, ti_venue2, out, sizeof out);
  EXPECT_STREQ(out, "Venue");
  // An unknown text number still writes the output. The buffer holds "Venue" at this point, so the
  // empty string shows that it was overwritten.
  teaminfotext(t, 5, out, sizeof out);
  EXPECT_STREQ(out, "");
  setteaminfotext(t, ti_shortname, "LONGERTHANSEVEN");
  teaminfotext(t, ti_shortname, out, sizeof out);
  EXPECT_STREQ(out, "LONGER");  // cut to the field, less the terminator
  EXPECT_EQ(t.b[36], 0);
}

namespace {

// A team record with slots 0 and 5 used by players a and b.
teamrecord teamwith(uint32_t a, uint32_t b) {
  teamrecorddesc s;
  slotworddesc w;
  // A position other than 0 is what marks a slot as used. The 38 slots not set here stay empty.
  w.position = 2;
  w.player = a;
  s.slots[0] = slotword(w);
  w.player = b;
  s.slots[5] = slotword(w);
  return recordfrom<teamrecord>(teamrecordbytes(s));
}

}  // namespace

TEST(Records, RosterRecordsFollowTheSlots) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  teamrecord team = teamwith(3, 1410);
  // With no buffer given, the call reserves a block that the caller must release with DBfree. With
  // a buffer it fills that one and returns it.
  void *block = DBgetrosterrecords(8, &team, nullptr);
  ASSERT_NE(block, nullptr);
  const uint8_t *cells = static_cast<const uint8_t *>(block);
  EXPECT_EQ(recordbytes(cells, cells + 68), f.stock.record(8, 3));
  // Cells are placed by slot number and not packed: slot 5 starts at byte 5 * 68 = 340 although
  // only two slots are used.
  EXPECT_EQ(recordbytes(cells + 5 * 68, cells + 6 * 68), f.stock.record(8, 1410));
  for (int i = 0; i < 40; i++)
    if (i != 0 && i != 5) {
      EXPECT_EQ(recordbytes(cells + 68 * i, cells + 68 * (i + 1)), recordbytes(68, 0)) << i;
    }
  DBfree(&block);

  // Player records of a stock and an extended id; ids past the players and
  // past the stock records give empty cells.
  uint8_t players[40 * 76];  // room for the largest cells
  // The filler differs from zero, so the empty cells checked below must have been cleared by the
  // call.
  memset(players, 0xEE, sizeof players);
  ASSERT_EQ(DBgetrosterrecords(1, &team, players), players);
  EXPECT_EQ(recordbytes(players, players + 40), f.stock.record(1, 3));
  // Player 1410 is extended, so his record comes from key 4 at index 1410 - 1403 = 7. Slot 5 of
  // 40-byte cells starts at byte 200.
  EXPECT_EQ(recordbytes(players + 200, players + 240), f.stock.record(4, 7));
  team = teamwith(1600, uint32_t(f.stock.stockcount));
  ASSERT_EQ(DBgetrosterrecords(9, &team, players), players);
  EXPECT_EQ(recordbytes(players, players + 76), recordbytes(76, 0));
  ASSERT_EQ(DBgetrosterrecords(2, &team, players), players);
  EXPECT_EQ(recordbytes(players, players + 24 * 40), recordbytes(24 * 40, 0));
  for (int32_t type : {0, 7, 10, 11, 19}) EXPECT_EQ(DBgetrosterrecords(type, &team, players), nullptr) << type;

  // Writing back: the used slots, by DBputrecord.
  team = teamwith(3, 9);
  std::vector<uint8_t> stats(40 * 68, 0);
  memset(stats.data(), 0x31, 68);
  memset(stats.data() + 5 * 68, 0x32, 68);
  EXPECT_EQ(DBputrosterrecords(8, &team, stats.data()), DB_OK);
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(1)).chunks[4], 3), recordbytes(68, 0x31));
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(1)).chunks[4], 9), recordbytes(68, 0x32));
  // Type 1 can be read by roster but not written back by it.
  EXPECT_EQ(DBputrosterrecords(1, &team, stats.data()), DB_ERROR);
  std::vector<uint8_t> before = f.tree.database(1);
  DBclose();
  // On a closed database the write answers DB_OK and leaves the file as it was, so the result
  // alone does not prove that anything was stored.
  EXPECT_EQ(DBputrosterrecords(8, &team, stats.data()), DB_OK);
  EXPECT_EQ(f.tree.database(1), before);
}

TEST(Records, SlotBlocksAreRecordsOfKey18) {
  stockfixture f;
  ASSERT_EQ(DBopen(), DB_OK);
  slotblock b;
  ASSERT_EQ(DBgetslotblock(1, &b), &b);
  EXPECT_EQ(bytesof(b), f.stock.record(18, 1));
  // Reading a block past the two that exist still returns the buffer, whereas writing to it below
  // is an error.
  EXPECT_EQ(DBgetslotblock(2, &b), &b);
  EXPECT_EQ(DBgetslotblock(-1, nullptr), nullptr);
  b.setslot(99, 0xCAFEF00D);
  EXPECT_EQ(DBputslotblock(1, &b), DB_OK);
  EXPECT_EQ(dbrecord(parsedbfile(f.tree.database(1)).chunks[11], 1), bytesof(b));
  EXPECT_EQ(DBputslotblock(2, &b), DB_ERROR);
  EXPECT_EQ(DBputslotblock(0, nullptr), DB_ERROR);
}

namespace {

// The three records that DBaddplayer takes together. makeplayer fills them by position, so the
// order of the fields matters.
struct newplayer {
  playerrecord player;
  airecord attributes;
  playerdetail detail;
};

newplayer makeplayer(uint32_t block, uint8_t code, uint8_t jersey) {
  playerdesc p;
  p.id = 0xFFF;  // replaced by the extended id
  p.namecode = 0x456;
  p.block = block;
  p.team = 12;
  p.kind = 3;
  p.first = "New";
  p.last = "Player";
  aidesc a;
  for (int n = 0; n < 40; n++) a.set(n, uint32_t(n + 7));
  detaildesc d;
  d.jersey = jersey;
  d.code = code;
  return {recordfrom<playerrecord>(playerbytes(p)), recordfrom<airecord>(aibytes(a)),
          recordfrom<playerdetail>(detailbytes(d))};
}

}  // namespace

TEST(Records, AddingAndRemovingExtendedPlayers) {
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "league loaded" : "from the file");
    stockfixture f;
    ASSERT_EQ(DBopen(), DB_OK);
    // Extended record 0 is taken; the first free one is record 1.
    std::vector<uint8_t> taken = f.stock.record(4, 0);
    // Byte 4 holds the kind. A value other than 0 marks the record as taken, so the search must
    // pass over it.
    taken[4] = 2;
    ASSERT_EQ(DBputrecord(4, 1403, taken.data()), DB_OK);
    slotblock b1;
    ASSERT_NE(DBgetslotblock(1, &b1), nullptr);
    slotworddesc used;
    used.position = 1;
    used.player = 5;
    b1.setslot(0, slotword(used));
    // Position 0 makes the slot free whatever else it holds. Bit 31 must survive the adding, while
    // flag27 and the value 5 must be cleared.
    b1.setslot(1, 0x80000000u | sw_flag27 | (5u << sw_valueshift));  // empty, with carried bits
    ASSERT_EQ(DBputslotblock(1, &b1), DB_OK);
    if (loaded) {
      ASSERT_EQ(DBloadleague(), DB_OK);
    }
    // Counted after the league is loaded, so its tables do not appear as blocks left behind.
    int32_t blocks = blocksinuse();

    newplayer np = makeplayer(1, 10, 42);
    ASSERT_EQ(DBaddplayer(&np.player, &np.attributes, &np.detail), DB_OK);
    EXPECT_EQ(blocksinuse(), blocks);  // blocks read for the work are freed
    const int e = 1;
    playerrecord stored = np.player;
    stored.setid(1403 + e);
    // The id takes the low 12 bits of the word, and the 20 bits above it must not change.
    EXPECT_EQ(stored.word() & ~0xFFFu, np.player.word() & ~0xFFFu);
    dbparsed common = parsedbfile(f.tree.database(1));
    EXPECT_EQ(dbrecord(common.chunks[0], e), bytesof(stored));
    EXPECT_EQ(dbrecord(common.chunks[1], e), bytesof(np.attributes));
    EXPECT_EQ(dbrecord(common.chunks[2], e), bytesof(np.detail));
    // A new player starts with zeroed statistics. These two chunks are indexed by the full player
    // id, while the three above count from the first extended player.
    EXPECT_EQ(dbrecord(common.chunks[4], 1403 + e), recordbytes(68, 0));
    EXPECT_EQ(dbrecord(common.chunks[5], 1403 + e), recordbytes(76, 0));
    // Block 1 starts at byte 400, after 100 slots of 4 bytes, and the free slot 1 is 4 bytes
    // further on.
    uint32_t w = get32le(common.chunks[11].data.data() + 400 + 4);
    EXPECT_EQ(slotplayer(w), uint32_t(1403 + e));
    EXPECT_EQ(slotposition(w), 3u);
    EXPECT_EQ(w & sw_added, sw_added);
    EXPECT_EQ(slotvalue(w), 0u);
    EXPECT_EQ(w & (sw_flag26 | sw_flag27), 0u);
    EXPECT_EQ(w & sw_flag28, sw_flag28);
    EXPECT_EQ(slotjersey(w), 42u);
    EXPECT_EQ(slothigh(w), 2u);  // carried bits kept
    if (loaded) {
      EXPECT_EQ(bytesof(leaguetables.players[1403 + e]), bytesof(stored));
      EXPECT_EQ(bytesof(leaguetables.airecs[1403 + e]), bytesof(np.attributes));
      EXPECT_EQ(leaguetables.slotblocks[1].slot(1), w);
    }

    // Detail codes 3 and 29 leave bit 28 clear.
    for (uint8_t code : {uint8_t(3), uint8_t(29)}) {
      // The two players take slots 2 and 3 of block 1 in turn, hence the offsets 8 and 12 below.
      newplayer other = makeplayer(1, code, 5);
      ASSERT_EQ(DBaddplayer(&other.player, &other.attributes, &other.detail), DB_OK);
    }
    common = parsedbfile(f.tree.database(1));
    EXPECT_EQ(get32le(common.chunks[11].data.data() + 400 + 8) & sw_flag28, 0u);
    EXPECT_EQ(get32le(common.chunks[11].data.data() + 400 + 12) & sw_flag28, 0u);

    // Removing: the slot keeps bits 14 and 29-31, the record only its id.
    slotblock now;
    ASSERT_NE(DBgetslotblock(1, &now), nullptr);
    // Bit 31 is still set from the start, so the slot must end as 0xA0004000: bits 14, 29 and 31,
    // without bit 28.
    uint32_t before = now.slot(1) | sw_dressed | (1u << 29);
    now.setslot(1, before);
    ASSERT_EQ(DBputslotblock(1, &now), DB_OK);
    // The loaded copy is set too, so that memory and file agree before the removal.
    if (loaded) leaguetables.slotblocks[1] = now;
    EXPECT_EQ(DBremoveplayer(1403 + e, 1), DB_OK);
    common = parsedbfile(f.tree.database(1));
    EXPECT_EQ(get32le(common.chunks[11].data.data() + 400 + 4), before & (sw_dressed | 0xE0000000u));
    playerrecord freed{};
    freed.setid(1403 + e);
    EXPECT_EQ(dbrecord(common.chunks[0], e), bytesof(freed));
    if (loaded) {
      EXPECT_EQ(leaguetables.players[1403 + e].kind(), 0);
    }
    // Ids 1402 and 1503 lie just outside the extended range 1403 to 1502 on either side.
    EXPECT_EQ(DBremoveplayer(1402, 1), DB_ERROR);
    EXPECT_EQ(DBremoveplayer(1503, 1), DB_ERROR);
    // A full block answers 4 and writes nothing.
    slotblock full;
    ASSERT_NE(DBgetslotblock(0, &full), nullptr);
    for (int i = 0; i < 100; i++) full.setslot(i, slotword(used));
    ASSERT_EQ(DBputslotblock(0, &full), DB_OK);
    if (loaded) leaguetables.slotblocks[0] = full;
    // Extended records are still free here and only the block is full. The unchanged file shows
    // that the player's records are not written before a slot has been found.
    std::vector<uint8_t> file = f.tree.database(1);
    newplayer zero = makeplayer(0, 10, 1);
    EXPECT_EQ(DBaddplayer(&zero.player, &zero.attributes, &zero.detail), DB_FULL);
    EXPECT_EQ(f.tree.database(1), file);
    EXPECT_EQ(DBaddplayer(nullptr, &zero.attributes, &zero.detail), DB_ERROR);
  }
}
