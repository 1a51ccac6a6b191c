// The speech sequencer: events are posted with their rule's chance, at most
// 16 wait; servicing picks the most urgent, builds one of its rule's
// sentences whose conditions hold from the registered sample banks, and
// speaking hands the chosen samples to the output callback.  Rule files and
// banks are checked against their memory blocks when they are registered and
// then read in place through their offsets.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "mem.h"
#include "sndspch.h"
#include "timer.h"

namespace {

// Holds the one sequencer and its random generator, and turns posted events into samples to play.
// SPCH_Init stores the marker below, which several entry points test before working, and it clears
// rule files, banks and callbacks, so these are registered after it. SPCH_AddEvent fills a slot,
// SPCH_Service picks one and lets buildsentence choose samples into picks and candidates, and
// SPCH_Speak plays them. SPCH_Update joins the last two steps. Rule and bank memory is used in
// place and has to stay there while registered, and the field readers rely on the checks made at
// registration.
constexpr int32_t marker = 0x1789A34;

// A checked rule file.
struct rulefile {
  const uint8_t *base;
  const uint8_t *end;  // one past its memory block
};

// The rule points into a registered file. parameters[0] is the rule code, and the other values are
// what the rule's conditions and phrases refer to by index.
struct eventslot {
  int32_t inuse;
  uint32_t stamp;
  const uint8_t *rule;
  int32_t parameters[spchparams];
};

// One phrase's share of spch.candidates: count entries starting at first. chosen indexes
// candidates directly rather than counting from first.
struct pick {
  int16_t bank;
  int16_t subbank;
  int16_t count;
  int16_t first;
  int16_t chosen;
};

struct sequencer {
  int32_t initialised = 0;
  spchoutputproc output = nullptr;
  spchconditionproc condition = nullptr;
  spchsaidproc said = nullptr;
  spchreparmproc reparm = nullptr;
  spchallocproc allocate = nullptr;
  spchfreeproc release = nullptr;
  uint8_t **banks = nullptr;
  int32_t bankcount = 0;
  rulefile files[spchrulefiles] = {};
  eventslot events[spchmaxevents] = {};
  int32_t pending = 0;
  // Set while servicing, when an event no older than the chosen one waits with a chance of 100. It
  // raises the mode used for the next sentence.
  int32_t hurry = 0;
  int32_t lastcode = -1;
  int32_t repeats = 0;
  // The built sentence.
  int32_t sentencepending = 0;
  const uint8_t *rule = nullptr;
  const uint8_t *sentence = nullptr;
  int32_t sentenceindex = 0;
  // A copy of the event's parameters, as the event's slot is dropped before the sentence is
  // spoken.
  int32_t parameters[spchparams] = {};
  int32_t seed = 0;
  int32_t datarate = 0;
  int32_t mode = 0;
  pick picks[spchmaxphrases] = {};
  // Entry numbers of matching samples, phrase after phrase. A byte is enough because a bank's
  // entry count is itself a byte.
  uint8_t candidates[spchmaxcandidates] = {};
};
sequencer spch;

// The generator starts as seed 0 would leave it.
uint32_t words[6] = {0xF22D0E56u, 0x883126E9u, 0xC624DD2Fu, 0x0702C49Cu, 0x9E353F7Du, 0x6FDF3B64u};

// ---- reading the files ----------------------------------------------------------------------

int32_t i32(const uint8_t *p) { return static_cast<int32_t>(get32le(p)); }
uint32_t u32(const uint8_t *p) { return get32le(p); }
uint16_t u16(const uint8_t *p) { return get16le(p); }

// The room of a memory block holding data, empty when it lies in none.
struct room {
  // start is the data pointer, not the beginning of its block, so offsets count from the data.
  const uint8_t *start = nullptr, *end = nullptr;
  bool holds(int64_t offset, int64_t size) const {
    // The size is compared with what remains after the offset, so offset and size are not added
    // and cannot overflow.
    return start != nullptr && offset >= 0 && size >= 0 && offset <= end - start && size <= end - start - offset;
  }
};
room blockof(const void *data) {
  room r;
  const uint8_t *block = static_cast<const uint8_t *>(findmemblock(data));
  if (block == nullptr) return r;
  int32_t size = getmemsize(block);
  const uint8_t *p = static_cast<const uint8_t *>(data);
  if (size <= 0 || p < block || p >= block + size) return r;
  r.start = p;
  r.end = block + size;
  return r;
}

// Rule file fields.
int32_t filemaxtime(const uint8_t *f) { return i32(f); }
int32_t fileinterrupt(const uint8_t *f) { return i32(f + 4); }
int32_t filerules(const uint8_t *f) { return i32(f + 8); }
// Two steps: the word at byte 12 locates a table of 32-bit offsets, and entry i of it locates the
// rule. Both count from the start of the file.
const uint8_t *filerule(const uint8_t *f, int32_t i) { return f + u32(f + i32(f + 12) + 4 * i); }

// Rule fields (every address inside the file it came from).
const uint8_t *fileof(const uint8_t *rule) {
  for (const rulefile &f : spch.files)
    if (f.base != nullptr && rule >= f.base && rule < f.end) return f.base;
  return nullptr;
}
uint16_t rulecode(const uint8_t *r) { return u16(r); }
int8_t rulerepeat(const uint8_t *r) { return static_cast<int8_t>(r[2]); }
int8_t rulechance(const uint8_t *r) { return static_cast<int8_t>(r[3]); }
uint16_t rulelife(const uint8_t *r) { return u16(r + 4); }
uint16_t rulepriority(const uint8_t *r) { return u16(r + 6); }
int32_t rulesentences(const uint8_t *r) { return i32(r + 8); }
uint8_t rulehurry(const uint8_t *r) { return r[16]; }
uint8_t ruleinterruptible(const uint8_t *r) { return r[17]; }
uint8_t rulesurvives(const uint8_t *r) { return r[18]; }
uint8_t ruleconditions(const uint8_t *r) { return r[19]; }
// Conditions are byte pairs from byte 20 on. The second byte holds the kind above and the
// parameter index below: 0x43 is kind 4 on parameter 3.
uint8_t conditionid(const uint8_t *r, int32_t i) { return r[20 + 2 * i]; }
int32_t conditionkind(const uint8_t *r, int32_t i) { return r[21 + 2 * i] >> 4; }
int32_t conditionindex(const uint8_t *r, int32_t i) { return r[21 + 2 * i] & 15; }

// Each record's file is found once per use through the rule it belongs to.
struct ruleview {
  // The file is kept beside the rule because sentence and phrase offsets count from the file's
  // start.
  const uint8_t *file;
  const uint8_t *rule;
  const uint8_t *sentence(int32_t i) const { return file + u32(file + i32(rule + 12) + 4 * i); }
  const uint8_t *phrase(const uint8_t *s, int32_t i) const { return file + u32(file + i32(s + 8) + 4 * i); }
};

// Sentence and phrase fields.
uint8_t sentenceweight(const uint8_t *s) { return s[0]; }
uint8_t sentencefilter(const uint8_t *s) { return s[1]; }
uint8_t sentencemask(const uint8_t *s) { return s[2]; }
uint8_t sentencevalues(const uint8_t *s) { return s[3]; }
int32_t sentencephrases(const uint8_t *s) { return i32(s + 4); }
int16_t phrasebankid(const uint8_t *p) { return static_cast<int16_t>(u16(p)); }
int32_t phrasekind(const uint8_t *p) { return p[2] >> 4; }
int32_t phraseindex(const uint8_t *p) { return p[2] & 15; }
int32_t phraserequirements(const uint8_t *p) { return p[3]; }
// A link byte names a parameter in its low four bits and a condition in its high four.
int32_t linkparameter(const uint8_t *p, int32_t i) { return p[4 + i] & 15; }
int32_t linkcondition(const uint8_t *p, int32_t i) { return p[4 + i] >> 4; }
// A set of permitted values as a bit mask: bit 5 set means attribute value 5 is accepted.
uint32_t phraseallowed(const uint8_t *p, int32_t i) { return u32(p + 8 + 4 * i); }

// Bank header fields.
int16_t bankid(const uint8_t *b) { return static_cast<int16_t>(u16(b)); }
int32_t bankattributes(const uint8_t *b) { return b[2] & 15; }
bool bankoneshot(const uint8_t *b) { return (b[2] >> 4) != 0; }
int32_t bankentries(const uint8_t *b) { return b[3]; }
int32_t banklength(const uint8_t *b) { return u16(b + 4); }
int32_t banksubbanks(const uint8_t *b) { return u16(b + 6); }
// A count of 0xFFFF stands for a bank without sub-banks.
bool bankhassubbanks(const uint8_t *b) { return banksubbanks(b) != 0xFFFF; }
// An entry is two bytes of position followed by the attributes, so its size depends on the bank.
const uint8_t *bankentry(const uint8_t *b, int32_t i) {
  return b + spchbankheadersize + size_t(i) * size_t(2 + bankattributes(b));
}
uint8_t *bankbits(uint8_t *b) { return b + spchbankheadersize + size_t(bankentries(b)) * size_t(2 + bankattributes(b)); }
// A one-shot bank has a partition count byte and one bit per entry, so 10 entries take 1 + 2 = 3
// bytes. With sub-banks there is one bit per sub-bank and entry: 3 sub-banks of 10 entries need 30
// bits, or 4 bytes.
int64_t bankbitbytes(const uint8_t *b) {
  int64_t n = bankentries(b);
  if (bankoneshot(b)) return 1 + (n + 7) / 8;
  if (bankhassubbanks(b)) return (int64_t(banksubbanks(b)) * n + 7) / 8;
  return 0;
}

// Bits count from the lowest of each byte: bit 10 is byte 1, bit 2.
bool testbit(const uint8_t *area, int64_t k) { return ((area[k / 8] >> (k % 8)) & 1) != 0; }
void setbit(uint8_t *area, int64_t k) { area[k / 8] = static_cast<uint8_t>(area[k / 8] | (1 << (k % 8))); }
void clearbit(uint8_t *area, int64_t k) { area[k / 8] = static_cast<uint8_t>(area[k / 8] & ~(1 << (k % 8))); }

// ---- checking what is registered --------------------------------------------------------------

bool checkphrase(const room &r, int64_t at) {
  if (!r.holds(at, spchphrasesize)) return false;
  const uint8_t *p = r.start + at;
  // Parameter indices are checked here because matching and speaking later use them without a
  // test.
  if (phraseindex(p) >= spchparams) return false;
  for (int32_t i = 0; i < 4; i++)
    if (linkparameter(p, i) >= spchparams) return false;
  return true;
}

bool checksentence(const room &r, int64_t at) {
  if (!r.holds(at, spchsentencesize)) return false;
  const uint8_t *s = r.start + at;
  int32_t phrases = sentencephrases(s);
  // The limit matches the fixed picks array, which gets one element per phrase.
  if (phrases < 0 || phrases > spchmaxphrases) return false;
  int64_t table = i32(s + 8);
  // The table is checked before its offsets are read, and each offset is then checked by
  // checkphrase. An empty sentence may have any table offset.
  if (phrases > 0 && !r.holds(table, 4 * int64_t(phrases))) return false;
  for (int32_t i = 0; i < phrases; i++)
    if (!checkphrase(r, u32(r.start + table + 4 * i))) return false;
  return true;
}

bool checkrule(const room &r, int64_t at) {
  if (!r.holds(at, spchrulesize)) return false;
  const uint8_t *rule = r.start + at;
  int32_t sentences = rulesentences(rule);
  // buildsentence keeps its weights and order in arrays of this size.
  if (sentences < 0 || sentences > spchmaxsentences) return false;
  if (ruleconditions(rule) > spchmaxconditions) return false;
  for (int32_t i = 0; i < ruleconditions(rule); i++)
    if (conditionindex(rule, i) >= spchparams) return false;
  int64_t table = i32(rule + 12);
  if (sentences > 0 && !r.holds(table, 4 * int64_t(sentences))) return false;
  for (int32_t i = 0; i < sentences; i++)
    if (!checksentence(r, u32(r.start + table + 4 * i))) return false;
  return true;
}

// Follows the file from its 16-byte head down through rules, sentences and phrases, checking a
// place before reading it. Data outside a known memory block gives an empty room and is refused,
// as is a file without rules.
bool checkrules(const uint8_t *file) {
  room r = blockof(file);
  if (!r.holds(0, 16)) return false;
  int32_t rules = filerules(file);
  if (rules <= 0) return false;
  int64_t table = i32(file + 12);
  if (!r.holds(table, 4 * int64_t(rules))) return false;
  for (int32_t i = 0; i < rules; i++)
    if (!checkrule(r, u32(file + table + 4 * i))) return false;
  return true;
}

bool checkbank(const uint8_t *bank) {
  room r = blockof(bank);
  if (!r.holds(0, spchbankheadersize)) return false;
  if (bankattributes(bank) > spchmaxattributes) return false;
  // The entry table and the bit area behind it have to fit in the block. The sample data is not
  // covered by this check.
  int64_t entries = int64_t(bankentries(bank)) * (2 + bankattributes(bank));
  return r.holds(spchbankheadersize, entries + bankbitbytes(bank));
}

// ---- events -------------------------------------------------------------------------------------

const uint8_t *findrule(int32_t code) {
  // Files are searched in slot order and the first match wins, so a code in an earlier file hides
  // the same code in a later one. Codes are compared in 16 bits.
  for (const rulefile &f : spch.files) {
    if (f.base == nullptr) continue;
    for (int32_t i = 0; i < filerules(f.base); i++) {
      const uint8_t *r = filerule(f.base, i);
      if (rulecode(r) == static_cast<uint16_t>(code)) return r;
    }
  }
  return nullptr;
}

// The unsigned difference stays right when the tick counter wraps: a stamp of 0xFFFFFFF0 read at
// 0x10 gives an age of 32.
uint32_t ageof(const eventslot &e) { return static_cast<uint32_t>(getticks()) - e.stamp; }
// A life of 0 does not run out, and an event whose age equals its life is still good.
bool expired(const eventslot &e) { return rulelife(e.rule) != 0 && ageof(e) > rulelife(e.rule); }

void dropevent(eventslot &e) {
  e.inuse = 0;
  if (spch.pending > 0) spch.pending--;
}

void clearevents() {
  for (eventslot &e : spch.events) e = eventslot{};
  spch.pending = 0;
  spch.hurry = 0;
}

// Both of these settings come from the file in slot 0, whatever file the event's rule is in.
int32_t interruptpriority() { return spch.files[0].base != nullptr ? fileinterrupt(spch.files[0].base) : 0; }
int32_t maxtime() { return spch.files[0].base != nullptr ? filemaxtime(spch.files[0].base) : 0; }

// ---- building a sentence -------------------------------------------------------------------------

int32_t timeunits(int64_t bytes) {
  if (spch.datarate == 0) return 0;
  // Hundredths of a second when the data rate is in bytes per second: 44100 bytes at 22050 give
  // 200. A rate of 0 makes every duration 0.
  return static_cast<int32_t>(bytes * 100 / spch.datarate);
}

bool matchsample(const uint8_t *phrase, const spchsample &s, const int32_t *parameters) {
  int32_t count = phraserequirements(phrase);
  if (count > 4) return false;
  for (int32_t i = 0; i < count; i++) {
    uint8_t a = s.attributes[i];
    // Unused attributes are unpacked as 255, so a phrase that requires more of them than the bank
    // has finds no match.
    if (a >= 32) return false;
    if (((phraseallowed(phrase, i) >> a) & 1) == 0) return false;
    int32_t p = linkparameter(phrase, i);
    // Index 0 means no link, as parameter 0 is the event code. Otherwise the parameter is a bit
    // mask too, and attribute value 5 needs its bit 0x20.
    if (p != 0 && ((static_cast<uint32_t>(parameters[p]) >> a) & 1) == 0) return false;
  }
  return true;
}

bool sampleexists(int32_t bank, int32_t index, int32_t subbank) {
  uint8_t *b = spch.banks[bank];
  if (index > bankentries(b)) return false;
  // In a one-shot bank a set bit means the sample may still be used. The bits start behind the
  // partition count byte.
  if (bankoneshot(b)) return testbit(bankbits(b) + 1, index);
  // Without a chosen sub-bank the presence bits are not consulted.
  if (subbank < 0) return true;
  if (!bankhassubbanks(b) || subbank >= banksubbanks(b)) return false;
  return testbit(bankbits(b), int64_t(subbank) * bankentries(b) + index);
}

// The bank a phrase plays from (and its sub-bank), -1 when it does not resolve.
int32_t resolvebank(const uint8_t *phrase, const int32_t *parameters, int32_t *subbank) {
  *subbank = -1;
  int16_t id = phrasebankid(phrase);
  switch (phrasekind(phrase)) {
    case 0:
      return iSPCH_FindBank(id);
    // The parameter is a bank slot chosen by the poster. It counts if that slot holds a bank with
    // the id the phrase asks for.
    case 1: {
      int32_t bank = parameters[phraseindex(phrase)];
      if (spch.banks == nullptr || bank < 0 || bank >= spch.bankcount || spch.banks[bank] == nullptr) return -1;
      return bankid(spch.banks[bank]) == id ? bank : -1;
    }
    // The phrase names the bank and the parameter selects the sub-bank, which has to exist there.
    case 2: {
      int32_t bank = iSPCH_FindBank(id);
      int32_t s = parameters[phraseindex(phrase)];
      if (bank < 0 || !iSPCH_InSubBanks(bank, s)) return -1;
      *subbank = s;
      return bank;
    }
    default:
      return -1;
  }
}

int32_t samplesize(const pick &p) {
  spchsample s;
  if (!iSPCH_Unpack(spch.banks[p.bank], spch.candidates[p.chosen], &s)) return 0;
  return s.size;
}

// Mode 1: the first combination, in the order of an odometer whose last
// phrase turns fastest, that is shorter than the maximum time.  A partial
// choice is followed only while its shortest completion still fits, which
// finds the same combination without walking the ones that cannot.
bool fitcombination(int32_t phrases) {
  // shortest[p] is the least size of phrases p to the end, with a closing 0 so that the last
  // phrase can use p + 1.
  int64_t shortest[spchmaxphrases + 1] = {};
  for (int32_t p = phrases - 1; p >= 0; p--) {
    int64_t best = INT64_MAX;
    for (int32_t c = 0; c < spch.picks[p].count; c++) {
      pick t = spch.picks[p];
      t.chosen = static_cast<int16_t>(t.first + c);
      best = std::min<int64_t>(best, samplesize(t));
    }
    shortest[p] = shortest[p + 1] + best;
  }
  int32_t limit = maxtime();
  if (timeunits(shortest[0]) >= limit) return false;
  int64_t sum = 0;
  // Take a rate at which a byte is one time unit, a limit of 100 and sizes 60, 30 and then 50, 40.
  // shortest is 70, 40, 0. 60 + 40 does not stay below 100, so 30 is taken, and then 50, as 30 +
  // 50 = 80.
  for (int32_t p = 0; p < phrases; p++) {
    pick &k = spch.picks[p];
    bool found = false;
    for (int32_t c = 0; c < k.count && !found; c++) {
      k.chosen = static_cast<int16_t>(k.first + c);
      int64_t size = samplesize(k);
      if (timeunits(sum + size + shortest[p + 1]) < limit) {
        sum += size;
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool trysentence(const ruleview &v, const uint8_t *s, int32_t m, uint8_t results, uint8_t tested,
                 const int32_t *parameters) {
  uint8_t filter = sentencefilter(s);
  // Filter 1 admits the sentence in mode 2 alone, filter 2 in any other mode, and 0 in all. Other
  // filter values reject it.
  if (filter == 1 ? m != 2 : filter == 2 ? m == 2 : filter != 0) return false;
  uint8_t mask = sentencemask(s);
  // Without a condition callback the conditions it would have answered are left out, so they
  // cannot block the sentence.
  if (spch.condition == nullptr) mask = static_cast<uint8_t>(mask & ~tested);
  // The mask selects the conditions that matter and the values say how they must turn out. Mask
  // 0xC0 with values 0x80 wants the first condition true and the second false.
  if ((results & mask) != (sentencevalues(s) & mask)) return false;

  int32_t phrases = sentencephrases(s);
  int32_t collected = 0;
  for (int32_t p = 0; p < phrases; p++) {
    const uint8_t *phrase = v.phrase(s, p);
    pick &k = spch.picks[p];
    k.first = static_cast<int16_t>(collected);
    k.count = 0;
    int32_t sub = -1;
    int32_t bank = resolvebank(phrase, parameters, &sub);
    if (bank < 0) return false;
    k.bank = static_cast<int16_t>(bank);
    k.subbank = static_cast<int16_t>(sub);
    const uint8_t *b = spch.banks[bank];
    // The phrases share one candidate array, so a phrase with many matches leaves less room for
    // those after it.
    for (int32_t e = 0; e < bankentries(b) && collected < spchmaxcandidates; e++) {
      spchsample sample;
      if (!iSPCH_Unpack(b, e, &sample) || !matchsample(phrase, sample, parameters) || !sampleexists(bank, e, sub))
        continue;
      spch.candidates[collected++] = static_cast<uint8_t>(e);
      k.count++;
    }
    // A phrase without a usable sample fails the whole sentence, and buildsentence moves on to the
    // next.
    if (k.count == 0) return false;
  }

  // Modes 0 and 2 take a random candidate for each phrase and pay no heed to length.
  if (m != 1) {
    if (phrases == 0) return false;
    for (int32_t p = 0; p < phrases; p++)
      spch.picks[p].chosen = static_cast<int16_t>(spch.picks[p].first + iSPCH_RandomBelow(spch.picks[p].count));
    return true;
  }
  for (int32_t p = 0; p < phrases; p++) {
    pick &k = spch.picks[p];
    // Stirs the candidates so that the first fitting combination varies. The swaps stay inside the
    // phrase's own share, and five candidates get two swaps.
    for (int32_t j = 0; j < k.count / 2; j++) {
      int32_t other = iSPCH_RandomBelow(k.count);
      std::swap(spch.candidates[k.first + j], spch.candidates[k.first + other]);
    }
  }
  return fitcombination(phrases);
}

bool buildsentence(int32_t *parameters) {
  const uint8_t *rule = findrule(parameters[0]);
  if (rule == nullptr) return false;
  // Stops a rule from being spoken too often in a row: with a repeat value of 2, a third sentence
  // running is refused. A value of 0 or less sets no limit.
  if (parameters[0] == spch.lastcode && rulerepeat(rule) > 0 && spch.repeats >= rulerepeat(rule)) return false;
  spch.sentencepending = 0;
  int32_t m = spch.mode;
  // Hurry moves the mode up by one, at most to 2. A rule without the hurry flag does not use mode
  // 1 and falls back to 0, so mode 0 in a hurry becomes 1 and then 0 for such a rule.
  if (spch.hurry != 0) m = std::min(m + 1, 2);
  if (rulehurry(rule) == 0 && m == 1) m = 0;

  uint8_t results = 0, tested = 0;
  for (int32_t i = 0; i < ruleconditions(rule); i++) {
    // Condition 0 takes the highest bit, matching the masks stored in the sentences.
    uint8_t bit = static_cast<uint8_t>(0x80 >> i);
    int32_t value = parameters[conditionindex(rule, i)];
    // Kind 4 is true when its parameter is not 0. The other kinds ask the callback and are noted
    // in tested.
    if (conditionkind(rule, i) == 4) {
      if (value != 0) results |= bit;
    } else {
      tested |= bit;
      if (spch.condition != nullptr && spch.condition(parameters[0], conditionid(rule, i), value) != 0) results |= bit;
    }
  }

  ruleview v{fileof(rule), rule};
  if (v.file == nullptr) return false;
  int32_t count = rulesentences(rule);
  if (count <= 0) return false;
  int32_t weights[spchmaxsentences];
  int32_t order[spchmaxsentences];
  int32_t total = 0, ordered = 0;
  for (int32_t k = 0; k < count; k++) {
    weights[k] = sentenceweight(v.sentence(k));
    total += weights[k];
  }
  // A weighted draw without replacement, giving the order in which sentences are tried. With
  // weights 3 and 1, draws 0 to 2 put sentence 0 first and draw 3 puts sentence 1 first. A drawn
  // weight becomes 0, so it cannot come up again.
  while (total > 0) {
    int32_t r = iSPCH_RandomBelow(total);
    int32_t k = 0;
    for (; k < count; k++) {
      r -= weights[k];
      if (r < 0) break;
    }
    order[ordered++] = k;
    total -= weights[k];
    weights[k] = 0;
  }
  // Sentences of weight 0 are not drawn but follow in file order, as a fallback when the weighted
  // ones fail.
  for (int32_t k = 0; k < count; k++)
    if (sentenceweight(v.sentence(k)) == 0) order[ordered++] = k;

  for (int32_t i = 0; i < ordered; i++) {
    const uint8_t *s = v.sentence(order[i]);
    if (!trysentence(v, s, m, results, tested, parameters)) continue;
    // The loop ends at the first success, so picks and candidates still hold that sentence's
    // choice when it is spoken.
    spch.sentencepending = 1;
    spch.rule = rule;
    spch.sentence = s;
    spch.sentenceindex = order[i];
    std::memcpy(spch.parameters, parameters, sizeof spch.parameters);
    return true;
  }
  return false;
}

}  // namespace

// ---- the generator ----------------------------------------------------------------------------------

void iSPCH_Seed(uint32_t s) {
  words[0] = s + 0xF22D0E56u;
  words[1] = s + 0x883126E9u;
  words[2] = s + 0xC624DD2Fu;
  words[3] = s + 0x0702C49Cu;
  words[4] = s + 0x9E353F7Du;
  words[5] = s + 0x6FDF3B64u;
}

uint32_t iSPCH_Random() {
  uint32_t *w = words;
  uint32_t t = w[4] + w[5];
  // An unsigned sum smaller than one of its terms has wrapped, and that is the carry into the next
  // word.
  uint32_t c = (t < w[4] || t < w[5]) ? 1 : 0;
  w[4] = t;
  // Runs downwards because each word adds the one above it after that has been updated. Another
  // order would give another sequence.
  for (int k = 3; k >= 1; k--) {
    uint32_t old = w[k];
    t = w[k + 1] + old + c;
    c = t < old ? 1 : 0;
    w[k] = t;
  }
  w[0] = w[1] + w[0] + c;
  // Adds one to the six words as a single long number, lowest word last. The carry goes on just
  // while a word wraps to 0.
  for (int k = 5; k >= 0; k--) {
    w[k] += 1;
    if (w[k] != 0) break;
  }
  return w[0];
}

int32_t iSPCH_RandomBelow(int32_t n) {
  // An empty range gives 0 without a draw, so it leaves the sequence where it was.
  if (n <= 0) return 0;
  return static_cast<int32_t>((iSPCH_Random() & 0xFFFF) % static_cast<uint32_t>(n));
}

// The live array, not a copy: writing to it changes the draws that follow.
uint32_t *iSPCH_RandomState() { return words; }

// ---- banks ----------------------------------------------------------------------------------------

bool iSPCH_Unpack(const uint8_t *bank, int32_t index, spchsample *sample) {
  *sample = spchsample{0, -1, bankattributes(bank), {255, 255, 255, 255}};
  int32_t entries = bankentries(bank);
  if (index < 0 || index >= entries) return false;
  const uint8_t *e = bankentry(bank, index);
  int32_t data = index;
  // A set top bit makes the entry an alias whose second byte names the entry holding the data. The
  // alias keeps its own attributes, and an alias of an alias is refused.
  if ((e[0] & 0x80) != 0) {
    data = e[1];
    if (data >= entries || (bankentry(bank, data)[0] & 0x80) != 0) return false;  // past the entries, or an alias
  }
  const uint8_t *d = bankentry(bank, data);
  // Fifteen bits, high byte first, in units of 256 bytes: bytes 0x01 and 0x20 give 288 * 256 =
  // 73728.
  int32_t offset = (((d[0] & 0x7F) << 8) | d[1]) * 256;
  // No size is stored. A sample ends where the next entry that is not an alias begins, or at the
  // bank's length if none follows, so the data has to lie in entry order.
  int32_t end = banklength(bank) * 256;
  for (int32_t i = data + 1; i < entries; i++) {
    const uint8_t *n = bankentry(bank, i);
    if ((n[0] & 0x80) == 0) {
      end = (((n[0] & 0x7F) << 8) | n[1]) * 256;
      break;
    }
  }
  if (end - offset < 0) return false;
  sample->size = end - offset;
  sample->offset = offset;
  for (int32_t i = 0; i < bankattributes(bank) && i < 4; i++) sample->attributes[i] = e[2 + i];
  return true;
}

int32_t iSPCH_Pack(uint8_t *where, int32_t attributecount, const spchsample &s) {
  if (attributecount < 0 || attributecount > spchmaxattributes) return 0;
  // An offset of -2 asks for an alias, with size giving the number of the entry it refers to.
  if (s.offset == -2) {
    where[0] = 0x80;
    where[1] = static_cast<uint8_t>(s.size);
  } else {
    // The offset has to be a multiple of 256 and fit 15 bits, which leaves the top bit clear for
    // the alias mark. A refused sample returns 0 and writes nothing.
    if (s.offset < 0 || s.offset % 256 != 0 || s.offset / 256 > 0x7FFF) return 0;
    put16be(where, static_cast<uint16_t>(s.offset / 256));
  }
  for (int32_t i = 0; i < attributecount; i++) where[2 + i] = s.attributes[i];
  return 2 + attributecount;
}

int32_t iSPCH_FindBank(int32_t id) {
  if (spch.banks == nullptr) return -1;
  // The first slot with the id wins when several banks share it.
  for (int32_t i = 0; i < spch.bankcount; i++)
    if (spch.banks[i] != nullptr && bankid(spch.banks[i]) == static_cast<int16_t>(id)) return i;
  return -1;
}

bool iSPCH_InSubBanks(int32_t bank, int32_t value) {
  if (spch.banks == nullptr || bank < 0 || bank >= spch.bankcount || spch.banks[bank] == nullptr) return false;
  const uint8_t *b = spch.banks[bank];
  return bankhassubbanks(b) && value >= 0 && value < banksubbanks(b);
}

void iSPCH_ClearBank(int32_t bank) {
  // The slot becomes free for SPCH_addbank. The bank's memory is not released.
  if (spch.banks != nullptr && bank >= 0 && bank < spch.bankcount) spch.banks[bank] = nullptr;
}

// ---- entry points ------------------------------------------------------------------------------------

int32_t SPCH_DataRate(int32_t rate, int32_t bits, int32_t type) {
  // 22050 samples of 16 bits make 44100 bytes a second. Type 1 brings this to 4410 and type 2 to
  // 88200 / 7 = 12600.
  int32_t persecond = rate * bits / 8;
  if (type == 1) return persecond / 10;
  if (type == 2) return 2 * persecond / 7;
  return persecond;
}

int32_t SPCH_Init(spchoutputproc output, int32_t seed, int32_t datarate) {
  spch.output = output;
  spch.seed = seed;
  spch.datarate = datarate;
  spch.allocate = nullptr;
  spch.release = nullptr;
  spch.condition = nullptr;
  spch.said = nullptr;
  iSPCH_Seed(static_cast<uint32_t>(seed));
  spch.sentencepending = 0;
  spch.rule = spch.sentence = nullptr;
  spch.mode = 0;
  for (rulefile &f : spch.files) f = rulefile{};
  spch.lastcode = -1;
  spch.repeats = 0;
  spch.banks = nullptr;
  spch.bankcount = 0;
  clearevents();
  spch.initialised = marker;
  return 1;
}

void *SPCH_InitBankMem(spchallocproc allocate, spchfreeproc release, int32_t banks) {
  if (spch.initialised != marker || allocate == nullptr || release == nullptr) return nullptr;
  spch.allocate = allocate;
  spch.release = release;
  // A second call replaces the two callbacks but keeps the existing table, whatever count is asked
  // for.
  if (spch.banks != nullptr) return spch.banks;
  if (banks <= 0 || banks > INT32_MAX / int32_t(sizeof(uint8_t *))) return nullptr;
  auto **table = static_cast<uint8_t **>(allocate(banks * int32_t(sizeof(uint8_t *)), "spch banks"));
  if (table == nullptr) return nullptr;
  for (int32_t i = 0; i < banks; i++) table[i] = nullptr;
  spch.banks = table;
  spch.bankcount = banks;
  return table;
}

void SPCH_InitRuleCallbacks(spchconditionproc condition, spchsaidproc said) {
  // Needs SPCH_Init first, which also clears these two callbacks.
  if (spch.initialised != marker) return;
  spch.condition = condition;
  spch.said = said;
}

void SPCH_InitReparmCallback(spchreparmproc reparm) {
  if (spch.initialised != marker) return;
  spch.reparm = reparm;
}

int32_t SPCH_AddRules(void *rules) {
  if (rules == nullptr) return 0;
  for (rulefile &f : spch.files) {
    if (f.base != nullptr) continue;
    const auto *file = static_cast<const uint8_t *>(rules);
    // Checked once a free slot is found, and kept by pointer rather than copied. With all slots
    // taken the result is 0.
    if (!checkrules(file)) return 0;
    f.base = file;
    f.end = blockof(file).end;
    return 1;
  }
  return 0;
}

int32_t SPCH_addbank(void *bank) {
  if (spch.banks == nullptr || bank == nullptr) return -1;
  auto *b = static_cast<uint8_t *>(bank);
  if (!checkbank(b)) return -1;
  for (int32_t i = 0; i < spch.bankcount; i++) {
    if (spch.banks[i] != nullptr) continue;
    if (bankoneshot(b)) {
      uint8_t *area = bankbits(b);
      int32_t partitions = area[0];
      if (partitions >= 1) {
        int32_t n = bankentries(b);
        // The seed selects one of the partitions and makes its entries available. Seed 5 with 3
        // partitions of 10 entries gives partition 2, entries 20 / 3 = 6 up to 9. The bits are
        // written into the bank's own memory.
        int32_t r = static_cast<int32_t>(static_cast<uint32_t>(spch.seed) % static_cast<uint32_t>(partitions));
        for (int32_t e = r * n / partitions; e < (r + 1) * n / partitions; e++) setbit(area + 1, e);
      }
    }
    spch.banks[i] = b;
    return i;
  }
  return -1;
}

int32_t SPCH_AddEvent(const int32_t *parameters) {
  if (spch.initialised != marker || parameters == nullptr) return 0;
  const uint8_t *rule = findrule(parameters[0]);
  if (rule == nullptr) return 0;
  // The draw is 0..99, so a chance of 99 or more lets the event through each time and a negative
  // one blocks it.
  if (iSPCH_RandomBelow(100) > rulechance(rule)) return 0;
  // A place is sought in three passes: a free slot, then an expired event, then the first in slot
  // order whose priority is no higher than the new one's. If all fail the event is not posted.
  eventslot *slot = nullptr;
  for (eventslot &e : spch.events)
    if (e.inuse == 0) {
      slot = &e;
      break;
    }
  if (slot == nullptr)
    for (eventslot &e : spch.events)
      if (expired(e)) {
        slot = &e;
        break;
      }
  if (slot == nullptr)
    for (eventslot &e : spch.events)
      if (rulepriority(e.rule) <= rulepriority(rule)) {
        slot = &e;
        break;
      }
  if (slot == nullptr) return 0;
  // Dropping the old event first keeps pending in step with the slots in use.
  if (slot->inuse != 0) dropevent(*slot);
  slot->rule = rule;
  slot->stamp = static_cast<uint32_t>(getticks());
  std::memcpy(slot->parameters, parameters, sizeof slot->parameters);
  slot->inuse = 1;
  spch.pending++;
  return 0;
}

void SPCH_SetEventMode(int32_t mode) {
  if (mode >= 0 && mode <= 2) spch.mode = mode;
}

void SPCH_ClearEvents() {
  for (eventslot &e : spch.events)
    if (e.inuse != 0) dropevent(e);
}

int32_t SPCH_EventsPending() {
  for (const eventslot &e : spch.events)
    if (e.inuse != 0) return 1;
  return 0;
}

int32_t SPCH_Service() {
  if (spch.initialised != marker || spch.pending == 0) return 0;
  eventslot *chosen = nullptr;
  uint32_t chosenage = 0;
  for (eventslot &e : spch.events) {
    if (e.inuse == 0) continue;
    // Expired events go first. In mode 1, interruptible events below the file's interrupt priority
    // go too.
    if (expired(e) ||
        (spch.mode == 1 && ruleinterruptible(e.rule) != 0 && rulepriority(e.rule) < interruptpriority())) {
      dropevent(e);
      continue;
    }
    uint32_t age = ageof(e);
    // The highest priority wins, and between equals the youngest event.
    if (chosen == nullptr || rulepriority(e.rule) > rulepriority(chosen->rule) ||
        (rulepriority(e.rule) == rulepriority(chosen->rule) && age < chosenage)) {
      chosen = &e;
      chosenage = age;
    }
  }
  if (chosen == nullptr) return 0;

  spch.hurry = 0;
  for (eventslot &e : spch.events) {
    if (e.inuse == 0 || &e == chosen) continue;
    // Events older than the chosen one are overtaken and dropped unless their rule lets them
    // survive.
    if (ageof(e) > chosenage) {
      if (rulesurvives(e.rule) == 0) dropevent(e);
    } else if (rulechance(e.rule) == 100) {
      spch.hurry = 1;
    }
  }

  bool built = buildsentence(chosen->parameters);
  if (!built && spch.reparm != nullptr) {
    for (int32_t attempt = 0;; attempt++) {
      // The callback may rewrite the event's parameters for another try. A negative result gives
      // up, 0 allows one last try, and a positive one allows more, with attempt counting from 0.
      int32_t r = spch.reparm(attempt, chosen->parameters);
      if (r < 0) break;
      built = buildsentence(chosen->parameters);
      if (built || r == 0) break;
    }
  }
  // The event is used up whether or not a sentence came of it.
  dropevent(*chosen);
  return spch.sentencepending != 0 ? 1 : 0;
}

int32_t SPCH_Speak() {
  if (spch.sentencepending == 0) return 0;
  const uint8_t *rule = spch.rule;
  const uint8_t *s = spch.sentence;
  ruleview v{fileof(rule), rule};
  int32_t code = spch.parameters[0];
  int32_t phrases = sentencephrases(s);

  if (spch.said != nullptr) {
    for (int32_t i = 0; i < ruleconditions(rule); i++) {
      int32_t kind = conditionkind(rule, i);
      // Of the rule's conditions, those of kind 0 and 3 are reported, and just when a phrase of
      // this sentence refers to their parameter.
      if (kind != 0 && kind != 3) continue;
      int32_t index = conditionindex(rule, i);
      bool refers = false;
      for (int32_t p = 0; p < phrases && !refers; p++) {
        const uint8_t *phrase = v.phrase(s, p);
        refers = phraseindex(phrase) == index;
        for (int32_t l = 0; l < 4 && !refers; l++) refers = linkparameter(phrase, l) == index;
      }
      if (refers) spch.said(code, conditionid(rule, i), spch.parameters[index]);
    }
    for (int32_t p = 0; p < phrases; p++) {
      const uint8_t *phrase = v.phrase(s, p);
      const pick &k = spch.picks[p];
      for (int32_t l = 0; l < 4; l++) {
        int32_t c = linkcondition(phrase, l);
        // Link condition 15 reports nothing, and 8 to 14 report with an id of -1. The attribute is
        // passed as a mask, so value 5 becomes 32, while one of 32 or more becomes 0.
        if (c == 15) continue;
        spchsample sample;
        iSPCH_Unpack(spch.banks[k.bank], spch.candidates[k.chosen], &sample);
        int32_t id = c >= 8 ? -1 : conditionid(rule, c);
        uint8_t a = sample.attributes[l];
        spch.said(code, id, a < 32 ? static_cast<int32_t>(1u << a) : 0);
      }
    }
  }

  int64_t total = 0;
  for (int32_t p = 0; p < phrases; p++) {
    const pick &k = spch.picks[p];
    uint8_t *b = spch.banks[k.bank];
    int32_t entry = spch.candidates[k.chosen];
    // A one-shot sample is spent once spoken, and sampleexists then turns it down for later
    // sentences.
    if (bankoneshot(b)) clearbit(bankbits(b) + 1, entry);
    spchsample sample;
    if (!iSPCH_Unpack(b, entry, &sample)) continue;
    int32_t offset = sample.offset;
    // Sub-banks lie one after another, each as long as the bank length: sub-bank 2 at length 10
    // adds 2 * 10 * 256 = 5120 bytes.
    if (k.subbank >= 0) offset += k.subbank * banklength(b) * 256;
    if (spch.output != nullptr) spch.output(k.bank, offset, sample.size, code);
    total += sample.size;
  }
  // Counts sentences of the same code in a row, which buildsentence holds against the rule's
  // repeat value.
  if (code == spch.lastcode) {
    spch.repeats++;
  } else {
    spch.lastcode = code;
    spch.repeats = 1;
  }
  spch.sentencepending = 0;
  return timeunits(total);
}

int32_t SPCH_Update() {
  // A sentence already built is spoken before another event is serviced, as a new build would
  // overwrite its picks.
  if (spch.sentencepending != 0) return SPCH_Speak();
  if (SPCH_Service() != 0) return SPCH_Speak();
  return 0;
}

int32_t SPCH_SentencePending() { return spch.sentencepending; }

void SPCH_Deinit() {
  if (spch.initialised != marker) return;
  spch.initialised = 0;
  spch.output = nullptr;
  spch.condition = nullptr;
  spch.said = nullptr;
  // The table is given back through the callback while its pointer is still known. Banks and rule
  // files themselves stay with the caller.
  if (spch.banks != nullptr && spch.release != nullptr) spch.release(spch.banks);
  spch.banks = nullptr;
  spch.bankcount = 0;
  for (rulefile &f : spch.files) f = rulefile{};
}

// Puts everything back to its initial values without calling the release callback.
void iSPCH_Reset() {
  spch = sequencer{};
  iSPCH_Seed(0);
}

int32_t SPCH_Nop(int32_t value) { return value; }
