// Writes commentary rule files: rules of terms whose arguments are
// constants or variable numbers, laid out with the counts and the argument
// pool as the game reads them, or broken on request (counts past the end,
// terms that do not add up to the term count).
#pragma once

#include <cstdint>
#include <vector>

struct cplarg {
  int32_t value;
  bool constant;
};
inline cplarg cplvar(int32_t slot) { return {slot, false}; }
inline cplarg cpllit(int32_t value) { return {value, true}; }

struct cplterm {
  uint8_t type;
  std::vector<cplarg> args;
};
struct cplrule {
  int16_t id;
  std::vector<cplterm> terms;
};

// Breakage of the written file.
struct cplbreak {
  uint32_t morerules = 0;  // N counts rules that are not there
  uint32_t moreterms = 0;  // M counts terms that are not there
  // Terms written after the rules' own and counted in M, so that the rules'
  // term counts no longer add up to M (the file's sizes stay whole).
  uint32_t strayterms = 0;
  uint32_t cutbytes = 0;   // bytes cut off the end
};

// A find term (type 0, or 1 for the next older): the token into a variable,
// the event id, the window in ticks and the (argument, value) pairs, all
// constants.
cplterm cplfind(int32_t out, int32_t id, int32_t window, const std::vector<std::pair<int32_t, int32_t>> &pairs = {},
                uint8_t type = 0);

std::vector<uint8_t> buildcpl(const std::vector<cplrule> &rules, const cplbreak &breakage = {});
