// Roster tools: the team import from the CD, the player assignment, the slot
// block rebuild, the roster sort and the figure derivations.
#include "data/dbroster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "engine/gamemem.h"
#include "mem.h"
#include "recordwriter.h"
#include "stockfixture.h"

namespace {

std::vector<uint8_t> bytesat(const void *p, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + size);
}

teamrecord team(const teamrecorddesc &s) {
  teamrecord t;
  recordbytes b = teamrecordbytes(s);
  memcpy(&t, b.data(), sizeof t);
  return t;
}

// The common file with one chunk changed or added; changes add up.
void changecommon(stockfixture &f, uint32_t key, const std::function<void(dbchunkplan &)> &change) {
  dbfileplan &common = f.stock.common;
  bool found = false;
  for (dbchunkplan &c : common.chunks)
    if (c.key == key) {
      change(c);
      found = true;
    }
  if (!found) {
    dbchunkplan c = dbchunk(key, 1, 7);
    change(c);
    common.chunks.push_back(c);
  }
  f.tree.database(1, common);
}

void installcd(stockfixture &f, const dbfileplan &plan) {
  f.tree.file("DB", dbfilename(1), builddbfile(plan), true);
}

// The match settings record is program-wide: each test leaves it cleared.
struct settingsguard {
  settingsguard() { DBsettings = {}; }
  ~settingsguard() { DBsettings = {}; }
};

// The database as the import must leave it.
struct dbsnapshot {
  DBheader *headers;
  int32_t filecount;
  DBchunk *chunks0, *chunks1;
  uint8_t cdflag, currentfile;
  std::vector<uint8_t> headerbytes, directory1;
  static dbsnapshot take() {
    return dbsnapshot{db.headers, db.filecount, db.chunks0, db.chunks1, db.cdflag, db.currentfile,
                      bytesat(db.headers, 4800), bytesat(db.chunks1, 512)};
  }
  void expectsame() const {
    EXPECT_EQ(db.headers, headers);
    EXPECT_EQ(db.filecount, filecount);
    EXPECT_EQ(db.chunks0, chunks0);
    EXPECT_EQ(db.chunks1, chunks1);
    EXPECT_EQ(db.cdflag, cdflag);
    EXPECT_EQ(db.currentfile, currentfile);
    EXPECT_EQ(bytesat(db.headers, 4800), headerbytes);
    EXPECT_EQ(bytesat(db.chunks1, 512), directory1);
  }
};

}  // namespace

// ---- import ---------------------------------------------------------------------------

TEST(RosterImport, TeamsComeFromTheCdWithRecords49And50Kept) {
  struct row {
    const char *what;
    uint32_t key, count;
  };
  for (const row &r : {row{"key 7, 51 records", 7, 51}, row{"key 20, 49 records", 20, 49},
                       row{"key 7, 50 records", 7, 50}}) {
    SCOPED_TRACE(r.what);
    settingsguard settings;
    stockfixture f;
    // The common file carries a league record, so its counters are cleared.
    changecommon(f, 12, [](dbchunkplan &c) { c = dbchunk(12, 1, 5); });
    dbfileplan cd = stockcdcommon(f.stock, r.key, r.count, 3);
    installcd(f, cd);
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBloadleague(), DB_OK);
    DBleaguetables &t = leaguetables;
    ASSERT_NE(t.league, nullptr);
    put16le(DBsettings.b + 40, 0x1234);
    std::vector<uint8_t> before = bytesat(t.teams, 13056);
    dbsnapshot snap = dbsnapshot::take();
    int32_t blocks = blocksinuse();

    EXPECT_EQ(DBimportteams(int32_t(r.key)), DB_OK);
    snap.expectsame();
    EXPECT_EQ(blocksinuse(), blocks);
    std::vector<uint8_t> after = bytesat(t.teams, 13056);
    const std::vector<uint8_t> &imported = cd.chunks[1].data;
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 49 * 256, imported.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 49 * 256, after.end(), before.begin() + 49 * 256));
    EXPECT_EQ(bytesat(t.leaguetable, 8192), std::vector<uint8_t>(8192, 0));
    EXPECT_EQ(get16le(t.league + 8453), 0);
    EXPECT_EQ(get16le(t.league + 8455), 0);
    EXPECT_EQ(get16le(DBsettings.b + 40), 0x1234);  // a league record is loaded: the settings stay
    // The file on disk is not written by the import.
    EXPECT_EQ(f.chunkinfile(1, 7), f.stock.chunk(7).data);
  }
}

