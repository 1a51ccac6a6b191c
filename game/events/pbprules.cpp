// The commentary rule file and its interpreter, the intro playlist and the
// statistic-line events.
#include "events/pbprules.h"

#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/gamefile.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "mem.h"
#include "timer.h"

// Holds the rule book in memory and runs it as a small matching language. Loading checks the raw
// bytes once, and the evaluator then indexes terms, pool and variables on the strength of those
// checks. pbpmatch tries the rules of an id in turn and hands their terms to pbpevalrule, which
// comes back to tryrule when a term calls another rule. Find terms share pbplastfound, so the
// order of terms matters. The values a match fills go to pbpspeak, which rebuilds the event from
// the token ring. The playlist and statistic-line functions stand apart from the rules.
pbprulebook pbprules;
int32_t pbplastfound = -1;

namespace {

constexpr int32_t rulefilerow = 186;
constexpr size_t headerbytes = 12, rulebytes = 8, termbytes = 8;

bool refuse(const char *why) {
  debugprintf(nullptr, 0, "pbpfixrules - ZEP99.CPL REFUSED: %s\n", why);
  pbprules = pbprulebook{};
  return false;
}

// The mask has 16 bits, so an argument numbered 16 or higher is always a variable number. With a
// mask of 5, arguments 0 and 2 are constants and argument 1 names a variable slot.
bool isconstant(const pbptermrecord &t, int32_t k) { return k < 16 && ((t.constants >> k) & 1) != 0; }

}  // namespace

// ---- loading -----------------------------------------------------------------------

int32_t pbpfixrules(std::span<const uint8_t> file) {
  pbprules = pbprulebook{};
  if (file.size() < headerbytes) return refuse("shorter than its header");
  const uint8_t *p = file.data();
  // The counts are widened to 64 bits before multiplying, so huge counts cannot wrap the sum and
  // pass the size test. With 2 rules and 3 terms the tables end at 12 + 16 + 24 = 52.
  const uint64_t n = get32le(p), m = get32le(p + 4);
  const uint64_t tablesend = headerbytes + rulebytes * n + termbytes * m;
  if (tablesend > file.size()) return refuse("its tables pass the end");
  // Built locally and moved into pbprules at the end, so a refusal part way through leaves no
  // half-filled book.
  pbprulebook book;
  book.rules.resize(size_t(n));
  book.terms.resize(size_t(m));
  // Each rule's link to its first term (running term count c), each term's
  // to its first argument (running argument count s).
  uint64_t c = 0, s = 0;
  for (uint64_t i = 0; i < n; i++) {
    const uint8_t *r = p + headerbytes + rulebytes * i;
    pbprulerecord &rule = book.rules[size_t(i)];
    rule.id = int16_t(get16le(r));
    rule.terms = r[2];
    rule.link = uint32_t(c);
    if (c + rule.terms > m) return refuse("the rules' terms pass the term count");
    for (uint64_t j = c; j < c + rule.terms; j++) {
      const uint8_t *t = p + headerbytes + rulebytes * n + termbytes * j;
      pbptermrecord &term = book.terms[size_t(j)];
      term.type = t[0];
      term.args = t[1];
      term.constants = get16le(t + 2);
      term.link = uint32_t(s);
      s += term.args;
    }
    c += rule.terms;
  }
  if (c != m) return refuse("the rules' terms do not add up to the term count");
  if (tablesend + 4 * s > file.size()) return refuse("its argument pool passes the end");
  book.pool.resize(size_t(s));
  for (uint64_t k = 0; k < s; k++) book.pool[size_t(k)] = int32_t(get32le(p + tablesend + 4 * k));
  for (const pbptermrecord &t : book.terms) {
    // Types 0 and 1 take three fixed arguments and then pairs, so counts of 3, 5 or 7 pass while 6
    // would leave half a pair.
    if (t.type <= 1 && (t.args < 3 || (t.args - 3) % 2 != 0)) return refuse("a find term without whole pairs");
    for (int32_t k = 0; k < t.args; k++) {
      int32_t v = book.pool[t.link + size_t(k)];
      // A variable number must be 0 to 7, since pbpevalrule uses it as a frame index with no test
      // of its own. Constants may hold any value.
      if (!isconstant(t, k) && (v < 0 || v >= pbpvariables)) return refuse("a variable outside the frame");
    }
  }
  pbprules = std::move(book);
  return 1;
}

