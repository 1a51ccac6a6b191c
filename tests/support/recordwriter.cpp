/*
 * Builds each binary record as a byte vector from a plain description struct. A builder starts
 * from the record's full size, nearly always zero-filled, and puts little-endian numbers and text
 * at fixed offsets, so bytes no line writes stay 0. Career records extend the result of the
 * statistics builder, and attribute words are first packed through a table of bit positions. No
 * state is kept between calls.
 */
#include "recordwriter.h"

#include <cstring>
#include <stdexcept>

namespace {

// Low byte first whatever the host's byte order; bits above 15 are dropped, so 0x12345 is stored
// as 45 23. at() throws for an offset past the end of the record.
void setle16(recordbytes &b, size_t at, uint32_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}
void setle32(recordbytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b.at(at + i) = uint8_t(v >> (8 * i));
}
// Text that fills its field exactly gets no terminator; shorter text is followed by the zeros
// already there. Only the field's size is checked here, so the caller's record must reach at +
// size.
void puttext(recordbytes &b, size_t at, size_t size, const std::string &text) {
  if (text.size() > size) throw std::length_error("text longer than its field");
  memcpy(b.data() + at, text.data(), text.size());
}

// The packed attributes field by field: word offset, lowest bit, and the
// indices that read the field.
struct fieldrow {
  int word, shift;
  int first, second;  // -1: one index only
};
// Word offsets count bytes, and each field is 6 bits wide. Indices 0 to 39 each appear once; two
// indices in one row share the same bits, so setting 19 also changes 0.
constexpr fieldrow fieldrows[] = {
    {0, 20, 0, 19},   {0, 26, 16, 37},  {4, 0, 15, 34},   {4, 6, 1, 20},   {4, 12, 3, 22},  {4, 18, 13, 32},
    {4, 24, 9, 29},   {8, 0, 4, 23},    {8, 6, 5, -1},    {8, 12, 6, -1},  {8, 18, 7, 24},  {8, 24, 8, 33},
    {12, 0, 12, 35},  {12, 6, 17, 36},  {12, 12, 18, 30}, {12, 18, 11, 25}, {12, 24, 2, 38}, {16, 0, 10, 39},
    {16, 6, 14, 28},  {16, 12, 31, -1}, {16, 18, 21, -1}, {16, 24, 26, -1}, {20, 0, 27, -1},
};

}  // namespace

uint32_t slotword(const slotworddesc &s) {
  // The masks keep an oversized value out of its neighbours' bits. Player 5, position 2 and jersey
  // 9 alone give 5 | 0x1000 | 0x480000 = 0x481005.
  return (s.player & 0x7FF) | (s.position & 7) << 11 | uint32_t(s.dressed) << 14 | (s.value & 7) << 15 |
         uint32_t(s.added) << 18 | (s.jersey & 0x7F) << 19 | uint32_t(s.flag26) << 26 | uint32_t(s.flag27) << 27 |
         uint32_t(s.flag28) << 28 | uint32_t(s.flag29) << 29 | (s.high & 3) << 30;
}

recordbytes teaminfobytes(const teaminfodesc &s) {
  recordbytes b(112, 0);
  setle16(b, 0, s.head);
  // The five text fields leave no gaps: each offset plus its size is the next offset, and 92 + 20
  // ends the record at 112.
  puttext(b, 2, 28, s.full);
  puttext(b, 30, 7, s.shortname);
  puttext(b, 37, 21, s.third);
  puttext(b, 58, 34, s.venue);
  puttext(b, 92, 20, s.venue2);
  return b;
}