TEST(RosterImport, WithoutALeagueRecordTheSettingsCountersAreCleared) {
  settingsguard settings;
  stockfixture f;
  installcd(f, stockcdcommon(f.stock, 7, 51, 4));
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  ASSERT_EQ(leaguetables.league, nullptr);
  memset(DBsettings.b, 0xAB, sizeof DBsettings.b);
  EXPECT_EQ(DBimportteams(7), DB_OK);
  for (int i = 0; i < 44; i++) EXPECT_EQ(DBsettings.b[i], i >= 40 ? 0 : 0xAB) << "byte " << i;
}

TEST(RosterImport, BadCdFilesAreRefusedAndChangeNothing) {
  struct row {
    const char *what;
    int32_t key;
    std::function<void(dbfileplan &)> damage;  // on a good file of 51 records of key 7
  };
  auto teams = [](dbfileplan &p) -> dbchunkplan & { return p.chunks[1]; };
  const row rows[] = {
      {"no CD file", 7, nullptr},
      {"key 20 absent", 20, [](dbfileplan &) {}},
      {"48 records", 7, [&](dbfileplan &p) { teams(p).count = 48; teams(p).data.resize(48 * 256); }},
      {"52 records", 7, [&](dbfileplan &p) { teams(p).count = 52; teams(p).data.resize(52 * 256); }},
      {"count beyond the bytes", 7, [&](dbfileplan &p) { teams(p).data.resize(50 * 256); }},
      {"bytes beyond the count", 7, [&](dbfileplan &p) { teams(p).data.resize(51 * 256 + 10); }},
      {"records of another size", 7, [&](dbfileplan &p) { teams(p).recordsizefield = 255; }},
      {"chunk past the file's end", 7, [&](dbfileplan &p) { teams(p).sizefield = 1 << 20; }},
      {"offset past the file's end", 7, [&](dbfileplan &p) { teams(p).offsetfield = 0x7FFFFFF0; }},
      {"chunk count past the directory", 7, [](dbfileplan &p) { p.chunkcountfield = 17; }},
      {"a cut header", 7, [](dbfileplan &) {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    settingsguard settings;
    stockfixture f;
    changecommon(f, 12, [](dbchunkplan &c) { c = dbchunk(12, 1, 5); });
    if (r.damage) {
      dbfileplan cd = stockcdcommon(f.stock, 7, 51, 3);
      r.damage(cd);
      std::vector<uint8_t> bytes = builddbfile(cd);
      if (std::string(r.what) == "a cut header") bytes.resize(30);
      f.tree.file("DB", dbfilename(1), bytes, true);
    }
    ASSERT_EQ(DBopen(), DB_OK);
    ASSERT_EQ(DBloadleague(), DB_OK);
    DBleaguetables &t = leaguetables;
    std::vector<uint8_t> teamsbefore = bytesat(t.teams, 13056);
    std::vector<uint8_t> tablebefore = bytesat(t.leaguetable, 8192);
    std::vector<uint8_t> leaguebefore = bytesat(t.league, 8457);
    dbsnapshot snap = dbsnapshot::take();
    int32_t blocks = blocksinuse();
    EXPECT_EQ(DBimportteams(r.key), DB_ERROR);
    snap.expectsame();
    EXPECT_EQ(blocksinuse(), blocks);
    EXPECT_EQ(bytesat(t.teams, 13056), teamsbefore);
    EXPECT_EQ(bytesat(t.leaguetable, 8192), tablebefore);
    EXPECT_EQ(bytesat(t.league, 8457), leaguebefore);
  }
}

TEST(RosterImport, OtherKeysAClosedDatabaseOrNoTeamTableAreRefused) {
  settingsguard settings;
  stockfixture f;
  installcd(f, stockcdcommon(f.stock, 7, 51, 3));
  EXPECT_EQ(DBimportteams(7), DB_ERROR);  // closed
  ASSERT_EQ(DBopen(), DB_OK);
  EXPECT_EQ(DBimportteams(7), DB_ERROR);  // no league loaded
  ASSERT_EQ(DBloadleague(), DB_OK);
  for (int32_t key : {0, 6, 8, 19, 21, -1}) EXPECT_EQ(DBimportteams(key), DB_ERROR) << key;
  EXPECT_EQ(DBimportteams(7), DB_OK);
}

// ---- player assignment and slot blocks --------------------------------------------------

TEST(RosterTools, PlayersTakeTheTeamThatListsThem) {
  stockfixture f(stockdbdesc{4, 20, 200, 2});
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  // Player 0 carries bits 24 and 25 and a wrong team; team 27 and team 49
  // (left out) name players 150 and 151; team 31 names 152 and the extended
  // player 1410; team 2 names an id beyond the stock records.
  t.players[0].setword((t.players[0].word() & 0x00FFFFFF) | 3u << 24 | 17u << 26);
  slotworddesc w;
  w.position = 1;
  w.player = 150;
  t.teams[27].setslot(0, slotword(w));
  w.player = 151;
  t.teams[49].setslot(0, slotword(w));
  w.player = 152;
  t.teams[31].setslot(3, slotword(w));
  w.player = 1410;
  t.teams[31].setslot(4, slotword(w));
  w.player = 1300;
  t.teams[2].setslot(30, slotword(w));
  w.player = 153;
  w.position = 0;  // an empty slot names nobody
  t.teams[31].setslot(5, slotword(w));
  std::vector<uint32_t> words(1503);
  for (int i = 0; i < 1503; i++) words[size_t(i)] = loadedid(uint32_t(i), t.playercount) ? t.players[i].word() : 0;

  EXPECT_EQ(DBassignplayers(), DB_OK);
  auto expectteam = [&](uint32_t id, uint32_t team) {
    EXPECT_EQ(t.players[id].word() >> 26, team) << "player " << id;
    EXPECT_EQ(t.players[id].word() & 0x03FFFFFF, words[id] & 0x03FFFFFF) << "player " << id;
  };
  expectteam(0, 0);
  EXPECT_EQ((t.players[0].word() >> 24) & 3, 3u);
  for (int32_t team = 0; team < 4; team++)
    for (int32_t slot : {0, 5, 17, 37, 38}) expectteam(uint32_t(f.stock.playerid(team, slot)), uint32_t(team));
  expectteam(150, words[150] >> 26);
  expectteam(151, words[151] >> 26);
  expectteam(152, 31);
  expectteam(1410, 31);
  expectteam(153, words[153] >> 26);

  DBunloadleague();
  EXPECT_EQ(DBassignplayers(), DB_ERROR);
}

TEST(RosterTools, SlotBlocksAreRebuiltFromTheirPlayersBit25) {
  stockfixture f(stockdbdesc{4, 20, 120, 3});
  // Extended player 1403 + 5: a defenceman of block 1 with his jersey in key 6.
  changecommon(f, 6, [](dbchunkplan &c) { c.data[5 * 48 + 45] = 0x80 | 77; });
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  t.players[1408].setkind(4);
  t.players[1408].setword(t.players[1408].word() | 1u << 25);
  t.players[7].setkind(0);  // a free record gets no slot
  t.players[9].b[4] = 6;    // nor does a record of no player's kind
  memset(t.slotblocks, 0xEE, 800);

  EXPECT_EQ(DBrebuildslots(), DB_OK);
  std::array<std::vector<uint32_t>, 2> expected;
  for (uint32_t id = 0; id < 120; id++) {
    if (id == 7 || id == 9) continue;
    playerrecord p = t.players[id];
    uint32_t jersey = 1 + id % 99;  // the stock details' jersey numbers
    expected[p.slotblock()].push_back(id | uint32_t(p.kind()) << 11 | 1u << 18 | jersey << 19);
  }
  expected[1].push_back(1408u | 4u << 11 | 1u << 18 | 77u << 19);
  for (int b = 0; b < 2; b++) {
    SCOPED_TRACE(b);
    ASSERT_LE(expected[size_t(b)].size(), 100u);
    for (int i = 0; i < 100; i++) {
      uint32_t want = size_t(i) < expected[size_t(b)].size() ? expected[size_t(b)][size_t(i)] : 0;
      EXPECT_EQ(t.slotblocks[b].slot(i), want) << "slot " << i;
    }
  }
  // Exactly the players with bit 25 are in block 1.
  for (int i = 0; i < 100; i++) {
    uint32_t w = t.slotblocks[1].slot(i);
    if (slotposition(w) != 0) {
      EXPECT_EQ(t.players[slotplayer(w)].slotblock(), 1u);
    }
  }
}

TEST(RosterTools, AFullSlotBlockTakesTheFirstHundredAndSaysSo) {
  stockfixture f(stockdbdesc{4, 20, 300, 3});
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  // 150 odd ids of block 1, 150 even of block 0: the first 100 of each.
  EXPECT_EQ(DBrebuildslots(), DB_FULL);
  for (int b = 0; b < 2; b++)
    for (int i = 0; i < 100; i++) EXPECT_EQ(slotplayer(t.slotblocks[b].slot(i)), uint32_t(2 * i + b));
  DBunloadleague();
  EXPECT_EQ(DBrebuildslots(), DB_ERROR);
}

// ---- roster sort -----------------------------------------------------------------------

TEST(RosterTools, SortingPutsUsedSkatersByLastNameThenGoalies) {
  stockfixture f(stockdbdesc{2, 20, 100, 4});
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  auto name = [&](uint32_t id, const char *last) {
    memset(t.players[id].b + 24, 0, 16);
    memcpy(t.players[id].b + 24, last, strlen(last));
  };
  name(50, "Smith");
  name(51, "Adams");
  name(52, "adams");  // byte-wise: after every capital
  name(53, "Smit");
  name(54, "Keeper");  // a goalie listed in a skater slot
  name(55, "Zed");
  name(56, "Brown");
  name(57, "Smith");  // the same name: stays in slot order
  teamrecorddesc s;
  auto put = [&](int slot, uint32_t id, uint32_t position) {
    slotworddesc w;
    w.player = id;
    w.position = position;
    w.jersey = id & 0x7F;
    s.slots[size_t(slot)] = slotword(w);
  };
  put(1, 50, 1);
  put(2, 54, 5);
  put(3, 51, 2);
  put(6, 57, 4);
  put(9, 52, 3);
  put(20, 53, 1);
  put(38, 55, 5);
  put(39, 56, 5);
  teamline(s, 12) = 3;   // Adams
  teamline(s, 13) = 9;   // adams
  teamline(s, 14) = 20;  // Smit
  teamline(s, 64) = 39;  // Brown
  teamline(s, 65) = 38;  // Zed
  teamline(s, 20) = 37;  // an empty slot: follows it too
  teamline(s, 21) = 45;  // out of range: left as it is
  teamrecord r = team(s);
  teamrecord before = r;

  EXPECT_EQ(DBsortroster(&r), DB_OK);
  std::vector<uint32_t> order;
  for (int i = 0; i < 40; i++) order.push_back(slotposition(r.slot(i)) ? slotplayer(r.slot(i)) : 0);
  std::vector<uint32_t> want(40, 0);
  want[0] = 51;  // Adams
  want[1] = 53;  // Smit
  want[2] = 50;  // Smith
  want[3] = 57;  // Smith, later in slot order
  want[4] = 52;  // adams
  want[5] = 54;  // the goalie after the skaters
  want[37] = 56;  // Brown
  want[38] = 55;  // Zed
  EXPECT_EQ(order, want);
  // The words move whole, and every place names the player it named.
  EXPECT_EQ(r.slot(0), before.slot(3));
  EXPECT_EQ(r.line(0), 0);
  EXPECT_EQ(r.line(1), 4);
  EXPECT_EQ(r.line(2), 1);
  EXPECT_EQ(r.line(52), 37);
  EXPECT_EQ(r.line(53), 38);
  EXPECT_EQ(slotposition(r.slot(r.line(8))), 0u);
  EXPECT_EQ(r.line(9), 45);
  EXPECT_EQ(r.line(3), 255);
  EXPECT_EQ(DBsortroster(nullptr), DB_ERROR);

  // Without a loaded player table the names are read from the file.
  DBunloadleague();
  teamrecorddesc stock;
  slotworddesc w;
  w.position = 1;
  w.player = 3;  // "Last3"
  stock.slots[0] = slotword(w);
  w.player = 10;  // "Last10" sorts first
  stock.slots[1] = slotword(w);
  teamrecord s2 = team(stock);
  EXPECT_EQ(DBsortroster(&s2), DB_OK);
  EXPECT_EQ(slotplayer(s2.slot(0)), 10u);
  EXPECT_EQ(slotplayer(s2.slot(1)), 3u);
}

// ---- scaling and figures ----------------------------------------------------------------

TEST(RosterTools, ScalingMapsTheRawRangeTo10Through46) {
  stockfixture f(stockdbdesc{4, 20, 0, 5});
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  ASSERT_EQ(t.league, nullptr);
  // Category c of team id: 100 + 10 id + c; teams 27 and 28 far outside,
  // team 49 and 50 only counted with the flag.
  auto setraw = [&] {
    for (int id = 0; id < 51; id++)
      for (int c = 0; c < 5; c++) t.teams[id].setrawrating(c, uint16_t(100 + 10 * id + c));
    for (int c = 0; c < 5; c++) {
      t.teams[27].setrawrating(c, 0);
      t.teams[28].setrawrating(c, 60000);
    }
  };
  auto scaled = [](int64_t raw, int64_t low, int64_t high) {
    int64_t range = high == low ? 1 : high - low;
    int64_t v = ((raw - low) * 36 + range / 2) / range + 10;
    return v < 10 ? 10 : v > 46 ? 46 : v;
  };
  for (int32_t all : {0, 1}) {
    SCOPED_TRACE(all);
    setraw();
    t.teams[50].setrating(0, 99);
    EXPECT_EQ(DBscaleteams(all), DB_OK);
    int last = all ? 50 : 48;
    for (int id = 0; id <= last; id++)
      for (int c = 0; c < 5; c++) {
        int64_t raw = t.teams[id].rawrating(c);
        EXPECT_EQ(t.teams[id].rating(c), scaled(raw, 100 + c, 100 + 10 * last + c)) << id << " " << c;
      }
    EXPECT_EQ(t.teams[27].rating(2), 10);
    EXPECT_EQ(t.teams[28].rating(2), 46);
    EXPECT_EQ(t.teams[0].rating(0), 10);
    EXPECT_EQ(t.teams[last].rating(4), 46);
    if (!all) {
      EXPECT_EQ(t.teams[50].rating(0), 99);  // not in the set
    }
  }
  // The overall weights the categories 0.22, 0.22, 0.19, 0.22, 0.15.
  for (int id = 0; id < 51; id++)
    for (int c = 0; c < 5; c++) t.teams[id].setrawrating(c, 0);
  t.teams[1].setrawrating(0, 100);  // team 1: 46 in category 0, 10 elsewhere
  t.teams[2].setrawrating(4, 100);  // team 2: 46 in category 4
  ASSERT_EQ(DBscaleteams(0), DB_OK);
  EXPECT_EQ(t.teams[0].overall(), 10);
  EXPECT_EQ(t.teams[1].overall(), (22 * 46 + 78 * 10 + 50) / 100);
  EXPECT_EQ(t.teams[2].overall(), (15 * 46 + 85 * 10 + 50) / 100);
  EXPECT_EQ(t.teams[1].rating(0), 46);
  EXPECT_EQ(t.teams[1].rating(1), 10);  // all equal: high - low taken as 1
}

TEST(RosterTools, ScalingWithALeagueTakesItsTeamList) {
  stockfixture f(stockdbdesc{4, 20, 0, 5});
  changecommon(f, 12, [](dbchunkplan &c) {
    c.data.assign(8457, 0);
    c.data[20] = 4;
    const uint8_t list[] = {3, 27, 10, 20, 40};  // only the first four count
    memcpy(c.data.data() + 27, list, sizeof list);
  });
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  DBleaguetables &t = leaguetables;
  ASSERT_NE(t.league, nullptr);
  for (int id = 0; id < 51; id++) {
    t.teams[id].setrating(0, 0xCC);
    t.teams[id].setrawrating(0, uint16_t(id));
  }
  t.teams[27].setrawrating(0, 1000);
  ASSERT_EQ(DBscaleteams(1), DB_OK);
  EXPECT_EQ(t.teams[3].rating(0), 10);
  EXPECT_EQ(t.teams[10].rating(0), ((10 - 3) * 36 + 8) / 17 + 10);
  EXPECT_EQ(t.teams[20].rating(0), 46);
  EXPECT_EQ(t.teams[27].rating(0), 46);  // clamped, not wrapped
  for (int id : {0, 4, 28, 40, 50}) EXPECT_EQ(t.teams[id].rating(0), 0xCC) << id;
}

TEST(RosterTools, FiguresComeFromStatisticsAndAttributes) {
  stockfixture f(stockdbdesc{4, 20, 0, 6});
  // Team 0: skaters 0..17 (slots 0..17), goalies 18 and 19 (slots 37, 38).
  dbfileplan base = f.stock.base;
  for (dbchunkplan &c : base.chunks)
    if (c.key == 2)
      for (int id = 0; id < 20; id++) {
        aidesc a;
        a.set(0, 1);
        a.set(1, 1);
        a.set(2, 1);
        a.set(3, 2);
        a.set(4, 2);
        a.set(5, 2);
        recordbytes b = aibytes(a);
        memcpy(c.data.data() + 24 * id, b.data(), 24);
      }
  f.tree.database(0, base);
  changecommon(f, 8, [](dbchunkplan &c) {
    c.data.assign(size_t(1503) * 68, 0);
    for (int id = 0; id < 18; id++) {
      c.data[size_t(68 * id + 10)] = uint8_t(id + 1);  // skater field 3
      c.data[size_t(68 * id + 14)] = 10;               // skater field 5
    }
    // Goalie 18: 10 games, 100 at byte 6; goalie 19: 5 games, 50.
    c.data[68 * 18 + 2] = 10;
    c.data[68 * 18 + 6] = 100;
    c.data[68 * 19 + 2] = 5;
    c.data[68 * 19 + 6] = 50;
  });
  std::array<uint16_t, 14> regular{}, playoff{};
  regular[4] = 31;
  regular[5] = 27;
  playoff[4] = 8;
  playoff[5] = 9;
  changecommon(f, 10, [&](dbchunkplan &c) {
    recordbytes b = teamstatbytes(regular, playoff);
    memcpy(c.data.data(), b.data(), 56);
  });
  ASSERT_EQ(DBopen(), DB_OK);
  ASSERT_EQ(DBloadleague(), DB_OK);
  teamrecord r = leaguetables.teams[0];

  EXPECT_EQ(DBteamfigures(&r, 0), DB_OK);
  // Field 3 sorted 18..1: 3 x (18+..+14) + 2 x (13+..+9) + (8+..+1).
  EXPECT_EQ(r.rawrating(0), 3 * 80 + 2 * 55 + 36);
  EXPECT_EQ(r.rawrating(1), 3 * 50 + 2 * 50 + 8 * 10);
  // Attribute sums 3 and 6: weights 3, 2 and 3 for the ranks from 10 on.
  EXPECT_EQ(r.rawrating(2), 3 * 15 + 2 * 15 + 3 * 24);
  EXPECT_EQ(r.rawrating(4), 2 * (3 * 15 + 2 * 15 + 3 * 24));
  // Goalie 18 saves best (900 x 10): (2 x 10 x 900 + 5 x 950) / 25.
  EXPECT_EQ(r.rawrating(3), (2 * 10 * 900 + 5 * 950) / 25);
  int32_t sum = 0;
  for (int c = 0; c < 5; c++) sum += r.rawrating(c);
  EXPECT_EQ(r.rawoverall(), sum / 5);
  EXPECT_EQ(get16le(r.b + 92), 31);
  EXPECT_EQ(get16le(r.b + 94), 27);
  // The playoff phase of a loaded league takes the playoff half.
  DBunloadleague();
  ASSERT_EQ(DBloadleague(), DB_OK);
  leaguetables.league = static_cast<uint8_t *>(reservegamemem("league", 8457, defaultmemtype));
  memset(leaguetables.league, 0, 8457);
  put16le(leaguetables.league + 12, 1u << 4);
  EXPECT_EQ(DBteamfigures(&r, 0), DB_OK);
  EXPECT_EQ(get16le(r.b + 92), 8);
  EXPECT_EQ(get16le(r.b + 94), 9);

  // Teams 27 and above take the fixed table, whose overall is the mean.
  for (int32_t id = 27; id < 51; id++) {
    teamrecord x = leaguetables.teams[0];
    EXPECT_EQ(DBteamfigures(&x, id), DB_OK);
    const auto &row = fixedteamfigures[size_t(id - 27)];
    int32_t total = 0;
    for (int c = 0; c < 5; c++) {
      EXPECT_EQ(x.rawrating(c), row[size_t(c)]);
      total += row[size_t(c)];
    }
    EXPECT_EQ(x.rawoverall(), row[5]);
    EXPECT_EQ(row[5], total / 5) << id;
  }
  EXPECT_EQ(DBteamfigures(&r, 51), DB_ERROR);
  EXPECT_EQ(DBteamfigures(&r, -1), DB_ERROR);
  EXPECT_EQ(DBteamfigures(nullptr, 0), DB_ERROR);
  DBclose();
  EXPECT_EQ(DBteamfigures(&r, 0), DB_ERROR);
}

TEST(RosterTools, SortOrdersOfTheFigures) {
  auto stat = [](std::initializer_list<std::pair<int, uint16_t>> fields) {
    std::vector<uint8_t> s(68, 0);
    for (auto [at, v] : fields) put16le(s.data() + at, v);
    return s;
  };
  std::vector<uint8_t> a = stat({{10, 5}, {14, 1}, {2, 10}, {6, 900}});
  std::vector<uint8_t> b = stat({{10, 4}, {14, 2}, {2, 3}, {6, 100}});
  EXPECT_TRUE(statbyfield3(a.data(), b.data()));
  EXPECT_FALSE(statbyfield3(b.data(), a.data()));
  EXPECT_TRUE(statbyfield5(b.data(), a.data()));
  EXPECT_EQ(savefigure(a.data()), 100 * 10);
  EXPECT_EQ(savefigure(b.data()), 900 * 3);
  EXPECT_TRUE(statbysave(b.data(), a.data()));
  // Above 1,000 the figure goes below zero rather than wrapping.
  std::vector<uint8_t> c = stat({{2, 2}, {6, 1500}});
  EXPECT_EQ(savefigure(c.data()), -1000);
  EXPECT_FALSE(statbysave(c.data(), stat({}).data()));
  airecord r{};
  airecordset(r, 0, 63);
  airecordset(r, 1, 2);
  airecordset(r, 2, 3);
  EXPECT_EQ(attributesum(r, {0, 1, 2}), 68u);
}
