// The match data build and the match statistics area: the block's fields
// from the settings or the league, texts and side marks, player lines, the
// status adjustment, the option rules, the controller table; clearing the
// statistics before play.
#include "data/gamebuild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/gamestats.h"
#include "data/league.h"
#include "data/stats.h"
#include "data/texthelp.h"
#include "gamedatareader.h"
#include "leaguewriter.h"

namespace {

// The tables a build reads, held in memory for a test; the program's tables,
// settings and configuration are put back afterwards.
struct buildtables {
  // Ids run 0 to 50 for teams and 0 to 1502 for players. The league tables hold raw pointers into
  // these vectors, so none of them may be resized while the fixture lives.
  std::vector<teaminfo> infos = std::vector<teaminfo>(51);
  std::vector<teamrecord> teams = std::vector<teamrecord>(51);
  std::vector<playerrecord> players = std::vector<playerrecord>(1503);
  std::vector<airecord> airecs = std::vector<airecord>(1503);
  statusblock status{};
  // These initialisers run before the constructor body, so the copies are taken before it
  // overwrites the globals. Moving the copying below the first assignment would save the test's
  // values instead.
  DBleaguetables savedtables = leaguetables;
  DBsettingsrecord savedsettings = DBsettings;
  configrecord savedconfig = config;
  uint32_t savedrand = getcrand();

