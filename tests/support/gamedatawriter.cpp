// Game-data blocks for match tests.
#include "gamedatawriter.h"

#include <cstring>

#include "bytes.h"
#include "engine/gamedata.h"

// Turns a gamedataplan into the flat byte block that match tests load. The plan's constructor
// fills both rosters with distinct names, numbers and ratings, so a test sets just what it cares
// about. buildgamedata then starts from a zeroed block, writes the header bytes, and for each side
// adds the team id, strategy, line table and twenty roster entries. It takes the line table from
// defaultlinetable and the rating words from packskaterratings, then ends with options,
// controllers and seed.
gamedataplan::gamedataplan() {
  for (int32_t side = 0; side < 2; side++) {
    std::array<rosterplayer, 20> &roster = side == 0 ? home : away;
    for (int32_t slot = 0; slot < 20; slot++) {
      rosterplayer &p = roster[size_t(slot)];
      p.name = (side == 0 ? "HOME " : "AWAY ") + std::to_string(slot);
      p.number = uint8_t(slot + 2);
      p.rating0 = uint8_t(20 + slot);
      // The factors make neighbouring slots, attributes and sides differ, and the modulo keeps the
      // value in six bits: side 1, slot 3, attribute 2 gives 21 + 10 + 11 = 42.
      for (size_t k = 0; k < p.attr.size(); k++) p.attr[k] = uint8_t((7 * slot + 5 * k + 11 * side) % 64);
    }
  }
}

namespace {

// ORs into the word, so the field must still be zero. Values above 63 lose their high bits: 64 is
// stored as 0.
void putfield(uint32_t &word, uint32_t low, uint32_t value) { word |= (value & 0x3F) << low; }

}  // namespace

// Attributes 13, 16, 17 and 19 to 21 have no field here, so setting them in a plan does not change
// the block.
std::array<uint32_t, 5> packskaterratings(const rosterplayer &p) {
  std::array<uint32_t, 5> w{};
  putfield(w[0], 14, p.rating0);
  putfield(w[1], 12, p.attr[0]);
  putfield(w[1], 6, p.attr[1]);
  putfield(w[3], 24, p.attr[2]);
  putfield(w[4], 0, p.attr[3]);
  putfield(w[2], 18, p.attr[4]);
  putfield(w[3], 18, p.attr[5]);
  putfield(w[1], 24, p.attr[6]);
  putfield(w[4], 6, p.attr[7]);
  putfield(w[3], 12, p.attr[8]);
  putfield(w[1], 0, p.attr[9]);
  putfield(w[1], 18, p.attr[10]);
  putfield(w[3], 0, p.attr[11]);
  putfield(w[2], 24, p.attr[12]);
  putfield(w[4], 12, p.attr[14]);
  putfield(w[3], 6, p.attr[18]);
  putfield(w[2], 12, p.attr[15]);  // the spread draw's source
  putfield(w[4], 18, p.style);
  return w;
}

std::array<uint8_t, 60> defaultlinetable() {
  std::array<uint8_t, 60> t{};
  for (uint8_t k = 0; k < 18; k++) t[k] = k;  // forward lines, defence pairs
  // Power play with five: first and second line with the first two pairs.
  constexpr uint8_t pp5[10] = {0, 1, 2, 12, 13, 3, 4, 5, 14, 15};
  constexpr uint8_t pp4[8] = {0, 1, 12, 13, 3, 4, 14, 15};
  // Both penalty-kill tables hold two units one after the other, here slots 6, 7, 16, 17 and then
  // 9, 10, 12, 13.
  constexpr uint8_t pk4[8] = {6, 7, 16, 17, 9, 10, 12, 13};
  constexpr uint8_t pk3[6] = {7, 16, 17, 10, 12, 13};
  for (int k = 0; k < 10; k++) t[size_t(18 + k)] = pp5[k];
  for (int k = 0; k < 8; k++) t[size_t(28 + k)] = pp4[k];
  t[36] = 2;
  t[37] = 5;
  for (int k = 0; k < 8; k++) t[size_t(38 + k)] = pk4[k];
  for (int k = 0; k < 6; k++) t[size_t(46 + k)] = pk3[k];
  t[52] = 18;
  t[53] = 19;
  // The shootout's five shooters.
  constexpr uint8_t shooters[5] = {1, 4, 7, 0, 2};
  for (int k = 0; k < 5; k++) t[size_t(54 + k)] = shooters[k];
  return t;
}

std::vector<uint8_t> buildgamedata(const gamedataplan &plan) {
  std::vector<uint8_t> g(gamedatasize, 0);
  put16le(&g[4], 519);
  g[gd_gamekind] = plan.gamekind;
  g[59] = plan.hometeam;
  g[60] = plan.awayteam;
  for (int32_t side = 0; side < 2; side++) {
    int32_t base = teamblock(side);
    g[size_t(base + team_id)] = side == 0 ? plan.hometeam : plan.awayteam;
    put32le(&g[size_t(base + team_strategy)], plan.strategy[size_t(side)]);
    std::array<uint8_t, 60> lines = defaultlinetable();
    memcpy(&g[size_t(base + team_lines)], lines.data(), lines.size());
    const std::array<rosterplayer, 20> &roster = side == 0 ? plan.home : plan.away;
    for (int32_t slot = 0; slot < 20; slot++) {
      const rosterplayer &p = roster[size_t(slot)];
      uint8_t *entry = &g[size_t(base + team_rosters + rosterentrysize * slot)];
      // Longer names are cut to 15 bytes; after shorter ones the block's zero fill remains.
      size_t n = p.name.size() < 15 ? p.name.size() : 15;
      memcpy(entry + rostername, p.name.data(), n);
      if (p.record != 0) put32le(entry, p.record);
      // The jersey number sits in bits 1 to 7, so number 5 adds 10 to the word.
      put32le(entry + rosterslotbits, uint32_t(p.number & 0x7F) << 1 | (p.captain ? uint32_t(rs_captain) : 0u));
      std::array<uint32_t, 5> w = packskaterratings(p);
      for (int k = 0; k < 5; k++) put32le(entry + rosterratings + 4 * k, w[size_t(k)]);
      put32le(entry + 64, p.flags);
    }
  }
  put32le(&g[gd_options], plan.options);
  put32le(&g[gd_setup], plan.setup);
  for (int32_t k = 0; k < 12; k++) {
    g[size_t(gd_ctrlsetup + k)] = plan.humans[size_t(k)];
    // A second array 28 bytes further on marks with 1 the positions that have a user.
    g[size_t(gd_ctrlsetup + 28 + k)] = plan.humans[size_t(k)] != 0 ? 1 : 0;
  }
  g[gd_ctrlsetup + 24] = 1;
  put32le(&g[gd_seed], plan.seed);
  return g;
}