int32_t pbploadrules() {
  pbpfreerules();
  void *block = loadgamefileq(rulefilerow, 0);
  if (block == nullptr) {
    debugprintf(nullptr, 0, "pbploadrules - NO ZEP99.CPL\n");
    return 0;
  }
  int32_t size = getmemsize(block);
  int32_t ok = pbpfixrules(std::span<const uint8_t>(static_cast<const uint8_t *>(block), size_t(size < 0 ? 0 : size)));
  purgememadr(block);
  return ok;
}

void pbpfreerules() {
  pbprules = pbprulebook{};
  pbplastfound = -1;
}

// ---- evaluation ----------------------------------------------------------------------

namespace {

int32_t tryrule(const pbprulerecord &rule, int32_t *variables, int32_t *values, int32_t count, int32_t depth) {
  // Terms run in order and the first failure ends the rule, so a term can read what an earlier one
  // bound. A rule with no terms succeeds.
  for (uint32_t t = 0; t < rule.terms; t++)
    if (pbpevalrule(int32_t(rule.link + t), variables, values, count, depth) == 0) return 0;
  return 1;
}

bool validtoken(int32_t token) {
  return pbptokens.ring != nullptr && token >= 0 && token < pbptokens.capacity;
}

void notefound(int32_t token, int32_t *values, int32_t count) {
  if (values == nullptr) return;
  // Tokens land in the order they were found. Once the slots are full, further finds still bind
  // their variables but are not added here.
  for (int32_t i = 0; i < count; i++)
    if (values[i] == -1) {
      values[i] = token;
      return;
    }
}

}  // namespace

int32_t pbpmatch(int32_t ruleid, int32_t bindings, const int32_t *binding, int32_t *values, int32_t count) {
  if (values == nullptr) count = 0;
  for (int32_t i = 0; i < count; i++) values[i] = -1;
  for (const pbprulerecord &rule : pbprules.rules) {
    if (rule.id != int16_t(ruleid)) continue;
    std::array<int32_t, pbpvariables> frame;
    frame.fill(-1);
    for (int32_t i = 0; i < bindings && i < pbpvariables && binding != nullptr; i++) frame[size_t(i)] = binding[i];
    // A rule that fails leaves nothing in the values for the next one.
    for (int32_t i = 0; i < count; i++) values[i] = -1;
    // Forgets the find of an earlier attempt, so a type 1 term cannot carry on from a rule that
    // has already failed.
    pbplastfound = -1;
    if (tryrule(rule, frame.data(), values, count, 0) != 0) return 1;
  }
  for (int32_t i = 0; i < count; i++) values[i] = -1;
  return 0;
}

