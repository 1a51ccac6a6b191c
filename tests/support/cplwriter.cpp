/*
 * Lays out rules and their terms as one little-endian image: a 12-byte header, 8 bytes a rule, 8
 * bytes a term, then the argument values, 4 bytes each. Terms are first gathered into one flat
 * list, and both the term records and the arguments follow its order. One rule with one term of
 * two arguments takes 12 + 8 + 8 + 8 = 36 bytes.
 */
#include "cplwriter.h"

#include <cstddef>

namespace {

void put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

void putterm(std::vector<uint8_t> &out, const cplterm &t) {
  // Bit k says that argument k is a constant: constants at 1 and 3 give 0x000A. Arguments past the
  // sixteenth get no bit.
  uint16_t mask = 0;
  for (size_t k = 0; k < t.args.size() && k < 16; k++)
    if (t.args[k].constant) mask = uint16_t(mask | (1u << k));
  out.push_back(t.type);
  out.push_back(uint8_t(t.args.size()));
  out.push_back(uint8_t(mask));
  out.push_back(uint8_t(mask >> 8));
  put32(out, 0xDEADBEEF);  // the link: worked out by the reader
}

}  // namespace

cplterm cplfind(int32_t out, int32_t id, int32_t window, const std::vector<std::pair<int32_t, int32_t>> &pairs,
                uint8_t type) {
  cplterm t{type, {cplvar(out), cpllit(id), cpllit(window)}};
  for (const auto &[k, v] : pairs) {
    t.args.push_back(cpllit(k));
    t.args.push_back(cpllit(v));
  }
  return t;
}

std::vector<uint8_t> buildcpl(const std::vector<cplrule> &rules, const cplbreak &breakage) {
  std::vector<const cplterm *> terms;
  for (const cplrule &r : rules)
    for (const cplterm &t : r.terms) terms.push_back(&t);
  const cplterm stray{4, {cplvar(0), cpllit(0)}};
  // Stray terms are written and counted, but no rule's term count covers them.
  for (uint32_t i = 0; i < breakage.strayterms; i++) terms.push_back(&stray);
  std::vector<uint8_t> out;
  // Raises the stated counts alone, with no records behind the extra ones.
  put32(out, uint32_t(rules.size()) + breakage.morerules);
  put32(out, uint32_t(terms.size()) + breakage.moreterms);
  put32(out, 0);
  for (const cplrule &r : rules) {
    out.push_back(uint8_t(uint16_t(r.id)));
    out.push_back(uint8_t(uint16_t(r.id) >> 8));
    out.push_back(uint8_t(r.terms.size()));
    out.push_back(0);
    put32(out, 0xDEADBEEF);
  }
  for (const cplterm *t : terms) putterm(out, *t);
  for (const cplterm *t : terms)
    for (const cplarg &a : t->args) put32(out, uint32_t(a.value));
  // Cutting as much as the image holds, or more, leaves it empty.
  out.resize(out.size() - (breakage.cutbytes < out.size() ? breakage.cutbytes : out.size()));
  return out;
}
