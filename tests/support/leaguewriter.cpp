// League records for tests.
#include "leaguewriter.h"

#include <algorithm>
#include <cstring>

#include "data/dbleague.h"

namespace {

// Low byte first: 0x1234 is stored as 34 12. put32 stores its low half first in the same way, and
// at() throws if an offset falls outside the record.
void put16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}
void puttext(std::vector<uint8_t> &b, size_t at, size_t size, const std::string &s) {
  // Longer text is cut at size, with no terminating zero when it fills the field; shorter text
  // relies on the record being zeroed beforehand.
  for (size_t i = 0; i < s.size() && i < size; i++) b.at(at + i) = uint8_t(s[i]);
}

}  // namespace

std::vector<uint8_t> leaguebytes(const leaguedesc &d) {
  // Bytes that no line below writes stay zero.
  std::vector<uint8_t> b(8457, 0);
  put32(b, 0, d.options);
  put32(b, 4, d.setup);
  put32(b, 8, d.number);
  put16(b, 12, d.flags);
  put16(b, 16, d.days);
  put16(b, 18, d.serieslength);
  // A nonzero teamcount wins over the list, so a test can store a count that disagrees with the
  // teams. The list's own size is stored even when it exceeds the 30 ids copied below.
  b[20] = d.teamcount != 0 ? d.teamcount : uint8_t(d.teams.size());
  b[21] = 255;
  b[22] = d.round;
  b[23] = d.round2;
  b[24] = d.startchoice;
  b[25] = b[26] = 255;
  for (size_t i = 0; i < d.teams.size() && i < 30; i++) b[27 + i] = d.teams[i];
  for (size_t i = 0; i < 32; i++) b[57 + i] = d.bracket[i];
  for (size_t i = 0; i < 32; i++) b[89 + i] = d.wins[i];
  for (size_t p = 0; p < d.entries.size() && p < 30; p++) {
    const leagueentrydesc &e = d.entries[p];
    // Entries are 256 bytes apart: the last, p = 29, starts at 7745 and ends at 8000, just before
    // the home byte at 8001.
    size_t at = 321 + 256 * p;
    put16(b, at, e.flags);
    puttext(b, at + 2, 30, e.username);
    puttext(b, at + 32, 208, e.text);
    for (size_t k = 0; k < 6; k++) b[at + 240 + k] = e.controllers[k];
    for (size_t k = 0; k < 6; k++) b[at + 246 + k] = e.seconds[k];
    put32(b, at + 252, e.word);
  }
  b[8001] = d.home;
  b[8002] = d.away;
  put16(b, 8005, d.date);
  b[8013] = d.conferences;
  b[8014] = d.divisions;
  for (size_t v = 0; v < 6; v++) {
    if (v < d.divisionteams.size()) {
      // The full size is stored though at most 8 positions are copied, so a list of 9 gives a
      // count of 9 with 8 members. Position k = 3 of division v = 2 lands at 8021 + 16 + 3 = 8040.
      b[8015 + v] = uint8_t(d.divisionteams[v].size());
      for (size_t k = 0; k < d.divisionteams[v].size() && k < 8; k++) b[8021 + 8 * v + k] = d.divisionteams[v][k];
    } else {
      b[8015 + v] = d.sizes[v];
    }
  }
  puttext(b, 8069, 60, d.name);
  for (size_t v = 0; v < 6; v++) puttext(b, 8129 + 40 * v, 40, d.divisionnames[v]);
  for (size_t c = 0; c < 2; c++) puttext(b, 8369 + 40 * c, 40, d.conferencenames[c]);
  put16(b, 8449, d.datelimit);
  return b;
}

std::vector<uint8_t> schedulebytes(const std::vector<scheduleentrydesc> &entries) {
  std::vector<uint8_t> b;
  for (const scheduleentrydesc &e : entries) {
    b.push_back(e.home);
    b.push_back(e.away);
    b.push_back(e.homegoals);
    b.push_back(e.awaygoals);
    b.push_back(uint8_t(e.date));
    b.push_back(uint8_t(e.date >> 8));
    b.push_back(e.fresh);
    b.push_back(e.reserved);
  }
  return b;
}

std::vector<uint8_t> shortschedulebytes(const std::vector<scheduleentrydesc> &entries) {
  std::vector<scheduleentrydesc> all(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), 351));
  // Padding uses default entries, so unused games hold 255 in their bytes and 65535 as date, not
  // zeros; the result is 2808 bytes for any input.
  all.resize(351);
  return schedulebytes(all);
}

loadedleague::loadedleague(const leaguedesc &d)
    : record(leaguebytes(d)),
      savedleague(leaguetables.league),
      savedschedule(leaguetables.schedule),
      savedschedulecount(leaguetables.schedulecount) {
  // The table points into record, so record must not be resized while this object lives. The old
  // schedule stays in place until setschedule is called.
  leaguetables.league = record.data();
}

void loadedleague::setschedule(const std::vector<scheduleentrydesc> &entries) {
  schedule = schedulebytes(entries);
  // The assignment above may move the vector's storage, so the pointer is taken afresh on each
  // call.
  leaguetables.schedule = schedule.data();
  leaguetables.schedulecount = int32_t(entries.size());
}

loadedleague::~loadedleague() {
  // Runs before the vectors are freed, so the tables never point at released storage. Nested
  // holders must end in reverse order to restore the right pointers.
  leaguetables.league = savedleague;
  leaguetables.schedule = savedschedule;
  leaguetables.schedulecount = savedschedulecount;
}