int32_t pbpevalrule(int32_t term, int32_t *variables, int32_t *values, int32_t count, int32_t depth) {
  if (term < 0 || size_t(term) >= pbprules.terms.size() || variables == nullptr) return 0;
  const pbptermrecord &t = pbprules.terms[size_t(term)];
  const int32_t *raw = pbprules.pool.data() + t.link;
  // An argument's value: a constant itself, a variable its slot's value.
  auto arg = [&](int32_t k) { return isconstant(t, k) ? raw[k] : variables[raw[k]]; };
  // The slot an out argument names; -1 when it is a constant.
  auto out = [&](int32_t k) { return isconstant(t, k) ? -1 : raw[k]; };
  auto need = [&](int32_t n) { return t.args >= n; };
  switch (t.type) {
    case 0:
    case 1: {
      if (!need(3) || out(0) < 0) return 0;
      std::array<pbpterm, 128> pairs;
      // Arguments 0 to 2 are the out slot, a value passed on to the search and an age in ticks;
      // pairs start at argument 3. The count is a byte, so there are at most (255 - 3) / 2 = 126
      // pairs, which fit the array.
      int32_t npairs = (t.args - 3) / 2;
      for (int32_t i = 0; i < npairs; i++) pairs[size_t(i)] = {arg(3 + 2 * i), arg(4 + 2 * i)};
      // Turns the age into a tick time: at tick 5000 an age of 600 gives 4400. Unsigned arithmetic
      // wraps instead of overflowing.
      const int32_t after = int32_t(uint32_t(timerticks.load()) - uint32_t(arg(2)));
      int32_t found;
      // Type 0 starts a fresh search; type 1 carries on from the token last found and fails if
      // there is none. Called rules share that token, so a find inside a call moves the starting
      // point of a later type 1 term.
      if (t.type == 0)
        found = pbpfindlast(arg(1), after, npairs, pairs.data());
      else
        found = pbplastfound < 0 ? -1 : pbpfindprev(pbplastfound, arg(1), after, npairs, pairs.data());
      if (found < 0) return 0;
      variables[out(0)] = found;
      pbplastfound = found;
      notefound(found, values, count);
      return 1;
    }
    case 2:
      if (!need(3) || out(0) < 0 || !validtoken(arg(1))) return 0;
      variables[out(0)] = pbptokenarg(arg(1), arg(2));
      return 1;
    case 3: {
      if (!need(1) || out(0) < 0) return 0;
      int32_t sample = pbpholdername();
      if (sample == -1) return 0;
      variables[out(0)] = sample;
      return 1;
    }
    case 4:
      if (!need(2) || out(0) < 0) return 0;
      variables[out(0)] = arg(1);
      return 1;
    case 5:
      return need(2) && arg(0) == arg(1) ? 1 : 0;
    case 6:
      if (!need(2) || out(0) < 0) return 0;
      // Adds in place, so an unset slot counts from -1; a rule that wants to count from 0 must
      // first set the slot with a type 4 term.
      variables[out(0)] = int32_t(uint32_t(variables[out(0)]) + uint32_t(arg(1)));
      return 1;
    case 7:
      if (!need(1) || out(0) < 0) return 0;
      variables[out(0)] = -1;
      return 1;
    case 8:
      if (!need(2) || out(0) < 0) return 0;
      variables[out(0)] = int32_t(uint32_t(variables[out(0)]) - uint32_t(arg(1)));
      return 1;
    case 9:
      if (!need(2) || out(0) < 0 || !validtoken(arg(1))) return 0;
      variables[out(0)] = pbptokentime(arg(1));
      return 1;
    default: {
      // A call of every rule of the type's id: the term's variables are the
      // called rule's (passed back when it succeeds), constants local copies.
      // Calls nested too deep fail, so a rule calling itself ends.
      if (depth + 1 > pbpmaxdepth) return 0;
      const int32_t passed = t.args < pbpvariables ? t.args : pbpvariables;
      for (const pbprulerecord &rule : pbprules.rules) {
        if (rule.id != int16_t(t.type)) continue;
        std::array<int32_t, pbpvariables> frame;
        frame.fill(-1);
        for (int32_t k = 0; k < passed; k++) frame[size_t(k)] = arg(k);
        if (tryrule(rule, frame.data(), values, count, depth + 1) == 0) continue;
        // Copied back only on success, so a failed alternative leaves the caller's variables as
        // they were for the next one. If two arguments name the same variable, the later one wins.
        for (int32_t k = 0; k < passed; k++)
          if (!isconstant(t, k)) variables[raw[k]] = frame[size_t(k)];
        return 1;
      }
      return 0;
    }
  }
}

int32_t pbpspeak(int32_t count, const int32_t *values) {
  if (count <= 0 || values == nullptr) return -1;
  // Only the last slot is spoken, so a rule must find at least as many tokens as there are values;
  // a slot still at -1 ends in -1 here.
  const int32_t token = values[count - 1];
  if (!validtoken(token)) return -1;
  const uint32_t head = pbptokens.ring[token];
  const int32_t id = int16_t(head & 0xFFFF);
  if (id == -1) return -1;
  // The head word holds the id in its low 16 bits and the argument count in the next 8: 0x00040370
  // is id 880 with 4 arguments.
  int32_t n = int32_t((head >> 16) & 0xFF);
  if (n > pbpmaxargs) n = pbpmaxargs;
  std::array<int32_t, pbprecordwords> record{};
  record[0] = id;
  for (int32_t k = 0; k < n; k++) record[size_t(k) + 1] = pbptokenarg(token, k);
  return gsndlib.SPCH_AddEvent(record.data());
}

// ---- the intro playlist ----------------------------------------------------------------

const std::array<const char *, 24> pbpplayliststems = {
    "TIGAME", "TICUP1", "TICUP2", "TICUP3", "TICUP4", "TICUP5", "TICUP6", "TICUP7",
    "TIZEP1", "TIZEP2", "TIZEP3", "TITOU1", "TITOU2", "TITOU3", "TITOU4", "TIINT1",
    "TIINT2", "TIINT3", "TIINT4", "TICUP8", "TICUP9", "TICUP10", "TISOM", "COMAC0",
};

