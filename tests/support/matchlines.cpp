// Setters of the match's player records for tests.
#include "matchlines.h"

#include <cstring>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/rules.h"

namespace {
// Where the penalty record keeps the list of the last assessment: its count,
// then 5 bytes an entry (side, slot, kind, severity, server).
constexpr int32_t historycount = 41;
constexpr int32_t historyfirst = 42;
}  // namespace

void setrosterplayer(int32_t side, int32_t slot, int32_t number, int32_t position, const char *first,
                     const char *last) {
  int32_t entry = teamblock(side & 1) + team_rosters + rosterentrysize * slot;
  uint8_t *e = &gamedata[size_t(entry)];
  e[4] = uint8_t((e[4] & ~7) | (position & 7));
  uint32_t word = get32le(e + 40);
  word = (word & ~0xfeu) | (uint32_t(number & 0x7f) << 1);
  put32le(e + 40, word);
  std::memset(e + 8, 0, 32);
  std::strncpy(reinterpret_cast<char *>(e + 8), first, 15);
  std::strncpy(reinterpret_cast<char *>(e + 24), last, 15);
}

void setmatchlinebyte(int32_t side, int32_t slot, int32_t byte, uint8_t value) {
  gamedata[size_t(statline(side, slot) + byte)] = value;
}

uint8_t matchlinebyte(int32_t side, int32_t slot, int32_t byte) { return gamedata[size_t(statline(side, slot) + byte)]; }

void setpenaltyhistory(const std::vector<historyentry> &entries) {
  size_t n = entries.size() > size_t(pendingmax) ? size_t(pendingmax) : entries.size();
  *reservebytes(reserve_penalty, historycount) = uint8_t(n);
  for (size_t k = 0; k < n; k++) {
    uint8_t *b = reservebytes(reserve_penalty, historyfirst + 5 * int32_t(k));
    const historyentry &h = entries[k];
    b[0] = h.side, b[1] = h.slot, b[2] = h.kind, b[3] = h.severity, b[4] = h.server;
  }
}

void setgoalrecord(int32_t side, int32_t scorer, int32_t assist1, int32_t assist2) {
  // The rules keep the scoring side as a 16-bit word at byte 12 of their region.
  put16le(reservebytes(reserve_rules, 12), uint16_t(side & 1));
  setgoalcredit(0, scorer);
  setgoalcredit(1, assist1);
  setgoalcredit(2, assist2);
}