  buildtables() {
    for (int id = 0; id < 51; id++) {
      memset(infos[size_t(id)].b, 0, 112);
      setteaminfotext(infos[size_t(id)], 0, ("Club " + std::to_string(id)).c_str());
      setteaminfotext(infos[size_t(id)], 1, ("cl" + std::to_string(id)).c_str());
      setteaminfotext(infos[size_t(id)], 2, ("third " + std::to_string(id)).c_str());
      setteaminfotext(infos[size_t(id)], 3, ("arena " + std::to_string(id)).c_str());
      setteaminfotext(infos[size_t(id)], 4, ("town " + std::to_string(id)).c_str());
      memset(teams[size_t(id)].b, 0, 256);
    }
    for (int id = 0; id < 1503; id++) {
      memset(players[size_t(id)].b, 0, 40);
      players[size_t(id)].setid(uint32_t(id));
      // The literal is split after the escape because "b" and "e" are hex digits and would be read
      // as part of it. The copies stop at 15 bytes, which leaves a zero terminator in each 16-byte
      // name field of the cleared record.
      std::string first = "anna" + std::to_string(id), last = "\xF6" "berg" + std::to_string(id);
      memcpy(players[size_t(id)].b + 8, first.c_str(), std::min<size_t>(first.size(), 15));
      memcpy(players[size_t(id)].b + 24, last.c_str(), std::min<size_t>(last.size(), 15));
      for (int w = 0; w < 24; w += 4) airecs[size_t(id)].setword(w, 0);
      // Each attribute starts at 20, so a test can tell a raised value (30) from a halved one
      // (10).
      for (int n = 0; n < aiindices; n++) airecordset(airecs[size_t(id)], n, 20);
    }
    memset(status.b, 0, sizeof status.b);
    leaguetables.teaminfos = infos.data();
    leaguetables.teaminfocount = 51;
    leaguetables.teams = teams.data();
    leaguetables.players = players.data();
    leaguetables.playercount = 1503;
    leaguetables.airecs = airecs.data();
    leaguetables.aicount = 1503;
    leaguetables.status = &status;
    // With no league loaded the build takes its teams and options from the settings. A test that
    // wants a league creates a loadedleague after this fixture.
    leaguetables.league = nullptr;
    memset(DBsettings.b, 0, sizeof DBsettings.b);
    config.currentmode = 0;
    config.language = 0;
    // A fixed seed makes whatever the build draws from the generator repeatable; the destructor
    // puts the earlier state back.
    setcrand(5);
  }
  ~buildtables() {
    // This runs before the vectors are destroyed, so the global tables stop pointing at them while
    // the memory is still valid.
    leaguetables = savedtables;
    DBsettings = savedsettings;
    config = savedconfig;
    setcrand(savedrand);
  }
  // Team `id` with `count` dressed players in slots 0.., player ids from `first`.
  void dress(int id, int count, int first) {
    teamrecord &t = teams[size_t(id)];
    t.setused(true);
    for (int s = 0; s < 40; s++) t.setslot(s, 0);
    for (int s = 0; s < count; s++) {
      // The slot word holds the player id in bits 0-10, a code in bits 11-13 (1 for slots 0-17, 5
      // from slot 18 on) and the dressed flag in bit 14. Slot 18 with first 100 gives 118 | 5 <<
      // 11 | 1 << 14. An id above 2047 would spill into the code.
      uint32_t w = uint32_t(first + s) | (uint32_t(s < 18 ? 1 : 5) << 11) | (1u << 14);
      t.setslot(s, w);
    }
    // The 60 line positions start at byte 12 of the record. 255 names no slot, so a test sees a
    // line number just where it sets a position itself.
    for (int p = 0; p < 60; p++) t.b[12 + p] = 255;
  }
  void settings(int home, int away) {
    DBsettings.b[ds_home] = uint8_t(home);
    DBsettings.b[ds_away] = uint8_t(away);
  }
};

std::vector<uint8_t> build() {
  // The block is prefilled with 0xEE so that bytes the build leaves alone can be told from bytes
  // it sets to zero.
  std::vector<uint8_t> block(gamedatasize, 0xEE);
  EXPECT_EQ(DBbuildgamedata(block.data()), block.data());
  return block;
}

TEST(GameBuild, AnExhibitionFillsTheBlockAtItsOffsets) {
  buildtables t;
  t.dress(10, 20, 100);
  t.dress(12, 20, 200);
  t.teams[10].setteamword(0x11223344);
  t.teams[10].setstrategyword(0xFFFFFFFF);
  t.teams[12].setteamword(0x55667788);
  t.teams[12].setstrategyword(0x12345678);
  t.settings(10, 12);
  // Bits 14-15 must not both be zero here, or the build would clear several other option bits.
  put32le(DBsettings.b + ds_options, 0x0000C000);
  put32le(DBsettings.b + ds_setup, 0x000000C3);
  DBsettings.b[ds_onematch] = 9;
  std::vector<uint8_t> b = build();
  EXPECT_EQ(gdshort(b, 4), 519);
  EXPECT_EQ(b[55], 0);
  EXPECT_EQ(b[56], 0);
  EXPECT_EQ(b[57], 9);
  // The value 9 moves into the block and is then zeroed in the settings, so it applies to one
  // build.
  EXPECT_EQ(DBsettings.b[ds_onematch], 0);
  EXPECT_EQ(b[58], 10);
  EXPECT_EQ(b[59], 10);
  EXPECT_EQ(b[60], 12);
  EXPECT_EQ(b[63], 10);
  // The two sides have the same layout, 1544 bytes apart: home starts at 63 and away at 1607.
  // Adding 1544 to a home offset gives the away field.
  EXPECT_EQ(b[63 + 1544], 12);
  // The gaps give the field sizes, terminator included: 28 bytes for the first text, 7 for the
  // second, 21 for the third and 34 for the fourth. The build also turns the texts to capitals.
  const int textat[5] = {65, 93, 100, 121, 155};
  const char *hometexts[5] = {"CLUB 10", "CL10", "THIRD 10", "ARENA 10", "TOWN 10"};
  for (int n = 0; n < 5; n++) {
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[size_t(textat[n])])), hometexts[n]);
    EXPECT_EQ(gdsidetext(b, 0, n), hometexts[n]);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[65 + 1544])), "CLUB 12");
  EXPECT_EQ(gdword(b, 1595), 0x11223344u);
  // The mask keeps bits 0-11 and 24-29 of the strategy word, so 0x12345678 on the away side
  // arrives as 0x12000678.
  EXPECT_EQ(gdword(b, 1599), 0xFFFFFFFFu & 0x3F000FFFu);
  EXPECT_EQ(gdword(b, 1595 + 1544), 0x55667788u);
  EXPECT_EQ(gdword(b, 1599 + 1544), 0x12345678u & 0x3F000FFFu);
  EXPECT_EQ(b[1603] & 15, 0);
  // The players' lines follow the slots.
  EXPECT_EQ(get32le(&b[235]) & 0xFFF, 100u);
  // Player lines are 68 bytes each, and twenty of them from 235 end at 1595, exactly where the
  // team word begins. A twenty-first line would overwrite it.
  EXPECT_EQ(get32le(&b[235 + 68 * 19]) & 0xFFF, 119u);
  EXPECT_EQ(get32le(&b[235 + 1544 + 68 * 5]) & 0xFFF, 205u);
  EXPECT_EQ(gdword(b, 3151) & 0xC000, 0xC000u);
  EXPECT_EQ(b[3183], 1);
  EXPECT_EQ(gdshort(b, 53), 0);
  EXPECT_NE(gdshort(b, 51), 0);
  // Everything past the set-up is the caller's.
  EXPECT_EQ(b[3203], 0xEE);
}