namespace {

const char *teamstem(int32_t team) {
  return team >= 0 && team < pbpteamcount ? pbpteamstems[size_t(team)] : nullptr;
}

// Formats a name into the next free block; a name that does not fit (or
// that has no stem) is left out.
template <typename... A>
void addname(std::array<char *, pbpplaylistnames> &names, int32_t &used, bool have, const char *format, A... args) {
  if (!have || used >= pbpplaylistnames || names[size_t(used)] == nullptr) return;
  char buffer[64];
  int n = snprintf(buffer, sizeof buffer, format, args...);
  // snprintf returns the full length even when it cuts the text, so an overlong name is caught
  // too. The limit is 14 characters plus the terminator.
  if (n <= 0 || n >= pbpfilenamesize) return;
  memcpy(names[size_t(used)], buffer, size_t(n) + 1);
  used++;
}

}  // namespace

int32_t pbpspeechnames(std::array<char *, pbpplaylistnames> &names, int32_t flag, const pbpplaylist &list) {
  names.fill(nullptr);
  if (flag != 0) return 0;
  // The blocks are reserved up front and filled in order; those left over are released at the end,
  // and the caller owns the rest.
  for (char *&name : names) name = static_cast<char *>(reservegamemem("Speech Filename", pbpfilenamesize, 0));
  int32_t used = 0;
  if (list.team == 49 || list.team == 50) {
    addname(names, used, true, "%s", "TIZQ10.PAT");
  } else if (list.team >= 27 && list.team <= 30) {
    addname(names, used, true, "%s", pbpsharedintro);
  } else if (const char *stem = teamstem(list.team)) {
    int32_t variants = pbpintrovariants[size_t(list.team)];
    // Variants are numbered from 1: with 3 of them, a random 7 gives 1 + 7 % 3 = 2.
    addname(names, used, true, "TI%s%d.PAT", stem, int(1 + crand() % variants));
  }
  if (list.game >= 1) addname(names, used, true, "%s%d.PAT", "TIGAME", int(list.game));
  const bool stemok = list.stem >= 0 && list.stem < int32_t(pbpplayliststems.size());
  addname(names, used, stemok, "%s.PAT", stemok ? pbpplayliststems[size_t(list.stem)] : "");
  if (stemok && list.stem <= 22) {
    const char *a = teamstem(list.first), *h = teamstem(list.second);
    addname(names, used, a != nullptr, "TA%s.PAT", a != nullptr ? a : "");
    addname(names, used, h != nullptr, "TH%s.PAT", h != nullptr ? h : "");
  }
  for (int32_t i = used; i < pbpplaylistnames; i++) {
    if (names[size_t(i)] != nullptr) purgememadr(names[size_t(i)]);
    names[size_t(i)] = nullptr;
  }
  return used;
}

// ---- statistic lines -------------------------------------------------------------------

void pbpstatline(int32_t kind, int32_t slot, int32_t team, int32_t bit, int32_t flag, int32_t index) {
  if ((config.colour & 1) == 0) return;
  if (index < 0 || index > 8 || bit < 0 || bit > 31) return;
  static constexpr int32_t kind2[9] = {1, 2, 4, 1, 2, 4, 8, 16, 32};
  static constexpr int32_t kind0first[9] = {1, 2, 4, 0, 0, 32, 64, 128, 256};
  static constexpr int32_t kind0second[9] = {1, 2, 4, 8, 256, 16, 32, 64, 128};
  const int32_t i = pbpintensity(pbpsituation), p = pbprostername(team, slot);
  const int32_t mask = int32_t(1u << bit);
  if (kind == 2) {
    const int32_t args[4] = {i, p, mask, kind2[index]};
    pbpaddtoken(880, 4, args);
  } else if (kind == 0) {
    // The flag picks which of the two masks is filled, and the other goes out as 0. Index 5 sends
    // 32 and 0 with the flag clear, 0 and 16 with it set.
    const int32_t first = flag != 0 ? 0 : kind0first[index];
    const int32_t second = flag != 0 ? kind0second[index] : 0;
    const int32_t args[5] = {i, p, mask, first, second};
    pbpaddtoken(879, 5, args);
  }
}
