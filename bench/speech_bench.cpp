// The speech sequencer and the crowd, each against its frame: SPCH_Update
// with 16 pending events over 493 registered banks (goal: within 1/100 of a
// 120 Hz frame, 83 us), and one crowd service tick with 8 layers playing
// (goal: 10,000 x cheaper than its 10 ms period, 1 us).
#include <benchmark/benchmark.h>

#include <vector>

#include "bankwriter.h"
#include "crowdwriter.h"
#include "mem.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "snd.h"
#include "sndlib.h"
#include "sndspch.h"
#include "startup.h"
#include "spchwriter.h"
#include "timer.h"
#include "winscript.h"
#include "bytes.h"
#include "events/gsnd.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "speechidxwriter.h"
#include <algorithm>

namespace {

// Bank ids run from 1 to this number, not from 0.
constexpr int32_t bankcount = 493;

void output(int32_t, int32_t, int32_t, int32_t) {}
// Answers with the parameter's low bit. The events carry the code and its triple, which are odd or
// even together (5 and 15, 6 and 18), so with either of them odd codes give 1 and even codes 0.
int32_t condition(int32_t, int32_t, int32_t parameter) { return parameter & 1; }
void said(int32_t, int32_t, int32_t) {}
// Takes bank memory from the program's own heap, so startmemory must have run before the sequencer
// calls this.
void *allocate(int32_t size, const char *name) { return reservememadr(name, size, 0); }
void release(void *block) { purgememadr(block); }

void startmemory() {
  static bool started = false;
  // Several benchmarks come through here, and each may be entered more than once; the 64 MB heap
  // is set up only the first time.
  if (started) return;
  started = true;
  initmem(1 << 26);
}

// 16 rules of 10 sentences of 12 phrases each, the phrases drawn from banks
// all over the 493, with a condition on the first parameter.
void setupsequencer() {
  startmemory();
  // Clears what an earlier run left, since the rules and banks are all added again below.
  iSPCH_Reset();
  SPCH_Init(output, 7, 25600);
  SPCH_InitBankMem(allocate, release, bankcount);
  SPCH_InitRuleCallbacks(condition, said);
  spchrulewriter w;
  for (uint16_t code = 1; code <= 16; code++) {
    spchruledesc r;
    r.code = code;
    // Codes 1, 2, 3, 4 get priorities 2, 3, 4, 1, and so on round, so four rules share each
    // priority.
    r.priority = static_cast<uint16_t>(1 + code % 4);
    r.conditions = {{1, 1, 1}};
    for (int s = 0; s < 10; s++) {
      spchsentencedesc sentence;
      // The first five sentences weigh 10 to 14, 60 in all; the other five weigh 0.
      sentence.weight = static_cast<uint8_t>(s < 5 ? 10 + s : 0);
      for (int p = 0; p < 12; p++) {
        spchphrasedesc phrase;
        // The remainder plus 1 stays within 1 to 493, so every phrase names a registered bank.
        // Code 1, sentence 0 gives bank 32 for phrase 0 and 483 for phrase 11; code 2 wraps at
        // phrase 11, 513 becoming bank 21.
        phrase.bankid = static_cast<int16_t>(1 + (code * 31 + s * 7 + p * 41) % bankcount);
        sentence.phrases.push_back(phrase);
      }
      r.sentences.push_back(sentence);
    }
    w.rules.push_back(r);
  }
  SPCH_AddRules(placespch(w.build()));
  for (int16_t id = 1; id <= bankcount; id++) SPCH_addbank(placespch(plainspchbank(id, 24, 1).build()));
}

void BM_SpeechUpdate16Events(benchmark::State &state) {
  setupsequencer();
  int32_t parameters[spchparams] = {};
  for (auto _ : state) {
    // Clearing and refilling the queue are left out of the time. Doing both on each pass gives
    // every update the same 16 events, whatever the one before left behind.
    state.PauseTiming();
    SPCH_ClearEvents();
    for (int32_t code = 1; code <= 16; code++) {
      parameters[0] = code;
      parameters[1] = code * 3;
      SPCH_AddEvent(parameters);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(SPCH_Update());
  }
  // Updates divided by 120, taken per second and inverted, give the time of one update times 120.
  // An update of 83 us shows as about 0.01.
  state.counters["share_of_120hz_frame"] =
      benchmark::Counter(double(state.iterations()) / 120.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  iSPCH_Reset();
}
BENCHMARK(BM_SpeechUpdate16Events);

// A running crowd of 8 layers wandering between its levels, with an event
// every 300 ticks.
void BM_CrowdServiceTick(benchmark::State &state) {
  startmemory();
  plat::setbackend(plat::backendkind::headless);
  plat::setaudiobackend(plat::backendkind::headless);
  plat::setmanualclock(true);
  inittimer(120);
  openwindow();
  if (SNDinit(-1, -1) != 0) {
    state.SkipWithError("no sound");
    return;
  }
  bankwriter w;
  for (int i = 0; i < 8; i++) {
    sampledesc s;
    s.frames = 2000;
    s.loopstart = 0;
    // The loop covers the whole sample, frames 0 to 1999, so a layer doesn't run out during a long
    // measurement.
    s.loopend = 1999;
    patchwriter p;
    p.param(10, 2).sample(s);
    w.patches.push_back(p);
  }
  int32_t bank = -1;
  SNDbankadd(&bank, placebank(w.build()));
  crowdwriter c;
  // One layer for each of the eight patches written above.
  c.layers = {0, 1, 2, 3, 4, 5, 6, 7};
  c.share = 20;
  c.lowspread = 20;
  c.highspread = 40;
  c.risespread = 30;
  c.fallspread = 30;
  // The place in the table is the number that SNDcrowdevent is given in the loop.
  c.events[1] = crowdeventdesc{true, -1, 200, 450, 65536, 300000};
  for (int i = 0; i < 8; i++) {
    std::vector<int8_t> bend(512);
    // Each layer bends more steeply than the last: layer 0 climbs from 48 to 51, layer 7 from 48
    // to 79. All values fit in a signed byte.
    for (int l = 0; l < 512; l++) bend[size_t(l)] = static_cast<int8_t>(48 + (l * (i + 1)) / 128);
    c.bendcurves[size_t(i)] = bend;
  }
  SNDcrowdinit(bank, placebank(c.build()));
  SNDcrowdstart(110);
  int64_t ticks = 0;
  for (auto _ : state) {
    // Counting up before the test puts the first event on tick 300. Its cost is part of the
    // measured time, spread over the 300 ticks.
    if (++ticks % 300 == 0) SNDcrowdevent(1);
    // The service is called between entering and leaving the audio section, and the cost of both
    // calls is included.
    iSNDenteraudio();
    iSNDcrowdservice();
    iSNDleaveaudio();
  }
  // Ticks per second divided by 100 is how many ticks fit in 10 ms: at 1 us each, 1,000,000 / 100
  // = 10,000.
  state.counters["x_cheaper_than_10ms"] = benchmark::Counter(double(state.iterations()) / 100.0,
                                                             benchmark::Counter::kIsRate);
  // Taken down in the reverse of the order they were started: sound, window, timer.
  SNDrestore();
  closemainwindow();
  stoptimer();
}
BENCHMARK(BM_CrowdServiceTick);

// The same update with the commentary's own callbacks (the play callback's
// table search and ring write, the rule condition and said callbacks) against
// empty ones giving the same answers (goal: at most 1.5 x).
void empty4(int32_t, int32_t, int32_t, int32_t) {}
int32_t emptycondition(int32_t, int32_t, int32_t) { return 0; }
void emptysaid(int32_t, int32_t, int32_t) {}

// At namespace scope because speechbanks.table points into it while the updates run; it must not
// be resized while that pointer is set.
std::vector<speechbankentry> benchtable;

// Runs one workload with either set of callbacks, so that the difference between the two timings
// is the callbacks' own cost.
void commentaryupdate(benchmark::State &state, bool commentary) {
  // Also runs startmemory, which allocate and release depend on.
  setupsequencer();
  SPCH_Init(commentary ? rinkspeechplaycallback : empty4, 7, 25600);
  // SPCH_Init forgets the banks and rules: set them up again.
  iSPCH_Reset();
  SPCH_Init(commentary ? rinkspeechplaycallback : empty4, 7, 25600);
  SPCH_InitBankMem(allocate, release, bankcount);
  SPCH_InitRuleCallbacks(commentary ? speechcondition : emptycondition, commentary ? speechsaid : emptysaid);
  // These rules repeat those of setupsequencer number for number; change both together if the two
  // benchmarks are to stay comparable.
  spchrulewriter w;
  for (uint16_t code = 1; code <= 16; code++) {
    spchruledesc r;
    r.code = code;
    r.priority = static_cast<uint16_t>(1 + code % 4);
    r.conditions = {{1, 1, 1}};
    for (int sn = 0; sn < 10; sn++) {
      spchsentencedesc sentence;
      sentence.weight = static_cast<uint8_t>(sn < 5 ? 10 + sn : 0);
      for (int p = 0; p < 12; p++) {
        spchphrasedesc phrase;
        phrase.bankid = static_cast<int16_t>(1 + (code * 31 + sn * 7 + p * 41) % bankcount);
        sentence.phrases.push_back(phrase);
      }
      r.sentences.push_back(sentence);
    }
    w.rules.push_back(r);
  }
  SPCH_AddRules(placespch(w.build()));
  // Every entry starts with -1 as its third value, and banks that SPCH_addbank accepts overwrite
  // theirs below.
  benchtable.assign(bankcount, speechbankentry{nullptr, 256, -1, 0});
  for (int16_t id = 1; id <= bankcount; id++) {
    // The table is indexed by the number SPCH_addbank returns, not by the bank's id; a negative
    // result leaves the table alone.
    const int32_t bank = SPCH_addbank(placespch(plainspchbank(id, 24, 1).build()));
    if (bank >= 0) benchtable[size_t(bank)] = speechbankentry{nullptr, 256, bank, 4096 * id};
  }
  speechbanks.table = benchtable.data();
  speechbanks.defined = bankcount;
  gsnd.category[gsnd_system] = gsnd.category[gsnd_speech] = 1;
  rinkspeech.on = 1;
  rinkspeech.kind1time = -100000;
  int32_t parameters[spchparams] = {};
  for (auto _ : state) {
    state.PauseTiming();
    SPCH_ClearEvents();
    // Setting both positions to 0 empties the ring, so the play callback's writes don't pile up
    // from one update to the next.
    rinkspeech.read = rinkspeech.write = 0;
    for (int32_t code = 1; code <= 16; code++) {
      parameters[0] = code;
      parameters[1] = code * 3;
      SPCH_AddEvent(parameters);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(SPCH_Update());
  }
  // These globals are shared with the rest of the process, so the table is detached before the
  // next benchmark runs.
  speechbanks.table = nullptr;
  speechbanks.defined = 0;
  gsnd.category[gsnd_system] = gsnd.category[gsnd_speech] = 0;
  iSPCH_Reset();
}
void BM_SpeechUpdateCommentaryCallbacks(benchmark::State &state) { commentaryupdate(state, true); }
void BM_SpeechUpdateEmptyCallbacks(benchmark::State &state) { commentaryupdate(state, false); }
BENCHMARK(BM_SpeechUpdateCommentaryCallbacks);
BENCHMARK(BM_SpeechUpdateEmptyCallbacks);

// The key index's search over 600 records against std::lower_bound on the
// same records, read into structures, each giving the sample's size and
// position (goal: at most 1.5 x).
struct keyrecord {
  // The fields follow the order of the four little-endian words in an index record.
  int32_t key, size, offset, position;
};
struct keyfixture {
  std::vector<uint8_t> index;
  std::vector<int32_t> keys, wanted;
  std::vector<keyrecord> records;
  keyfixture() {
    speechidxwriter w;
    for (int32_t i = 0; i < 600; i++) {
      // The low part stays below 1000, so dividing by 4096 gives back the high part: i = 13 makes
      // 4096 + 481 = 4577, split into 1 and 481. As 37 and 1000 share no factor, the 600 low parts
      // all differ.
      const int32_t key = (i % 12) * 4096 + (i * 37) % 1000;
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
      keys.push_back(key);
      w.add(key / 4096, key % 4096, i);
    }
    std::sort(keys.begin(), keys.end());
    index = w.build();
    for (size_t r = 0; r < keys.size(); r++) {
      // Records of 16 bytes follow a 4-byte head, so record 2 starts at byte 36. They are read in
      // the index's own order, which must be ascending by key for std::lower_bound to work on
      // them.
      const uint8_t *p = index.data() + 4 + 16 * r;
      records.push_back({int32_t(get32le(p)), int32_t(get32le(p + 4)), int32_t(get32le(p + 8)), int32_t(get32le(p + 12))});
    }
    // Every third search, 342 of the 1,024, asks for a key plus 1. No such value is itself a key,
    // so these all miss and the rest all hit.
    for (int32_t i = 0; i < 1024; i++) wanted.push_back(i % 3 == 0 ? keys[size_t(i * 7 % keys.size())] + 1 : keys[size_t(i * 13 % keys.size())]);
  }
};

void BM_SpeechKeyLookup600(benchmark::State &state) {
  static const keyfixture f;
  const std::span<const uint8_t> view(f.index.data(), f.index.size());
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps i at 1,024, the length of wanted; a new length must also be a power of two.
    const int32_t k = f.wanted[i++ & 1023];
    benchmark::DoNotOptimize(speechkeyfind(view, k / 4096, k % 4096));
  }
}
BENCHMARK(BM_SpeechKeyLookup600);

void BM_LowerBound600(benchmark::State &state) {
  static const keyfixture f;
  size_t i = 0;
  for (auto _ : state) {
    const int32_t k = f.wanted[i++ & 1023];
    auto at = std::lower_bound(f.records.begin(), f.records.end(), k,
                               [](const keyrecord &r, int32_t key) { return r.key < key; });
    speechkeyhit hit;
    // Past the end, a different key and a size of 0 all count as not found, and hit then keeps its
    // initial values.
    if (at != f.records.end() && at->key == k && at->size != 0) {
      hit.data = f.index.data() + at->offset;
      hit.size = at->size;
      hit.position = at->position;
    }
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_LowerBound600);

}  // namespace
