// The match settings record for tests.
#include "settingswriter.h"

#include <algorithm>

namespace {

// Writes and reads the settings record by explicit byte offsets, low byte first, so the result
// depends neither on the host's byte order nor on struct padding. buildsettings and parsesettings
// use the same offsets and have to change together. setstocksettings then places such a record in
// a stock database.
void put16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const std::vector<uint8_t> &b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; i++) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<uint8_t> buildsettings(const settingsplan &p) {
  std::vector<uint8_t> b(settingssize, 0);
  put32(b, 0, p.options);
  put32(b, 4, p.setup);
  std::copy(p.controllers.begin(), p.controllers.end(), b.begin() + 8);
  std::copy(p.seconds.begin(), p.seconds.end(), b.begin() + 20);
  b[32] = p.byte32;
  b[33] = p.home;
  b[34] = p.away;
  b[35] = p.onematch;
  put32(b, 36, p.values);
  put16(b, 40, p.counter1);
  put16(b, 42, p.counter2);
  return b;
}

settingsplan parsesettings(const std::vector<uint8_t> &b) {
  settingsplan p;
  // Too short a record gives the default plan, in which away is 1 and not 0.
  if (b.size() < static_cast<size_t>(settingssize)) return p;
  p.options = get32(b, 0);
  p.setup = get32(b, 4);
  std::copy(b.begin() + 8, b.begin() + 20, p.controllers.begin());
  std::copy(b.begin() + 20, b.begin() + 32, p.seconds.begin());
  p.byte32 = b[32];
  p.home = b[33];
  p.away = b[34];
  p.onematch = b[35];
  p.values = get32(b, 36);
  p.counter1 = static_cast<uint16_t>(b[40] | (b[41] << 8));
  p.counter2 = static_cast<uint16_t>(b[42] | (b[43] << 8));
  return p;
}

void setstocksettings(stockdb &db, const std::vector<uint8_t> &record) {
  auto &chunks = db.common.chunks;
  // Earlier chunks with the key go first, so repeated calls leave at most one.
  chunks.erase(std::remove_if(chunks.begin(), chunks.end(), [](const dbchunkplan &c) { return c.key == 11; }),
               chunks.end());
  if (record.empty()) return;
  dbchunkplan c;
  c.key = 11;
  c.count = 1;
  // Stays 44 whatever the record's length, so a short or long record disagrees with its own chunk
  // header.
  c.recordsize = settingssize;
  c.data = record;
  chunks.push_back(c);
}
