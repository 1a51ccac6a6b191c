/*
 * Lays out speech rule files and sample banks as byte vectors from plain descriptions. A rule file
 * is written from the top down: each rule, sentence and phrase record is appended at a fixed size,
 * the offset table of a rule or sentence follows its record, and each child returns its own
 * offset, counted from the start of the file, to be patched into that table. The vector may move
 * as it grows, so positions are held as indices and not as pointers. A break inside a rule touches
 * only the first rule, sentence or phrase. Finished bytes go into the library's memory through
 * placespch.
 */
#include "spchwriter.h"

#include <cstring>

#include "bytes.h"
#include "mem.h"

namespace {

void put32(std::vector<uint8_t> &v, size_t at, uint32_t value) { put32le(v.data() + at, value); }
// Kept out of line: inlined into a fresh 16-byte vector it trips a false bounds warning.
__attribute__((noinline)) size_t grow(std::vector<uint8_t> &v, size_t n) {
  size_t at = v.size();
  v.resize(at + n, 0);
  return at;
}
constexpr uint32_t faraway = 0x100000;  // past any fixture's block

size_t writephrase(std::vector<uint8_t> &f, const spchphrasedesc &p, spchbreak broken, bool first) {
  size_t at = grow(f, 24);
  put16le(f.data() + at, static_cast<uint16_t>(p.bankid));
  uint8_t index = first && broken == spchbreak::sourceindex ? 12 : p.index;
  f[at + 2] = static_cast<uint8_t>((p.kind << 4) | (index & 15));
  f[at + 3] = p.requirements;
  for (int i = 0; i < 4; i++) f[at + 4 + size_t(i)] = p.links[i];
  // Only the parameter nibble changes: the default link 0xF0 becomes 0xFC, its condition nibble
  // kept.
  if (first && broken == spchbreak::linkindex) f[at + 4] = static_cast<uint8_t>((f[at + 4] & 0xF0) | 12);
  for (int i = 0; i < 4; i++) put32(f, at + 8 + 4 * size_t(i), p.allowed[i]);
  return at;
}

size_t writesentence(std::vector<uint8_t> &f, const spchsentencedesc &s, spchbreak broken, bool first) {
  size_t at = grow(f, 12);
  f[at] = s.weight;
  f[at + 1] = s.filter;
  f[at + 2] = s.mask;
  f[at + 3] = s.values;
  size_t count = s.phrases.size();
  // An empty sentence stays empty, since the extra entries below can only repeat a phrase that
  // exists.
  bool many = first && broken == spchbreak::phrasecount && count > 0;
  size_t entries = many ? 13 : count;
  put32(f, at + 4, static_cast<uint32_t>(entries));
  size_t table = grow(f, 4 * entries);
  put32(f, at + 8, first && broken == spchbreak::phrasetable ? faraway : static_cast<uint32_t>(table));
  for (size_t i = 0; i < count; i++) {
    size_t p = writephrase(f, s.phrases[i], broken, first && i == 0);
    put32(f, table + 4 * i, first && i == 0 && broken == spchbreak::phraseoffset ? faraway : static_cast<uint32_t>(p));
  }
  // With two real phrases, slots 2 to 12 repeat slot 0, so the count of 13 breaks its limit while
  // the added offsets stay within the file.
  for (size_t i = count; i < entries; i++) put32(f, table + 4 * i, get32le(f.data() + table));
  return at;
}

size_t writerule(std::vector<uint8_t> &f, const spchruledesc &r, spchbreak broken, bool first) {
  size_t at = grow(f, 36);
  put16le(f.data() + at, r.code);
  f[at + 2] = static_cast<uint8_t>(r.repeat);
  f[at + 3] = static_cast<uint8_t>(r.chance);
  put16le(f.data() + at + 4, r.life);
  put16le(f.data() + at + 6, r.priority);
  size_t count = r.sentences.size();
  bool many = first && broken == spchbreak::sentencecount && count > 0;
  size_t entries = many ? 101 : count;
  put32(f, at + 8, static_cast<uint32_t>(entries));
  f[at + 16] = r.hurry;
  f[at + 17] = r.interruptible;
  f[at + 18] = r.survives;
  f[at + 19] = static_cast<uint8_t>(first && broken == spchbreak::conditioncount ? 9 : r.conditions.size());
  // The record has room for eight pairs, at bytes 20 to 35; the count byte above may say 9, but a
  // ninth pair would fall outside the record.
  for (size_t i = 0; i < r.conditions.size() && i < 8; i++) {
    f[at + 20 + 2 * i] = r.conditions[i].id;
    uint8_t index = first && i == 0 && broken == spchbreak::conditionindex ? 12 : r.conditions[i].index;
    f[at + 21 + 2 * i] = static_cast<uint8_t>((r.conditions[i].kind << 4) | (index & 15));
  }
  // A rule with no condition is given one, with id and kind 0 and index 12, so that the break
  // still shows.
  if (first && broken == spchbreak::conditionindex && r.conditions.empty()) {
    f[at + 19] = 1;
    f[at + 21] = 12;
  }
  size_t table = grow(f, 4 * entries);
  put32(f, at + 12, first && broken == spchbreak::sentencetable ? faraway : static_cast<uint32_t>(table));
  for (size_t i = 0; i < count; i++) {
    size_t s = writesentence(f, r.sentences[i], broken, first && i == 0);
    put32(f, table + 4 * i, first && i == 0 && broken == spchbreak::sentenceoffset ? faraway : static_cast<uint32_t>(s));
  }
  for (size_t i = count; i < entries; i++) put32(f, table + 4 * i, get32le(f.data() + table));
  return at;
}

}  // namespace

