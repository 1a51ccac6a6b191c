// Database records for tests, written byte by byte at their stored offsets
// (not through the game's accessors), with every field and bit settable:
// team table rows, team records and slot words, player, attribute and detail
// records, slot and status blocks, statistics records, game results, and the
// saved-game header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using recordbytes = std::vector<uint8_t>;

// ---- team and player records -------------------------------------------------------

struct slotworddesc {
  uint32_t player = 0;    // 11 bits
  uint32_t position = 0;  // 3 bits; 0 an empty slot
  bool dressed = false;
  uint32_t value = 0;     // bits 15-17
  bool added = false;     // bit 18
  uint32_t jersey = 0;    // 7 bits
  bool flag26 = false, flag27 = false, flag28 = false, flag29 = false;
  uint32_t high = 0;      // bits 30-31
};
uint32_t slotword(const slotworddesc &s);

struct teaminfodesc {
  uint16_t head = 0;  // bytes 0-1
  std::string full, shortname, third, venue, venue2;
};
recordbytes teaminfobytes(const teaminfodesc &s);

struct teamrecorddesc {
  bool used = true;
  uint8_t byte0 = 0;  // bits 0-6 of byte 0
  std::array<uint8_t, 3> bytes1to3{};
  uint32_t teamword = 0, strategy = 0;
  std::array<uint8_t, 59> lines;  // byte 12 + n; 255 empty
  uint8_t byte71 = 0;
  std::array<uint8_t, 5> ratings{};
  uint8_t overall = 0;
  std::array<uint8_t, 2> bytes78{};
  std::array<uint16_t, 5> raw{};
  uint16_t rawoverall = 0;
  std::array<uint8_t, 4> bytes92{};
  std::array<uint32_t, 40> slots{};
  teamrecorddesc() { lines.fill(255); }
};
recordbytes teamrecordbytes(const teamrecorddesc &s);
// Slot index held by record byte n (12..70) of a team record description.
inline uint8_t &teamline(teamrecorddesc &s, int byte) { return s.lines.at(size_t(byte - 12)); }

struct playerdesc {
  uint32_t id = 0;        // 12 bits
  uint32_t namecode = 0;  // 12 bits
  bool bit24 = false;
  uint32_t block = 0;     // bit 25
  uint32_t team = 0;      // 6 bits
  uint8_t kind = 0;       // bits 0-2 of byte 4
  uint8_t kindhigh = 0;   // bits 3-7 of byte 4
  std::array<uint8_t, 3> bytes5to7{};
  std::string first, last;  // up to 16 characters each
};
recordbytes playerbytes(const playerdesc &s);

// The six words of an attribute record; attributes are set by index through
// the writer's own copy of the index table.
struct aidesc {
  std::array<uint32_t, 6> words{};
  void set(int index, uint32_t value);  // the low 6 bits
};
// Word offset and lowest bit of attribute index n.
std::pair<int, int> aifieldof(int index);
recordbytes aibytes(const aidesc &s);

struct detaildesc {
  std::array<uint8_t, 48> bytes{};
  uint8_t jersey = 0;  // byte 45 bits 0-6
  bool bit7 = false;   // byte 45 bit 7
  uint8_t code = 0;    // byte 46
};
recordbytes detailbytes(const detaildesc &s);

recordbytes slotblockbytes(const std::array<uint32_t, 100> &slots);

struct statusdesc {
  std::vector<std::pair<uint32_t, uint8_t>> players;   // id, status index
  std::vector<std::pair<uint8_t, uint32_t>> entries;   // index, entry
  uint8_t reserved = 0;                                // byte 1,503
};
recordbytes statusbytes(const statusdesc &s);

// ---- statistics ------------------------------------------------------------------

// A current (68 bytes) or career (76) record: the regular block at 4, the
// playoff block at 28 (skaters, 12 counters) or 36 (goalies, 16).
struct statdesc {
  bool goalie = false;
  std::array<uint16_t, 16> regular{}, playoff{};
  std::array<uint8_t, 4> head{};
};
recordbytes statbytes(const statdesc &s);
struct careerdesc {
  statdesc blocks;
  uint8_t hattrickopponent = 0;
  uint16_t hattrickdate = 0, bigdate = 0;
  uint8_t bigopponent = 0, biggoals = 0, mostgoals = 0;
  uint16_t firstgoal = 0;
  uint16_t firstbyte4 = 0, firstbyte5 = 0, firstshutout = 0;  // goalies
};
recordbytes careerbytes(const careerdesc &s);
// Team statistics: two halves of 14 counters.
recordbytes teamstatbytes(const std::array<uint16_t, 14> &regular, const std::array<uint16_t, 14> &playoff);

struct skaterlinedesc {
  uint8_t b0 = 0, b1 = 0, goals = 0, assists = 0, b4 = 0;
  int8_t plusminus = 0;
  uint8_t b6 = 0, b7 = 0, b8 = 0, b9 = 0;
  bool flag6 = false, flag7 = false;  // byte 10 bits 6, 7
  uint8_t b10low = 0;                 // byte 10 bits 0-5
  uint8_t b11 = 0, b12 = 0;
};
struct goalielinedesc {
  uint16_t seconds = 0, shots = 0;
  uint8_t b4 = 0, b5 = 0, against = 0, b7 = 0, decision = 0, b9 = 0, b10 = 0, b11 = 0, b12 = 0;
};
struct gameresultdesc {
  uint8_t played = 1, reserved = 0, home = 0, away = 1;
  std::array<uint8_t, 3> stars{0xFF, 0xFF, 0xFF};
  uint16_t date = 0;
  std::array<std::array<uint8_t, 20>, 2> teamlines{};
  std::array<std::array<skaterlinedesc, 18>, 2> skaters{};
  std::array<std::array<goalielinedesc, 2>, 2> goalies{};
  std::array<std::array<uint16_t, 20>, 2> ids;  // 0xFFFF: no player
  gameresultdesc() {
    for (auto &side : ids) side.fill(0xFFFF);
  }
};
recordbytes gameresultbytes(const gameresultdesc &s);

// ---- saved-game header -------------------------------------------------------------

struct saveheaderdesc {
  uint32_t magic = 0x47414D45;
  uint16_t version = 519;
  uint16_t dbnumber = 0;
  std::array<uint8_t, 4> reserved{};
  std::string dbname;
  uint32_t filetime = 0;
};
recordbytes saveheaderbytes(const saveheaderdesc &s);