TEST(GameBuild, ATeamMeetingItselfIsMarkedByLanguage) {
  const char *home[5] = {"(H)", "(H)", "(H)", "(K)", "(D)"};
  const char *away[5] = {"(R)", "(B)", "(G)", "(V)", "(E)"};
  for (int language = 0; language < 6; language++) {
    // The fixture is made anew for each language, because its destructor restores the
    // configuration that the next line changes.
    buildtables t;
    config.language = language;
    // Six letters and the terminator fill the 7-byte field, so three letters must go to make room
    // for a three-character mark.
    setteaminfotext(t.infos[7], 1, "ABCDEF");
    t.settings(7, 7);
    std::vector<uint8_t> b = build();
    // Language 5 has no marks of its own and gets those of language 0.
    int l = language < 5 ? language : 0;
    EXPECT_EQ(gdsidetext(b, 0, 0), std::string("CLUB 7") + home[l]) << language;
    EXPECT_EQ(gdsidetext(b, 1, 0), std::string("CLUB 7") + away[l]) << language;
    EXPECT_EQ(gdsidetext(b, 0, 1), std::string("ABC") + home[l]) << language;
    EXPECT_EQ(gdsidetext(b, 1, 2), std::string("THIRD 7") + away[l]) << language;
    EXPECT_EQ(gdsidetext(b, 0, 3), "ARENA 7");  // the fourth and fifth are not marked
  }
  // A text that fills its field is shortened for the mark.
  char field[28];
  memset(field, 'x', sizeof field);
  field[27] = 0;
  appendsidemark(field, 28, "(H)");
  // Of 27 letters 24 remain: 24 plus the 3 of the mark plus the terminator make exactly 28 bytes.
  EXPECT_EQ(std::string(field), std::string(24, 'x') + "(H)");
}