std::vector<uint8_t> spchrulewriter::build() const {
  std::vector<uint8_t> f(16, 0);
  put32(f, 0, static_cast<uint32_t>(maxtime));
  put32(f, 4, static_cast<uint32_t>(interrupt));
  put32(f, 8, broken == spchbreak::norules ? 0 : static_cast<uint32_t>(rules.size()));
  size_t table = grow(f, 4 * rules.size());
  put32(f, 12, broken == spchbreak::ruletable ? faraway : static_cast<uint32_t>(table));
  for (size_t i = 0; i < rules.size(); i++) {
    size_t r = writerule(f, rules[i], broken, i == 0);
    put32(f, table + 4 * i, i == 0 && broken == spchbreak::ruleoffset ? faraway : static_cast<uint32_t>(r));
  }
  return f;
}

std::vector<uint8_t> spchbankwriter::build() const {
  int n = broken == spchbankbreak::attributes ? 5 : attributes;
  std::vector<uint8_t> b(8, 0);
  put16le(b.data(), static_cast<uint16_t>(id));
  b[2] = static_cast<uint8_t>((oneshot ? 0x10 : 0) | (n & 15));
  b[3] = static_cast<uint8_t>(entries.size());
  uint16_t len = length;
  // Aliases hold no offset and are passed over: plain offsets 0, 1 and 2 give a length of 3.
  if (len == 0)
    for (const spchentrydesc &e : entries)
      if (!e.alias && e.offset + 1 > len) len = static_cast<uint16_t>(e.offset + 1);
  put16le(b.data() + 4, len);
  put16le(b.data() + 6, subbanks);
  for (const spchentrydesc &e : entries) {
    size_t at = grow(b, 2 + size_t(n));
    if (e.alias) {
      b[at] = 0x80;
      b[at + 1] = e.target;
    } else {
      // Big-endian order puts the top bit in the entry's first byte, where an alias carries 0x80;
      // the mask keeps it clear in a plain entry.
      put16be(b.data() + at, static_cast<uint16_t>(e.offset & 0x7FFF));
    }
    for (int i = 0; i < n && size_t(i) < e.attributes.size(); i++) b[at + 2 + size_t(i)] = e.attributes[size_t(i)];
  }
  size_t area = 0;
  if (oneshot) {
    // One byte for the partition count, then a bit per entry rounded up: nine entries take 1 + 2 =
    // 3 bytes.
    area = 1 + (entries.size() + 7) / 8;
  } else if (subbanks != 0xFFFF) {
    area = (size_t(subbanks) * entries.size() + 7) / 8;
  }
  size_t at = grow(b, area);
  size_t from = at;
  if (oneshot && area > 0) {
    b[at] = partitions;
    from = at + 1;
  }
  for (size_t i = 0; i < bits.size() && from + i < b.size(); i++) b[from + i] = bits[i];
  // The breaks come after the bit area is sized, so the header claims more than the block holds.
  if (broken == spchbankbreak::entries) b[3] = 255;
  if (broken == spchbankbreak::bits) {
    b[2] = static_cast<uint8_t>(b[2] & 15);
    put16le(b.data() + 6, 0xFFFE);
  }
  return b;
}

spchbankwriter plainspchbank(int16_t id, int32_t n, int32_t attributes) {
  spchbankwriter w;
  w.id = id;
  w.attributes = static_cast<uint8_t>(attributes);
  for (int32_t i = 0; i < n; i++) {
    spchentrydesc e;
    e.offset = static_cast<uint16_t>(i);
    for (int32_t a = 0; a < attributes; a++) e.attributes.push_back(static_cast<uint8_t>(i % 32));
    w.entries.push_back(e);
  }
  return w;
}

uint8_t *placespch(const std::vector<uint8_t> &bytes) {
  auto *p = static_cast<uint8_t *>(reservememadr("speech", static_cast<int32_t>(bytes.size()), 0));
  // When no block was given nothing is copied and the null goes back to the caller.
  if (p != nullptr) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}