recordbytes teamrecordbytes(const teamrecorddesc &s) {
  recordbytes b(256, 0);
  // The mask stops byte0 from setting the used bit: a used record with byte0 5 starts with 0x85.
  b[0] = uint8_t((s.used ? 0x80 : 0) | (s.byte0 & 0x7F));
  for (int i = 0; i < 3; i++) b[1 + i] = s.bytes1to3[i];
  setle32(b, 4, s.teamword);
  setle32(b, 8, s.strategy);
  for (int i = 0; i < 59; i++) b[12 + i] = s.lines[i];
  b[71] = s.byte71;
  for (int i = 0; i < 5; i++) b[72 + i] = s.ratings[i];
  b[77] = s.overall;
  b[78] = s.bytes78[0];
  b[79] = s.bytes78[1];
  for (int i = 0; i < 5; i++) setle16(b, 80 + 2 * i, s.raw[i]);
  setle16(b, 90, s.rawoverall);
  for (int i = 0; i < 4; i++) b[92 + i] = s.bytes92[i];
  // 40 words of 4 bytes from 96 end exactly at 256.
  for (int i = 0; i < 40; i++) setle32(b, 96 + 4 * i, s.slots[i]);
  return b;
}

recordbytes playerbytes(const playerdesc &s) {
  recordbytes b(40, 0);
  // The five fields fill the word: 12 + 12 + 1 + 1 + 6 bits. Id 3 with team 2 gives 0x08000003.
  setle32(b, 0, (s.id & 0xFFF) | (s.namecode & 0xFFF) << 12 | uint32_t(s.bit24) << 24 | (s.block & 1) << 25 |
                  (s.team & 0x3F) << 26);
  b[4] = uint8_t((s.kind & 7) | (s.kindhigh & 0x1F) << 3);
  for (int i = 0; i < 3; i++) b[5 + i] = s.bytes5to7[i];
  puttext(b, 8, 16, s.first);
  puttext(b, 24, 16, s.last);
  return b;
}

std::pair<int, int> aifieldof(int index) {
  for (const fieldrow &r : fieldrows)
    if (r.first == index || r.second == index) return {r.word, r.shift};
  throw std::out_of_range("no such attribute index");
}

void aidesc::set(int index, uint32_t value) {
  auto [word, shift] = aifieldof(index);
  // The table gives a byte offset, so dividing by 4 gives the array position.
  uint32_t &w = words[size_t(word / 4)];
  // The old six bits are cleared first, or the two values would be mixed. Index 20 lies in
  // words[1], bits 6-11, and a value of 70 is stored there as 6.
  w = (w & ~(0x3Fu << shift)) | (value & 0x3F) << shift;
}

recordbytes aibytes(const aidesc &s) {
  recordbytes b(24, 0);
  for (int i = 0; i < 6; i++) setle32(b, size_t(4 * i), s.words[i]);
  return b;
}

recordbytes detailbytes(const detaildesc &s) {
  recordbytes b(s.bytes.begin(), s.bytes.end());
  // Bytes 45 and 46 are replaced even when the description's own byte array sets them, so their
  // values must come from jersey, bit7 and code.
  b[45] = uint8_t((s.jersey & 0x7F) | (s.bit7 ? 0x80 : 0));
  b[46] = s.code;
  return b;
}

recordbytes slotblockbytes(const std::array<uint32_t, 100> &slots) {
  recordbytes b(400, 0);
  for (int i = 0; i < 100; i++) setle32(b, size_t(4 * i), slots[i]);
  return b;
}

recordbytes statusbytes(const statusdesc &s) {
  recordbytes b(2528, 0);
  // An id listed twice keeps its last status, and an id not listed stays 0.
  for (auto [id, status] : s.players) b.at(id) = status;  // ids 0..1,502
  b[1503] = s.reserved;
  // An 8-bit index cannot leave the record: 255 lands at 1504 + 1020 = 2524, the last word.
  for (auto [index, entry] : s.entries) setle32(b, 1504 + 4 * size_t(index), entry);
  return b;
}

recordbytes statbytes(const statdesc &s) {
  recordbytes b(68, 0);
  for (int i = 0; i < 4; i++) b[i] = s.head[i];
  // The regular block ends where the playoff block starts: 4 + 2 * 12 = 28 for skaters, 4 + 2 * 16
  // = 36 for goalies. Skater counters end at 52, leaving zeros up to 68; entries 12 to 15 of a
  // skater's arrays are not written.
  int counters = s.goalie ? 16 : 12;
  int playoff = s.goalie ? 36 : 28;
  for (int i = 0; i < counters; i++) {
    setle16(b, size_t(4 + 2 * i), s.regular[i]);
    setle16(b, size_t(playoff + 2 * i), s.playoff[i]);
  }
  return b;
}

