// Writer of the in-game statistics pages' inputs.
#include "summarywriter.h"

#include <cstring>

#include "bytes.h"
#include "data/gamestats.h"
#include "engine/gamedata.h"

namespace {

// Splits the clock into whole minutes and the rest: 754 seconds left are stored as 12 and 34.
summaryentrybytes clocked(int32_t period, int32_t secondsleft, int32_t kind) {
  summaryentrybytes e{};
  e[se_minutes] = uint8_t(secondsleft / 60);
  e[se_seconds] = uint8_t(secondsleft % 60);
  e[se_period] = uint8_t(period);
  e[se_kind] = uint8_t(kind);
  return e;
}

}  // namespace

summaryentrybytes summarygoal(int32_t period, int32_t secondsleft, int32_t team, int32_t scorer, int32_t assist1,
                              int32_t assist2, int32_t flags) {
  // Only the low three flag bits join the kind byte; higher ones are dropped.
  summaryentrybytes e = clocked(period, secondsleft, sek_goal | (flags & 7));
  e[se_team] = uint8_t(team);
  e[se_player] = uint8_t(scorer);
  e[se_assist1] = uint8_t(assist1);
  e[se_assist2] = uint8_t(assist2);
  return e;
}

summaryentrybytes summarypenalty(int32_t period, int32_t secondsleft, int32_t team, int32_t player, int32_t code) {
  summaryentrybytes e = clocked(period, secondsleft, sek_penalty);
  e[se_team] = uint8_t(team);
  e[se_player] = uint8_t(player);
  // The code takes the byte that holds a goal's first assistant.
  e[se_assist1] = uint8_t(code);
  return e;
}

summaryentrybytes summaryperiod(int32_t period, int32_t value) {
  summaryentrybytes e{};
  e[se_period] = uint8_t(period);
  e[se_kind] = sek_period;
  // The value covers two bytes from the team byte on, low byte first: 0x0102 is stored as 2, 1.
  e[se_team] = uint8_t(value);
  e[se_team + 1] = uint8_t(value >> 8);
  return e;
}

summaryentrybytes summaryraw(std::array<uint8_t, 8> bytes) { return bytes; }

void writesummary(uint8_t *block, const std::vector<summaryentrybytes> &entries) {
  uint8_t *area = block + gd_stats + gs_summary;
  // Cleared first, so that a shorter list leaves no entries of an earlier call behind it.
  memset(area, 0, size_t(gs_summaryentries * gs_summaryentrysize));
  size_t n = 0;
  for (; n < entries.size() && n < size_t(gs_summaryentries); n++)
    memcpy(area + gs_summaryentrysize * n, entries[n].data(), size_t(gs_summaryentrysize));
  // Counts the entries copied, not those given: a list that is too long is cut.
  put16le(block + gd_stats + gs_summarycount, uint16_t(n));
}

void writerosterplayer(uint8_t *block, int32_t side, int32_t slot, const std::string &first, const std::string &last,
                       int32_t number, int32_t position) {
  // Side 0 is the home team, any other value the away team. The slot is used unchecked and must
  // lie inside the roster.
  uint8_t *entry = block + (side == 0 ? gd_hometeam : gd_awayteam) + team_rosters + rosterentrysize * slot;
  // Clears both 16-byte names; as at most 15 bytes are copied into each, a terminating zero
  // remains.
  memset(entry + 8, 0, 32);
  memcpy(entry + 8, first.data(), first.size() < 15 ? first.size() : 15);
  memcpy(entry + 24, last.data(), last.size() < 15 ? last.size() : 15);
  entry[4] = uint8_t((entry[4] & ~7) | (position & 7));
  // The number sits in bits 1 to 7, and the other bits are kept: 99 is stored as 198.
  put32le(entry + 40, (get32le(entry + 40) & ~0xFEu) | (uint32_t(number & 0x7F) << 1));
}