TEST(GameBuild, DressedPlayersFillTwentyLinesInSlotOrder) {
  buildtables t;
  // Twenty-two slots are filled so that the two dropped below leave exactly the twenty that the
  // block has lines for.
  t.dress(3, 22, 300);
  teamrecord &team = t.teams[3];
  // Slot 2 is not dressed and slot 4 empty: the lines skip them.
  team.setslot(2, team.slot(2) & ~(1u << 14));
  team.setslot(4, 0);
  // Slot bits that reach the line word.
  team.setslot(5, team.slot(5) | (1u << 18) | (0x55u << 19) | (1u << 26) | (1u << 27) | (3u << 30) | (5u << 15));
  // The line table names slots: position 0 slot 5, position 7 slot 0,
  // position 52 slot 21 (the 20th line), position 53 slot 2 (not dressed).
  team.b[12 + 0] = 5;
  team.b[12 + 7] = 0;
  team.b[12 + 52] = 21;
  team.b[12 + 53] = 2;
  // The team plays itself, so both sides start from one record and any difference between the two
  // line tables comes from the build.
  t.settings(3, 3);
  std::vector<uint8_t> b = build();
  std::vector<int> ids;
  for (int n = 0; n < 20; n++) ids.push_back(int(gdplayerline(b, 0, n).record[0] | (gdplayerline(b, 0, n).record[1] & 15) << 8));
  std::vector<int> expect = {300, 301, 303};
  for (int s = 5; s < 22; s++) expect.push_back(300 + s);
  EXPECT_EQ(ids, expect);
  gameplayerlineview line = gdplayerline(b, 0, 3);  // slot 5
  EXPECT_EQ(line.first, "ANNA305");
  EXPECT_EQ(line.last, "\xD6" "BERG305");
  // The slot's bits are repacked here: bit 18 goes to bit 0, bits 19-25 to bits 1-7, bit 26 to bit
  // 8, bit 27 to bit 9, bits 30-31 to bits 10-11, and bits 15-17 to bits 28-30.
  uint32_t w = line.slotbits;
  EXPECT_EQ(w & 1, 1u);
  EXPECT_EQ((w >> 1) & 0x7F, 0x55u);
  EXPECT_EQ((w >> 8) & 1, 1u);
  EXPECT_EQ((w >> 9) & 1, 1u);
  EXPECT_EQ((w >> 10) & 3, 3u);
  EXPECT_LE((w >> 20) & 0xFF, 8u);
  EXPECT_EQ((w >> 28) & 7, 5u);
  EXPECT_EQ(w & 0x000FF000u, 0u);
  std::array<uint8_t, 60> home = gdlinetable(b, 0);
  EXPECT_EQ(home[0], 3);
  EXPECT_EQ(home[7], 0);
  EXPECT_EQ(home[52], 19);
  // In the home table a position naming an undressed slot, or none, reads 0. That is also the
  // number of the first line, so position 7 above looks the same as an unset one.
  EXPECT_EQ(home[53], 0);
  EXPECT_EQ(home[1], 0);
  // The away table starts as the record's bytes 12-71.
  std::array<uint8_t, 60> away = gdlinetable(b, 1);
  EXPECT_EQ(away[0], 3);
  EXPECT_EQ(away[1], 255);
  // The away table differs here: a position that cannot be matched to a line keeps the record's
  // byte, so 2 and 255 survive.
  EXPECT_EQ(away[53], 2);
  EXPECT_EQ(away[52], 19);
}

TEST(GameBuild, StatusCodesAdjustTheAttributes) {
  // word, shift of the fields the codes keep.
  struct statuscase {
    uint32_t code;
    uint32_t plain55, plain20, kept8, kept16, kept4, kept12;  // results for 55 / 20 and the kept fields (from 40)
  };
  // Code 4 raises 55 to 60 and 20 to 30. Codes 2, 3, 5 and 7 halve, rounding down: 55 gives 27.
  // The field in word 8 goes up to 60 for codes 2, 3 and 7 but stays at 40 for code 5, and the
  // field in word 16 is the same under each code listed.
  const statuscase cases[] = {
      {4, 60, 30, 40, 40, 40, 40}, {2, 27, 10, 60, 40, 20, 20}, {3, 27, 10, 60, 40, 20, 20},
      {7, 27, 10, 60, 40, 20, 20}, {5, 27, 10, 40, 40, 20, 20}, {1, 55, 20, 40, 40, 40, 40}, {0, 55, 20, 40, 40, 40, 40},
  };
  for (const statuscase &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    for (int base : {55, 20}) {
      // The adjustment changes the record in place, so each base value needs a fresh one.
      airecord r;
      memset(r.b, 0, 24);
      for (int n = 0; n < aiindices; n++) airecordset(r, n, uint32_t(base));
      // Attributes are 6 bits wide. The old field is cleared before the new value is put in, and a
      // value above 63 would spill into the next field.
      auto set = [&](int word, int shift, uint32_t v) { r.setword(word, (r.word(word) & ~(63u << shift)) | v << shift); };
      set(8, 12, 40);
      set(16, 6, 40);
      set(4, 18, 40);
      set(12, 0, 40);
      statusadjust(r.b, c.code);
      auto get = [&](int word, int shift) { return (r.word(word) >> shift) & 63; };
      EXPECT_EQ(get(0, 20), base == 55 ? c.plain55 : c.plain20);
      EXPECT_EQ(get(8, 12), c.kept8);
      EXPECT_EQ(get(16, 6), c.kept16);
      EXPECT_EQ(get(4, 18), c.kept4);
      EXPECT_EQ(get(12, 0), c.kept12);
    }
  }
  // Through the build: a player's status entry picks the code.
  buildtables t;
  t.dress(4, 1, 50);
  // The byte at the player's id picks a status entry, and the entry carries the code from bit 10
  // up. Player 50 uses entry 3 with code 4, so the fixture's 20 becomes 30.
  t.status.b[50] = 3;
  t.status.setentry(3, 4u << 10);
  t.settings(4, 5);
  std::vector<uint8_t> b = build();
  EXPECT_EQ((gdplayerline(b, 0, 0).attributes[0] >> 20) & 63, 30u);
}

