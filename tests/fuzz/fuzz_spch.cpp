// Fuzz target: the speech sequencer's rule files and sample banks.  The input
// is a rule file, up to four banks (each in a block of the library's memory
// of exactly its size) and a list of events; whatever registers is used by
// posting the events in every mode and running updates, which must read
// nothing outside the blocks and write only the banks' bit areas.
#include <cstring>

#include "bytes.h"
#include "fuzzmain.h"
#include "mem.h"
#include "sndspch.h"
#include "spchwriter.h"
#include "timer.h"

namespace {

void output(int32_t, int32_t, int32_t, int32_t) {}
void said(int32_t, int32_t, int32_t) {}
int32_t condition(int32_t, int32_t id, int32_t parameter) { return (id ^ parameter) & 1; }
int32_t reparm(int32_t attempt, int32_t *parameters) {
  parameters[1] ^= attempt;
  return attempt < 2 ? 1 : 0;
}
void *allocate(int32_t size, const char *name) { return reservememadr(name, size, 0); }
void release(void *block) { purgememadr(block); }

// The input as length-prefixed pieces: a 16-bit little-endian length, then its bytes.
struct reader {
  const uint8_t *at, *end;
  bool piece(std::vector<uint8_t> &out) {
    if (end - at < 2) return false;
    size_t n = get16le(at);
    at += 2;
    n = std::min<size_t>(n, size_t(end - at));
    out.assign(at, at + n);
    at += n;
    return true;
  }
};

void appendpiece(fuzzbytes &out, const std::vector<uint8_t> &piece) {
  out.push_back(static_cast<uint8_t>(piece.size()));
  out.push_back(static_cast<uint8_t>(piece.size() >> 8));
  out.insert(out.end(), piece.begin(), piece.end());
}

uint8_t *place(const std::vector<uint8_t> &bytes) {
  if (bytes.empty()) return nullptr;
  auto *p = static_cast<uint8_t *>(reservememadr("fuzzspch", int32_t(bytes.size()), 0));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

}  // namespace

void fuzzsetup() { initmem(1 << 24); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  spchrulewriter w;
  spchruledesc r;
  r.code = 1;
  r.conditions = {{3, 4, 1}, {7, 0, 2}};
  spchsentencedesc s;
  s.weight = 2;
  s.mask = 0x80;
  s.values = 0x80;
  spchphrasedesc a, b, c;
  a.bankid = 1;
  a.requirements = 1;
  a.links[0] = 0x02;
  a.allowed[0] = 0xFFFFFFFF;
  b.bankid = 2;
  b.kind = 2;
  b.index = 3;
  c.bankid = 3;
  c.kind = 1;
  c.index = 4;
  s.phrases = {a, b, c};
  spchsentencedesc plain;
  plain.phrases = {a};
  r.sentences = {s, plain};
  spchruledesc q = r;
  q.code = 2;
  q.repeat = 1;
  q.interruptible = 1;
  q.priority = 3;
  w.rules = {r, q};
  w.interrupt = 5;
  spchbankwriter one = plainspchbank(1, 6, 1);
  one.entries[2].alias = true;
  one.entries[2].target = 0;
  spchbankwriter sub = plainspchbank(2, 3);
  sub.subbanks = 2;
  sub.bits = {0x3F};
  spchbankwriter shot = plainspchbank(3, 9, 2);
  shot.oneshot = true;
  shot.partitions = 3;
  fuzzbytes seed;
  appendpiece(seed, w.build());
  for (const spchbankwriter *k : {&one, &sub, &shot}) appendpiece(seed, k->build());
  std::vector<uint8_t> events;
  for (int32_t e : {1, 1, 0, 1, 0, 2, 1, 1, 2, 1}) {
    uint8_t word[4];
    put32le(word, static_cast<uint32_t>(e));
    events.insert(events.end(), word, word + 4);
  }
  appendpiece(seed, events);
  seeds.push_back(seed);
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 18)) return 0;
  reader in{data, data + size};
  std::vector<uint8_t> rules, events;
  if (!in.piece(rules)) return 0;
  std::vector<std::vector<uint8_t>> banks(4);
  for (auto &b : banks) in.piece(b);
  in.piece(events);

  iSPCH_Reset();
  SPCH_Init(output, static_cast<int32_t>(size), 4410);
  SPCH_InitBankMem(allocate, release, 8);
  SPCH_InitRuleCallbacks(condition, said);
  SPCH_InitReparmCallback(reparm);
  uint8_t *file = place(rules);
  SPCH_AddRules(file);
  std::vector<uint8_t *> blocks{file};
  std::vector<std::vector<uint8_t>> copies;
  for (const auto &b : banks) {
    uint8_t *p = place(b);
    blocks.push_back(p);
    if (p != nullptr) SPCH_addbank(p);
  }
  // Each event is 12 words from the list (missing words 0), then an update.
  int32_t parameters[spchparams] = {};
  for (size_t at = 0; at + 4 <= events.size(); at += 4) {
    int32_t word = static_cast<int32_t>(get32le(events.data() + at));
    std::memmove(parameters + 1, parameters, sizeof(int32_t) * (spchparams - 1));
    parameters[0] = word & 0xFFFF;
    parameters[1] = word >> 16;
    SPCH_SetEventMode(static_cast<int32_t>((at / 4) % 3));
    SPCH_AddEvent(parameters);
    timerticks.fetch_add(static_cast<int32_t>(word >> 28));
    SPCH_Update();
  }
  for (int i = 0; i < 20; i++) SPCH_Update();
  SPCH_Deinit();
  for (uint8_t *p : blocks)
    if (p != nullptr) purgememadr(p);
  iSPCH_Reset();
  return 0;
}
