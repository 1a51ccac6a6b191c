// Fuzz target: the commentary rule file.  The input's first bytes draw a
// history of events; the rest is the rule file, in a buffer of exactly its
// size.  The check must read nothing outside it, and a file it accepts is
// matched by every rule id over the history (calls nested, found events
// handed to a stand-in speech queue), which must end and stay in bounds.
#include <vector>

#include "cplwriter.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "fuzzmain.h"
#include "mem.h"
#include "timer.h"

namespace {
int32_t speechqueue(const int32_t *record) { return record[0] & 1; }
int32_t holder() { return 12; }
}  // namespace

void fuzzsetup() {
  initmem(1 << 22);
  gsndlib.SPCH_AddEvent = speechqueue;
  pbpsamples.holder = holder;
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  const std::vector<cplrule> rules = {
      {10, {cplfind(0, 3, 500, {{0, 1}}), cplfind(1, 3, 500, {}, 1), {2, {cplvar(2), cplvar(1), cpllit(1)}}}},
      {11, {{10, {cplvar(0), cplvar(1), cplvar(2)}}, {9, {cplvar(3), cplvar(0)}}, {5, {cplvar(2), cpllit(1)}}}},
      {12, {{3, {cplvar(0)}}, {4, {cplvar(1), cpllit(5)}}, {6, {cplvar(1), cpllit(2)}}, {8, {cplvar(1), cpllit(7)}}}},
      {13, {{13, {cplvar(0)}}}},
      {14, {{7, {cplvar(7)}}, {11, {cpllit(4), cplvar(7)}}}},
  };
  for (const std::vector<cplrule> &r : {rules, std::vector<cplrule>{}}) {
    fuzzbytes s = {9, 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};  // the history's bytes
    std::vector<uint8_t> file = buildcpl(r);
    s.insert(s.end(), file.begin(), file.end());
    seeds.push_back(s);
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 12 || size > (1 << 20)) return 0;
  // A history of up to 96 events drawn from the first 12 bytes.
  pbptokeninit(pbpringwords);
  uint32_t state = 0;
  for (size_t i = 0; i < 12; i++) state = state * 131 + data[i];
  const int32_t events = int32_t(state % 97);
  for (int32_t e = 0; e < events; e++) {
    state = state * 1103515245u + 12345u;
    timerticks.store(int32_t(1000 + e * 7));
    int32_t args[pbpmaxargs];
    const int32_t n = int32_t((state >> 8) % 12);
    for (int32_t k = 0; k < n; k++) args[k] = int32_t((state >> (k % 24)) & 3);
    pbpaddtoken(int32_t((state >> 16) % 8), n, args);
  }
  timerticks.store(2000);
  const std::vector<uint8_t> file(data + 12, data + size);
  if (pbpfixrules(file) != 0) {
    for (const pbprulerecord &rule : pbprules.rules) {
      const int32_t bindings[3] = {1, 0, 2};
      int32_t values[4];
      if (pbpmatch(rule.id, 3, bindings, values, 4) != 0) pbpspeak(4, values);
    }
  }
  pbpfreerules();
  pbptokenfree();
  return 0;
}