TEST(GameBuild, OptionRulesFollowTheModeAndTheTeams) {
  struct optioncase {
    int mode;
    uint32_t options;  // the source's options word
    int home;
    bool playoffs;
    uint32_t overtime, rink;
  };
  // Modes 1 to 3 force overtime 2 whatever the options say. Elsewhere 0 becomes 4, and in playoffs
  // both 0 and 4 are replaced, by 1 in modes 4 and 5 and by 3 in mode 7; another value such as 6
  // is kept. Rink 2 resolves by home team, to 1 for team 35 and 0 for team 10, while rink 3 passes
  // through.
  const optioncase cases[] = {
      {1, 5u << 20, 1, false, 2, 0}, {2, 0, 1, false, 2, 0},       {3, 1u << 20, 1, false, 2, 0},
      {0, 0, 1, false, 4, 0},        {0, 3u << 20, 1, false, 3, 0}, {0, 2u << 16, 35, false, 4, 1},
      {0, 2u << 16, 10, false, 4, 0}, {0, 3u << 16, 10, false, 4, 3},
      {4, 0, 1, false, 4, 0},        {4, 0, 1, true, 1, 0},         {7, 0, 1, false, 4, 0},
      {7, 0, 1, true, 3, 0},         {5, 4u << 20, 1, true, 1, 0},  {7, 4u << 20, 1, true, 3, 0},
      {4, 4u << 20, 1, false, 4, 0}, {5, 6u << 20, 1, true, 6, 0},
  };
  for (const optioncase &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " options " << std::hex << c.options);
    buildtables t;
    config.currentmode = c.mode;
    leaguedesc d;
    d.teams = {uint8_t(c.home), 2};
    d.flags = uint16_t(c.mode | (c.playoffs ? 16 : 0));
    d.options = c.options | 0xC000;
    d.home = 0;
    d.away = 1;
    loadedleague l(d);
    // Below mode 4 the settings are the source, so the league is taken away again. Both sources
    // carry the same options word, which lets one table serve both.
    if (c.mode < 4) leaguetables.league = nullptr;
    t.settings(c.home, 2);
    put32le(DBsettings.b + ds_options, c.options | 0xC000);
    std::vector<uint8_t> b = build();
    EXPECT_EQ((gdword(b, 3151) >> 20) & 7, c.overtime);
    EXPECT_EQ((gdword(b, 3151) >> 16) & 3, c.rink);
    // Byte 56 is 0 without a league, 1 in a league's regular games and 2 in its playoffs.
    EXPECT_EQ(b[56], c.mode < 4 ? 0 : c.playoffs ? 2 : 1);
  }
  // Skill bits 14-15 both 0 clear bits 2-4, 6-9, 23, 27 and 28.
  buildtables t;
  t.settings(1, 2);
  put32le(DBsettings.b + ds_options, 0xFFFF3FFFu);
  std::vector<uint8_t> b = build();
  uint32_t cleared = (7u << 2) | (15u << 6) | (1u << 23) | (1u << 27) | (1u << 28);
  EXPECT_EQ(gdword(b, 3151) & cleared, 0u);
  EXPECT_EQ(gdword(b, 3151) & 3u, 3u);
  EXPECT_EQ(gdword(b, 3151) & (1u << 29), 1u << 29);
}