recordbytes careerbytes(const careerdesc &s) {
  recordbytes b = statbytes(s.blocks);
  // Goalie counters fill all 68 bytes, so their extra fields need the added tail. Skater extras
  // start at 52, straight after their playoff counters.
  b.resize(76, 0);
  if (s.blocks.goalie) {
    setle16(b, 68, s.firstbyte4);
    setle16(b, 70, s.firstbyte5);
    setle16(b, 72, s.firstshutout);
  } else {
    b[52] = s.hattrickopponent;
    setle16(b, 53, s.hattrickdate);
    setle16(b, 55, s.bigdate);
    b[57] = s.bigopponent;
    b[58] = s.biggoals;
    b[59] = s.mostgoals;
    setle16(b, 60, s.firstgoal);
  }
  return b;
}

recordbytes teamstatbytes(const std::array<uint16_t, 14> &regular, const std::array<uint16_t, 14> &playoff) {
  recordbytes b(56, 0);
  for (int i = 0; i < 14; i++) {
    setle16(b, size_t(2 * i), regular[i]);
    setle16(b, size_t(28 + 2 * i), playoff[i]);
  }
  return b;
}

recordbytes gameresultbytes(const gameresultdesc &s) {
  recordbytes b(649, 0);
  b[0] = s.played;
  b[1] = s.reserved;
  b[2] = s.home;
  b[3] = s.away;
  for (int i = 0; i < 3; i++) b[4 + i] = s.stars[i];
  setle16(b, 7, s.date);
  for (int side = 0; side < 2; side++) {
    for (int i = 0; i < 20; i++) b[size_t(9 + 20 * side + i)] = s.teamlines[side][i];
    // Each side has 20 lines of 13 bytes: 49 + 260 = 309 starts the second side and 309 + 260 =
    // 569 the ids. Two id lists of 40 bytes then end the record at 649.
    size_t lines = side == 0 ? 49 : 309;
    for (int i = 0; i < 18; i++) {
      const skaterlinedesc &l = s.skaters[side][i];
      size_t at = lines + 13 * size_t(i);
      // The array order is the stored byte order. The signed plusminus is kept as two's
      // complement, so -1 becomes 0xFF.
      const uint8_t bytes[13] = {l.b0, l.b1, l.goals, l.assists, l.b4, uint8_t(l.plusminus), l.b6, l.b7, l.b8, l.b9,
                                 uint8_t((l.b10low & 0x3F) | (l.flag6 ? 0x40 : 0) | (l.flag7 ? 0x80 : 0)), l.b11,
                                 l.b12};
      memcpy(b.data() + at, bytes, 13);
    }
    for (int i = 0; i < 2; i++) {
      const goalielinedesc &g = s.goalies[side][i];
      size_t at = lines + 13 * size_t(18 + i);
      setle16(b, at, g.seconds);
      setle16(b, at + 2, g.shots);
      const uint8_t bytes[9] = {g.b4, g.b5, g.against, g.b7, g.decision, g.b9, g.b10, g.b11, g.b12};
      memcpy(b.data() + at + 4, bytes, 9);
    }
    size_t ids = side == 0 ? 569 : 609;
    for (int i = 0; i < 20; i++) setle16(b, ids + 2 * size_t(i), s.ids[side][i]);
  }
  return b;
}

recordbytes saveheaderbytes(const saveheaderdesc &s) {
  recordbytes b(48, 0);
  setle32(b, 0, s.magic);
  setle16(b, 4, s.version);
  setle16(b, 6, s.dbnumber);
  for (int i = 0; i < 4; i++) b[8 + i] = s.reserved[i];
  // The field ends at byte 42 and byte 43 is never written, so even a 31-character name is
  // followed by a zero.
  puttext(b, 12, 31, s.dbname);
  setle32(b, 44, s.filetime);
  return b;
}