TEST(GameBuild, ControllersSetTheSetupWordsAndTheDeviceTable) {
  struct ctrlcase {
    const char *what;
    std::array<uint8_t, 12> controllers;
    uint32_t setup;         // the settings' setup word before
    uint32_t skill;         // options bits 14-15
    uint32_t blocksetup;    // bits 0-7 of the block's word
    uint32_t sourcesetup;   // bits 0-7 of the settings' word after
    bool bit24;
  };
  // Controllers 0-5 belong to the home side and 6-11 to the away side. With one side manned, bits
  // 6-7 are set in both words, but the change to the unmanned side's two bits shows in the
  // settings alone. For "home only", 0x41 becomes 0xC1 in the block and 0xC9 in the settings, bits
  // 2-3 now being 2; if bits 0-1 are zero, bits 2-3 become 0 instead.
  const ctrlcase cases[] = {
      {"home only", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x41, 1, 0xC1, 0xC9, false},
      {"home only, bits 0-1 zero", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x4C, 1, 0xCC, 0xC0, false},
      {"away only", {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}, 0x84, 1, 0xC4, 0xC6, false},
      {"none", {}, 0x00, 1, 0x00, 0x0A, true},
      {"none, skill 0", {}, 0x00, 0, 0x00, 0x0A, false},
      {"both", {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, 0x45, 1, 0x45, 0x45, false},
  };
  for (const ctrlcase &c : cases) {
    SCOPED_TRACE(c.what);
    buildtables t;
    t.settings(1, 2);
    memcpy(DBsettings.b + ds_controllers, c.controllers.data(), 12);
    put32le(DBsettings.b + ds_setup, c.setup);
    put32le(DBsettings.b + ds_options, c.skill << 14);
    std::vector<uint8_t> b = build();
    EXPECT_EQ(gdword(b, 3155) & 0xFF, c.blocksetup);
    EXPECT_EQ(get32le(DBsettings.b + ds_setup) & 0xFF, c.sourcesetup);
    EXPECT_EQ((gdword(b, 3151) >> 24) & 1, c.bit24 ? 1u : 0u);
    for (int k = 0; k < 12; k++) EXPECT_EQ(b[size_t(3187 + k)], c.controllers[size_t(k)] != 0 ? 1 : 0);
  }
  // Device indices 0-6 reach the table at 44; a larger one is skipped.
  buildtables t;
  t.settings(1, 2);
  const uint8_t controllers[12] = {3, 0, 4, 0, 0, 0, 5, 7, 0, 0, 0, 0};
  const uint8_t indices[12] = {6, 1, 0, 0, 0, 0, 2, 7, 0, 0, 0, 0};
  memcpy(DBsettings.b + ds_controllers, controllers, 12);
  memcpy(DBsettings.b + ds_seconds, indices, 12);
  put32le(DBsettings.b + ds_values, 5 | 9 << 6);
  std::vector<uint8_t> b = build();
  // Each nonzero controller is stored at its device index: 3 at 6, 4 at 0 and 5 at 2. Zero
  // controllers are passed over, otherwise the later ones with index 0 would wipe out the 4.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 44, b.begin() + 51), (std::vector<uint8_t>{4, 0, 5, 0, 0, 0, 3}));
  // The indices themselves are copied whole, including the 7 that the device table skipped.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 3171, b.begin() + 3183), std::vector<uint8_t>(indices, indices + 12));
  // The settings' values word moves up eight bits, so 5 lands at bit 8 and 9 at bit 14, above a
  // low byte of 1.
  EXPECT_EQ(gdword(b, 3183), 1u | 5u << 8 | 9u << 14);
}

TEST(GameBuild, ALeagueGameTakesItsTeamsEntriesAndVenue) {
  buildtables t;
  config.currentmode = 4;
  t.dress(22, 18, 400);
  t.dress(3, 18, 500);
  for (int p = 0; p < 60; p++) t.teams[3].b[12 + p] = uint8_t(p % 7);
  // Team 22's games before the changeover day are played at the venue of team info 40, so the
  // arena and town texts come from there while the other texts stay team 22's.
  setteaminfotext(t.infos[40], 3, "Old Hall");
  setteaminfotext(t.infos[40], 4, "Old Town");
  leaguedesc d;
  d.teams = {5, 22, 3};
  d.number = 123456;
  d.setup = 0;
  d.entries.resize(3);
  d.entries[1].word = 7 | 1u << 6 | 1u << 8 | 1u << 9;
  d.entries[1].controllers = {1, 0, 0, 0, 0, 0};
  d.entries[2].word = 33 | 2u << 6;
  d.entries[2].controllers = {0, 2, 0, 0, 0, 0};
  d.entries[2].seconds = {0, 1, 0, 0, 0, 0};
  // Home and away are positions in the league's team list, not team ids: 1 is team 22 and 2 is
  // team 3.
  d.home = 1;
  d.away = 2;
  d.date = datetodays(1998, 10, 10);
  loadedleague l(d);
  std::vector<uint8_t> b = build();
  EXPECT_EQ(gdword(b, 0), 123456u);
  EXPECT_EQ(b[55], 4);
  EXPECT_EQ(b[58], 40);
  EXPECT_EQ(b[59], 22);
  EXPECT_EQ(b[60], 3);
  EXPECT_EQ(gdsidetext(b, 0, 3), "OLD HALL");
  EXPECT_EQ(gdsidetext(b, 0, 4), "OLD TOWN");
  EXPECT_EQ(gdsidetext(b, 0, 0), "CLUB 22");
  EXPECT_EQ(gdshort(b, 51), d.date);
  // The low six bits of the two entry words, 7 for home and 33 for away, land at bits 8 and 14,
  // where an exhibition puts the settings' values.
  EXPECT_EQ(gdword(b, 3183), 1u | 7u << 8 | 33u << 14);
  EXPECT_EQ(b[3159], 1);
  // Each entry supplies six controllers, home at 3159 and away at 3165, so the away entry's second
  // one is at 3166. Its device index is 1, which puts the 2 at 44 + 1.
  EXPECT_EQ(b[3166], 2);
  EXPECT_EQ(b[44 + 1], 2);
  // The entries' bits reach the league's setup word, which the block copies.
  uint32_t setup = get32le(&l.record[4]);
  EXPECT_EQ(setup & (1u << 6), 1u << 6);
  EXPECT_EQ(setup & (1u << 4), 1u << 4);
  // Bits 6-7 of the home entry become setup bits 0-1, and those of the away entry become bits 2-3.
  // Both sides have a controller here, so neither pair is rewritten for an unmanned side.
  EXPECT_EQ(setup & 3u, 1u);
  EXPECT_EQ((setup >> 2) & 3u, 2u);
  // The away line table starts as the record's, then names lines.
  EXPECT_EQ(gdlinetable(b, 1)[59], 59 % 7);

  // On the day itself the venue is the home team's.
  l.record[8005] = uint8_t(datetodays(1998, 10, 11));
  l.record[8006] = uint8_t(datetodays(1998, 10, 11) >> 8);
  b = build();
  EXPECT_EQ(b[58], 22);
  EXPECT_EQ(gdsidetext(b, 0, 3), "ARENA 22");
}

TEST(GameBuild, BuildingForAnEntryRestoresTheCurrentGame) {
  buildtables t;
  config.currentmode = 4;
  leaguedesc d;
  d.teams = {5, 6, 7};
  d.home = 0;
  d.away = 1;
  d.date = 36000;
  loadedleague l(d);
  std::vector<uint8_t> block(gamedatasize, 0);
  // Bytes 0 and 1 are the home and away positions and bytes 4-5 the date, low byte first. Position
  // 2 is team 7, position 0 is team 5, and 0x40, 0x8D is 36160, which differs from the league's
  // current 36000.
  const uint8_t entry[8] = {2, 0, 255, 255, 0x40, 0x8D, 255, 0};
  DBbuildgamefor(entry, block.data());
  EXPECT_EQ(block[59], 7);
  EXPECT_EQ(block[60], 5);
  EXPECT_EQ(gdshort(block, 51), 0x8D40);
  EXPECT_EQ(l.record[8001], 0);
  EXPECT_EQ(l.record[8002], 1);
  EXPECT_EQ(get16le(&l.record[8005]), 36000);
  // A bad position is the damaged file's error, and the game is restored.
  const uint8_t bad[8] = {9, 0, 255, 255, 0, 0, 255, 0};
  fatalerror e = expectfatal([&] { DBbuildgamefor(bad, block.data()); });
  EXPECT_NE(e.message.find("DAMAGED DATABASE FILE"), std::string::npos);
  EXPECT_EQ(l.record[8001], 0);
  EXPECT_EQ(get16le(&l.record[8005]), 36000);
}

TEST(GameBuild, BadSettingsTeamsAreTheDamagedCommonFile) {
  for (int id : {51, 200}) {
    buildtables t;
    t.settings(id, 2);
    fatalerror e = expectfatal([&] { build(); });
    EXPECT_NE(e.message.find("DAMAGED DATABASE FILE"), std::string::npos) << id;
  }
  buildtables t;
  // The limit is the loaded count, not the fixed 51: with 30 infos the last valid id is 29, so 30
  // fails even though the vector still holds a record for it.
  leaguetables.teaminfocount = 30;
  t.settings(1, 30);
  fatalerror e = expectfatal([&] { build(); });
  EXPECT_NE(e.message.find("DAMAGED DATABASE FILE"), std::string::npos);
}

TEST(GameStats, ClearingZeroesTheAreaAndMarksEachFirstGoalie) {
  struct clearcase {
    int homegoalie, awaygoalie;
  };
  // Goalie values from 20 up name no player line and must mark nothing; 20 is the first of these,
  // and 19 the last that counts. The pair 0, 0 shows that the two sides are marked separately.
  const clearcase cases[] = {{18, 19}, {0, 0}, {19, 7}, {20, 18}, {255, 19}, {3, 21}};
  for (const clearcase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.homegoalie << ", " << c.awaygoalie);
    // A nonzero fill is needed here: it shows that the area really is zeroed, and it reveals any
    // write just before or after it.
    std::vector<uint8_t> block(gamedatasize, 0xA5);
    // Position 52 of each side's line table holds the number of the goalie's line, and clearing
    // reads it from the built block. The block must therefore be built before its statistics are
    // cleared.
    block[gd_hometeam + team_lines + 52] = uint8_t(c.homegoalie);
    block[gd_awayteam + team_lines + 52] = uint8_t(c.awaygoalie);
    EXPECT_EQ(DBcleargamestats(block.data()), block.data());
    std::vector<uint8_t> expect(gs_size, 0);
    if (c.homegoalie < 20) {
      expect[size_t(gs_homelines + 13 * c.homegoalie + 8)] = 1;
      expect[size_t(gs_homelines + 13 * c.homegoalie + 9)] = 1;
    }
    if (c.awaygoalie < 20) {
      expect[size_t(gs_awaylines + 13 * c.awaygoalie + 8)] = 1;
      expect[size_t(gs_awaylines + 13 * c.awaygoalie + 9)] = 1;
    }
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 3203, block.begin() + 3203 + 6376), expect);
    // The set-up before the area and the glean area after it are left alone.
    EXPECT_EQ(block[3202], 0xA5);
    EXPECT_EQ(block[3203 + 6376], 0xA5);
  }
  EXPECT_EQ(DBcleargamestats(nullptr), nullptr);
}

}  // namespace
