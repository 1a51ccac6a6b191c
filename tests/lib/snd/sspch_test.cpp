// The speech sequencer: its generator, posting and picking events, building
// sentences by conditions, modes and banks, speaking them and refusing broken
// rule files and banks.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "sndfixture.h"
#include "sndspch.h"
#include "spchwriter.h"

namespace {

// What the callbacks saw. They are plain functions without a context argument, so the record is a
// global, which SetUp and the table-driven tests replace with a fresh one.
struct spchrecord {
  // The bank is the slot that SPCH_addbank answered, not the id in the bank file: with bank 10
  // added first and bank 11 second, a sentence from bank 11 shows 1.
  std::vector<std::array<int32_t, 4>> outputs;  // bank, offset, size, code
  std::vector<std::array<int32_t, 3>> said;     // code, condition, value
  std::vector<std::array<int32_t, 3>> asked;    // code, condition, parameter
  std::map<int32_t, int32_t> answers;           // condition id -> answer
  int32_t allocations = 0;
};
spchrecord record;

void output(int32_t bank, int32_t offset, int32_t size, int32_t code) {
  record.outputs.push_back({bank, offset, size, code});
}
void said(int32_t code, int32_t condition, int32_t value) { record.said.push_back({code, condition, value}); }
// Logs the question and answers 0 for an id the test did not set, so a condition asked here fails
// unless the test says otherwise.
int32_t condition(int32_t code, int32_t id, int32_t parameter) {
  record.asked.push_back({code, id, parameter});
  auto it = record.answers.find(id);
  return it != record.answers.end() ? it->second : 0;
}
void *allocate(int32_t size, const char *name) {
  record.allocations++;
  return reservememadr(name, size, 0);
}
void release(void *block) { purgememadr(block); }

// Sets up the sequencer over the sound fixture with the clock at 1000 ticks, which the tests move
// by hand so that ages and lifetimes are exact. TearDown resets the sequencer before the sound
// fixture goes.
struct SpchTest : SndTest {
  int32_t savedticks = 0;
  void SetUp() override {
    SndTest::SetUp();
    savedticks = timerticks.load();
    timerticks.store(1000);
    record = spchrecord{};
    iSPCH_Reset();
    SPCH_Init(output, 0, 25600);  // 256 bytes a time unit
    SPCH_InitBankMem(allocate, release, 16);
    SPCH_InitRuleCallbacks(condition, said);
  }
  void TearDown() override {
    iSPCH_Reset();
    timerticks.store(savedticks);
    record = spchrecord{};
    SndTest::TearDown();
  }
  int32_t addrules(const spchrulewriter &w) { return SPCH_AddRules(placespch(w.build())); }
  int32_t addbank(const spchbankwriter &w) { return SPCH_addbank(placespch(w.build())); }
  // Word 0 is the event code; the words not given are 0. The list may hold at most spchparams
  // words.
  void post(std::initializer_list<int32_t> words) {
    int32_t p[spchparams] = {};
    int i = 0;
    for (int32_t w : words) p[i++] = w;
    SPCH_AddEvent(p);
  }
  // The codes spoken by updates until nothing is left.
  std::vector<int32_t> spokencodes() {
    // Forty updates are more than the 16 events that can wait. A sentence of several phrases makes
    // several outputs in one update but counts once here, and an update without output adds
    // nothing.
    std::vector<int32_t> codes;
    for (int i = 0; i < 40; i++) {
      size_t before = record.outputs.size();
      SPCH_Update();
      if (record.outputs.size() > before) codes.push_back(record.outputs.back()[3]);
    }
    return codes;
  }
};

// A rule speaking one phrase from the bank of id bank.
spchruledesc onephrase(uint16_t code, int16_t bank = 1, uint16_t priority = 1) {
  spchruledesc r;
  r.code = code;
  r.priority = priority;
  spchsentencedesc s;
  spchphrasedesc p;
  p.bankid = bank;
  s.phrases = {p};
  r.sentences = {s};
  return r;
}

}  // namespace

TEST(SpchGenerator, SequenceSeedsAndCarries) {
  iSPCH_Reset();
  const uint32_t first[] = {0x559A51EDu, 0x274EA7F5u, 0xE827F7E0u, 0x76B65632u};
  for (uint32_t w : first) EXPECT_EQ(iSPCH_Random(), w);
  iSPCH_Seed(0);
  // The draws match the low 16 bits of the words above modulo the limit: 0x51ED = 20973 leaves 73,
  // and 0xA7F5 = 42997 leaves 97.
  for (int32_t below : {73, 97, 56, 66}) EXPECT_EQ(iSPCH_RandomBelow(100), below);
  iSPCH_Seed(6);
  EXPECT_EQ(iSPCH_Random(), 0x559A5211u);

  // Carries through the words, against hand-worked states: the carry out of a
  // word compares its sum with the word's old value.
  struct row {
    std::array<uint32_t, 6> in, out;
  };
  // The last row by hand: 5 + 0xFFFFFFFF wraps to 4 and carries, 4 + 4 + 1 = 9, 3 + 9 = 12, 2 + 12
  // = 14 and 1 + 14 = 15, the word returned. Then w5 wraps to 0 and w4 goes from 4 to 5.
  for (const row &r : {
           // w4 + w5 wraps; the carry runs into w3, whose sum wraps too, and stops at w2.
           row{{0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1}, {1, 1, 1, 0, 0, 2}},
           // Sums below the old words carry on through w3, w2 and w1.
           row{{7, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0}, {6, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFFu, 1}},
           row{{1, 2, 3, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu}, {5, 4, 1, 0xFFFFFFFDu, 0xFFFFFFFEu, 0x80000000u}},
           // w5 wrapping to 0 increments w4.
           row{{1, 2, 3, 4, 5, 0xFFFFFFFFu}, {15, 14, 12, 9, 5, 0}},
       }) {
    std::copy(r.in.begin(), r.in.end(), iSPCH_RandomState());
    EXPECT_EQ(iSPCH_Random(), r.out[0]);
    for (int i = 0; i < 6; i++) EXPECT_EQ(iSPCH_RandomState()[i], r.out[size_t(i)]) << i;
  }
  iSPCH_Reset();
}

TEST(SpchGenerator, DataRates) {
  // 22050 x 2 bytes = 44100 a second; kind 1 gives a tenth of it and kind 2 two sevenths, 12600.
  // The other kinds tried, 0 and 7, give the plain rate.
  EXPECT_EQ(SPCH_DataRate(22050, 16, 1), 4410);
  EXPECT_EQ(SPCH_DataRate(22050, 16, 2), 12600);
  EXPECT_EQ(SPCH_DataRate(22050, 16, 0), 44100);
  EXPECT_EQ(SPCH_DataRate(22050, 16, 7), 44100);
  EXPECT_EQ(SPCH_Nop(42), 42);
}

TEST_F(SpchTest, IdleUpdateCallsNothing) {
  EXPECT_EQ(SPCH_Update(), 0);
  spchrulewriter w;
  w.rules = {onephrase(5)};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 3)), 0);
  EXPECT_EQ(SPCH_Update(), 0);
  post({9});  // no rule for it
  EXPECT_EQ(SPCH_EventsPending(), 0);
  EXPECT_EQ(SPCH_Update(), 0);
  EXPECT_TRUE(record.outputs.empty());
  EXPECT_TRUE(record.said.empty());
  EXPECT_TRUE(record.asked.empty());
  EXPECT_EQ(SPCH_SentencePending(), 0);
}

TEST_F(SpchTest, BrokenFilesRegisterNothing) {
  spchruledesc r = onephrase(5);
  // The rule is given a condition and a link so that the breaks aimed at them have something to
  // damage.
  r.conditions = {{1, 1, 2}};
  r.sentences[0].phrases[0].links[0] = 0x01;
  for (spchbreak b : {spchbreak::ruletable, spchbreak::ruleoffset, spchbreak::sentencecount,
                      spchbreak::sentencetable, spchbreak::sentenceoffset, spchbreak::phrasecount,
                      spchbreak::phrasetable, spchbreak::phraseoffset, spchbreak::conditioncount,
                      spchbreak::conditionindex, spchbreak::sourceindex, spchbreak::linkindex, spchbreak::norules}) {
    spchrulewriter w;
    w.rules = {r};
    w.broken = b;
    EXPECT_EQ(addrules(w), 0) << int(b);
  }
  int32_t outside[8] = {1000, 0, 1, 16, 0, 0, 0, 0};  // not in a memory block
  EXPECT_EQ(SPCH_AddRules(outside), 0);
  post({5});
  EXPECT_EQ(SPCH_EventsPending(), 0);  // none of them holds the rule

  for (spchbankbreak b : {spchbankbreak::attributes, spchbankbreak::entries, spchbankbreak::bits}) {
    spchbankwriter w = plainspchbank(1, 4, 1);
    w.broken = b;
    EXPECT_EQ(addbank(w), -1) << int(b);
  }
  EXPECT_EQ(SPCH_addbank(outside), -1);
  EXPECT_EQ(addbank(plainspchbank(1, 4, 1)), 0);  // the first slot is still free

  // The limits themselves are accepted.
  spchrulewriter full;
  spchruledesc big = onephrase(6);
  big.conditions.assign(8, spchconditiondesc{1, 4, 11});
  big.sentences.assign(100, big.sentences[0]);
  big.sentences[0].phrases.assign(12, big.sentences[0].phrases[0]);
  full.rules = {big};
  EXPECT_EQ(addrules(full), 1);
  spchbankwriter four = plainspchbank(2, 4, 4);
  EXPECT_EQ(addbank(four), 1);
}

TEST_F(SpchTest, SeventeenthEventTakesASlot) {
  struct row {
    const char *name;
    uint16_t life;        // of the events 1..16
    int32_t elapsed;      // ticks before the 17th
    uint16_t newpriority;
    int32_t evicted;      // code dropped, 0: the new one is ignored
  };
  // The 16 places are full in each case. Expired: 1 and 3 outlived their 5 ticks, and the new
  // event takes the place of 1; 3 is not heard either. Lower or equal: a new priority of 4 meets 1
  // to 8 at 4, and 1 gives way. All higher: the new event has priority 2 against 4 and 6, and is
  // ignored.
  for (const row &c : {row{"expired first", 5, 10, 1, 1}, row{"lower or equal", 0, 10, 4, 1},
                       row{"all higher", 0, 10, 1, 0}}) {
    iSPCH_Reset();
    SPCH_Init(output, 0, 25600);
    SPCH_InitBankMem(allocate, release, 4);
    record = spchrecord{};
    spchrulewriter w;
    for (uint16_t code = 1; code <= 16; code++) {
      spchruledesc r = onephrase(code, 1, static_cast<uint16_t>(code <= 8 ? 4 : 6));
      r.life = code == 3 || code == 1 ? c.life : 0;
      // Surviving keeps the waiting events from being dropped when a younger one is picked, so
      // those still queued are all heard.
      r.survives = 1;
      w.rules.push_back(r);
    }
    spchruledesc n = onephrase(17, 1, c.newpriority == 1 && c.evicted == 0 ? 2 : c.newpriority);
    n.survives = 1;
    w.rules.push_back(n);
    ASSERT_EQ(addrules(w), 1);
    ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
    for (int32_t code = 1; code <= 16; code++) post({code});
    timerticks.fetch_add(c.elapsed);
    post({17});
    std::vector<int32_t> spoken = spokencodes();
    std::set<int32_t> heard(spoken.begin(), spoken.end());
    std::set<int32_t> expected;
    for (int32_t code = 1; code <= 16; code++)
      if (code != c.evicted && !(c.life != 0 && (code == 1 || code == 3))) expected.insert(code);
    if (c.evicted != 0) expected.insert(17);
    EXPECT_EQ(heard, expected) << c.name;
  }
}

TEST_F(SpchTest, PickByPriorityYouthAndSlot) {
  spchrulewriter w;
  for (uint16_t code = 1; code <= 6; code++) {
    spchruledesc r = onephrase(code, 1, code == 6 ? 0 : (code <= 3 ? 2 : 5));
    r.survives = 1;
    w.rules.push_back(r);
  }
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
  post({6});  // priority 0: last, although it is the oldest
  post({1});
  timerticks.fetch_add(3);
  post({2});
  post({3});  // same age as 2, later slot
  post({4});
  timerticks.fetch_add(1);
  post({5});  // priority 5, youngest
  // 5 and 4 have the highest priority, and 5 is a tick younger. Of the priority 2 events, 2 and 3
  // are three ticks younger than 1 and go by slot.
  EXPECT_EQ(spokencodes(), (std::vector<int32_t>{5, 4, 2, 3, 1, 6}));
}

TEST_F(SpchTest, OlderEventsAreDroppedUnlessTheySurvive) {
  spchrulewriter w;
  spchruledesc a = onephrase(1), b = onephrase(2), c = onephrase(3, 1, 3);
  b.survives = 1;
  w.rules = {a, b, c};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
  post({1});
  post({2});
  // The two ticks make 1 and 2 older than 3. Picking 3 drops 1, while 2 is marked to survive and
  // is spoken next.
  timerticks.fetch_add(2);
  post({3});
  EXPECT_EQ(spokencodes(), (std::vector<int32_t>{3, 2}));
}

TEST_F(SpchTest, EffectiveModeFromHurryAndMode) {
  // Sentence 0 (bank 10) only in mode 2, sentence 1 (bank 11) only in modes 0 and 1;
  // a maximum time of 1 unit makes mode 1 build nothing.
  struct row {
    int32_t mode;
    bool hurry;
    uint8_t mayhurry;
    int32_t bankid;  // spoken, 0 nothing
  };
  // The hurry flag raises the mode by one, up to 2: mode 0 then builds nothing, like mode 1, and
  // mode 1 speaks from bank 10, like mode 2. A rule that may not hurry acts as in mode 0, so it
  // speaks from bank 11 in mode 1 and under the flag alike.
  for (const row &c : {row{0, false, 1, 11}, row{1, false, 1, 0}, row{2, false, 1, 10}, row{0, true, 1, 0},
                       row{1, true, 1, 10}, row{2, true, 1, 10}, row{1, false, 0, 11}, row{0, true, 0, 11}}) {
    iSPCH_Reset();
    SPCH_Init(output, 0, 25600);
    SPCH_InitBankMem(allocate, release, 4);
    record = spchrecord{};
    spchrulewriter w;
    w.maxtime = 1;
    spchruledesc r;
    r.code = 1;
    r.priority = 5;
    r.hurry = c.mayhurry;
    spchsentencedesc s0, s1;
    s0.filter = 1;
    s0.phrases = {spchphrasedesc{}};
    s0.phrases[0].bankid = 10;
    s1.filter = 2;
    s1.phrases = {spchphrasedesc{}};
    s1.phrases[0].bankid = 11;
    r.sentences = {s0, s1};
    spchruledesc other = onephrase(2, 10, 1);  // a younger event of chance 100 sets the hurry flag
    w.rules = {r, other};
    ASSERT_EQ(addrules(w), 1);
    ASSERT_EQ(addbank(plainspchbank(10, 2)), 0);
    ASSERT_EQ(addbank(plainspchbank(11, 2)), 1);
    SPCH_SetEventMode(c.mode);
    post({1});
    if (c.hurry) post({2});
    SPCH_Update();
    // Event 2 has a sentence from bank 10 as well, so only outputs with code 1 count. The slots
    // are the bank ids less 10.
    int32_t bank = -1;
    for (const auto &o : record.outputs)
      if (o[3] == 1) bank = o[0];
    EXPECT_EQ(bank, c.bankid == 0 ? -1 : c.bankid - 10) << c.mode << " " << c.hurry << " " << int(c.mayhurry);
  }
}

TEST_F(SpchTest, ModeOneDropsInterruptibleEvents) {
  spchrulewriter w;
  // In mode 1 an interruptible event below this priority is dropped: 1 has 3 and goes, 2 has
  // exactly 4 and stays. Event 3 has only priority 1 but is not made interruptible.
  w.interrupt = 4;
  spchruledesc low = onephrase(1, 1, 3), high = onephrase(2, 1, 4), keep = onephrase(3, 1, 1);
  low.interruptible = high.interruptible = 1;
  keep.survives = 1;
  w.rules = {low, high, keep};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
  SPCH_SetEventMode(1);
  post({1});
  post({2});
  post({3});
  EXPECT_EQ(spokencodes(), (std::vector<int32_t>{2, 3}));
  SPCH_SetEventMode(0);
  post({1});
  EXPECT_EQ(spokencodes(), (std::vector<int32_t>{1}));
}

TEST_F(SpchTest, RepeatLimit) {
  spchrulewriter w;
  spchruledesc a = onephrase(1), b = onephrase(2);
  a.repeat = 2;
  w.rules = {a, b};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
  std::vector<int32_t> spoken;
  // The third 1 in a row is refused; speaking 2 starts the count again, so two more pass and the
  // last is refused.
  for (int32_t code : {1, 1, 1, 2, 1, 1, 1}) {
    post({code});
    for (int32_t c : spokencodes()) spoken.push_back(c);
  }
  EXPECT_EQ(spoken, (std::vector<int32_t>{1, 1, 2, 1, 1}));
}

TEST_F(SpchTest, ConditionsWithAndWithoutTheCallback) {
  // Condition 0: a parameter test on word 1; condition 1: a callback test (id 7) on word 2.
  spchrulewriter w;
  spchruledesc r = onephrase(1);
  r.conditions = {{3, 4, 1}, {7, 1, 2}};
  r.sentences[0].mask = 0xC0;
  r.sentences[0].values = 0xC0;
  w.rules = {r};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_GE(addbank(plainspchbank(1, 2)), 0);
  struct row {
    bool callback;
    int32_t word1, answer;
    bool spoken;
  };
  // Without the callback the test through it counts as passed, so the fourth row speaks although
  // its answer is 0. The parameter test still applies, so the fifth does not.
  for (const row &c : {row{true, 1, 1, true}, row{true, 0, 1, false}, row{true, 1, 0, false},
                       row{false, 1, 0, true}, row{false, 0, 1, false}}) {
    SPCH_InitRuleCallbacks(c.callback ? condition : nullptr, said);
    record.outputs.clear();
    record.asked.clear();
    record.answers[7] = c.answer;
    post({1, c.word1, 55});
    SPCH_Update();
    EXPECT_EQ(!record.outputs.empty(), c.spoken) << c.callback << c.word1 << c.answer;
    if (c.callback) {
      // The callback is asked once even in the second row, where the parameter test fails; it gets
      // the code, the condition's id and word 2.
      ASSERT_EQ(record.asked.size(), 1u);
      EXPECT_EQ(record.asked[0], (std::array<int32_t, 3>{1, 7, 55}));
    } else {
      EXPECT_TRUE(record.asked.empty());
    }
  }
}

TEST_F(SpchTest, WeightedSentencesThenWeightZeroInOrder) {
  // Banks 20..23; sentences of weight 1 and 3 first in random order, then the
  // weight-0 ones in table order.
  spchrulewriter w;
  spchruledesc r;
  r.code = 1;
  for (auto [weight, bank] : {std::pair{0, 20}, std::pair{1, 21}, std::pair{0, 22}, std::pair{3, 23}}) {
    spchsentencedesc s;
    s.weight = static_cast<uint8_t>(weight);
    s.phrases = {spchphrasedesc{}};
    s.phrases[0].bankid = static_cast<int16_t>(bank);
    r.sentences.push_back(s);
  }
  w.rules = {r};
  ASSERT_EQ(addrules(w), 1);
  for (int16_t id : {20, 21, 22, 23}) ASSERT_GE(addbank(plainspchbank(id, 1)), 0);
  for (int i = 0; i < 6; i++) {
    post({1});
    // The draw after the chance's orders the weighted sentences: below 1 the weight-1 one.
    std::array<uint32_t, 6> saved;
    // Looks ahead at the draw SPCH_Update will make and puts the state back, so that the update
    // draws the same number.
    std::copy(iSPCH_RandomState(), iSPCH_RandomState() + 6, saved.begin());
    int32_t r4 = iSPCH_RandomBelow(4);
    std::copy(saved.begin(), saved.end(), iSPCH_RandomState());
    record.outputs.clear();
    SPCH_Update();
    ASSERT_EQ(record.outputs.size(), 1u);
    // The weights add up to 4: a draw of 0 picks weight 1 from bank 21 in slot 1, and 1 to 3 pick
    // weight 3 from bank 23 in slot 3.
    EXPECT_EQ(record.outputs[0][0], r4 < 1 ? 1 : 3) << i;
  }
  // Without the weighted sentences' banks, the weight-0 ones are tried in table order.
  iSPCH_ClearBank(1);
  iSPCH_ClearBank(3);
  post({1});
  record.outputs.clear();
  SPCH_Update();
  ASSERT_EQ(record.outputs.size(), 1u);
  EXPECT_EQ(record.outputs[0][0], 0);
}

TEST_F(SpchTest, BankSourceKinds) {
  spchrulewriter w;
  spchruledesc r = onephrase(1);
  spchphrasedesc byindex, bysub, never;
  byindex.bankid = 2;
  byindex.kind = 1;
  byindex.index = 1;
  bysub.bankid = 3;
  bysub.kind = 2;
  bysub.index = 2;
  never.kind = 3;
  r.sentences[0].phrases = {byindex, bysub};
  spchruledesc bad = onephrase(2);
  bad.sentences[0].phrases = {never};
  w.rules = {r, bad};
  ASSERT_EQ(addrules(w), 1);
  ASSERT_EQ(addbank(plainspchbank(1, 1)), 0);
  ASSERT_EQ(addbank(plainspchbank(2, 1)), 1);
  spchbankwriter subs = plainspchbank(3, 2);
  subs.subbanks = 3;
  subs.length = 4;
  subs.bits = {0x3F};  // every entry of sub-banks 0..2 present
  ASSERT_EQ(addbank(subs), 2);
  struct row {
    int32_t bankindex, subbank;
    bool spoken;
  };
  // Word 1 names a slot, and the bank there must have the id the phrase asks for: slot 1 holds
  // bank 2, slot 0 holds bank 1, and 5 and -1 hold none. Word 2 names a sub-bank, of which there
  // are 0 to 2.
  for (const row &c : {row{1, 2, true}, row{0, 2, false}, row{5, 2, false}, row{-1, 0, false}, row{1, 3, false},
                       row{1, -1, false}, row{1, 0, true}}) {
    record.outputs.clear();
    post({1, c.bankindex, c.subbank});
    SPCH_Update();
    // A sentence is spoken whole or not at all: in the second row the sub-bank phrase could be
    // built, yet nothing is sent.
    EXPECT_EQ(record.outputs.size(), c.spoken ? 2u : 0u) << c.bankindex << " " << c.subbank;
    if (c.spoken && record.outputs.size() == 2) {
      EXPECT_EQ(record.outputs[0][0], 1);
      EXPECT_EQ(record.outputs[1][0], 2);
      // A sub-bank covers 4 x 256 = 1024 bytes, so an offset in sub-bank 2 lies from 2048 on and
      // divides to 2.
      EXPECT_EQ(record.outputs[1][1] / (4 * 256), c.subbank);  // the sub-bank's data lies length x 256 on
    }
  }
  record.outputs.clear();
  post({2});
  SPCH_Update();
  EXPECT_TRUE(record.outputs.empty());
}

TEST_F(SpchTest, ModeOneFindsACombinationUnderTheMaximum) {
  // Bank 1 entries of 3 and 1 units, bank 2 of 2 and 1 units: only (1, 1) is below 3.
  spchrulewriter w;
  w.maxtime = 3;
  spchruledesc r = onephrase(1, 1);
  spchphrasedesc second;
  second.bankid = 2;
  r.sentences[0].phrases.push_back(second);
  spchruledesc empty = onephrase(2);
  empty.sentences[0].phrases.clear();
  w.rules = {r, empty};
  ASSERT_EQ(addrules(w), 1);
  spchbankwriter a, b;
  a.id = 1;
  a.entries = {{0, false, 0, {}}, {3, false, 0, {}}};
  a.length = 4;
  b.id = 2;
  b.entries = {{0, false, 0, {}}, {2, false, 0, {}}};
  b.length = 3;
  ASSERT_EQ(addbank(a), 0);
  ASSERT_EQ(addbank(b), 1);
  SPCH_SetEventMode(1);
  // The four pairs last 5, 4, 3 and 2 units, and the sum must be below the maximum, so 3 is
  // already too long. The repeats check that the result does not hang on one lucky draw.
  for (int i = 0; i < 4; i++) {
    record.outputs.clear();
    post({1});
    EXPECT_EQ(SPCH_Update(), 2);
    ASSERT_EQ(record.outputs.size(), 2u);
    EXPECT_EQ(record.outputs[0], (std::array<int32_t, 4>{0, 768, 256, 1}));
    EXPECT_EQ(record.outputs[1], (std::array<int32_t, 4>{1, 512, 256, 1}));
  }
  // A sentence without phrases is built in mode 1 only.
  post({2});
  // The service answers 1 for the built sentence, but with no phrases the update after it has no
  // time to report.
  EXPECT_EQ(SPCH_Service(), 1);
  EXPECT_EQ(SPCH_Update(), 0);
  SPCH_SetEventMode(0);
  post({2});
  EXPECT_EQ(SPCH_Service(), 0);
  // Nothing fits under a maximum of 2.
  iSPCH_Reset();
  SPCH_Init(output, 0, 25600);
  SPCH_InitBankMem(allocate, release, 4);
  w.maxtime = 2;
  ASSERT_EQ(addrules(w), 1);
  ASSERT_EQ(addbank(a), 0);
  ASSERT_EQ(addbank(b), 1);
  SPCH_SetEventMode(1);
  record.outputs.clear();
  post({1});
  // The shortest pair lasts 2 units, which is not below 2. The event is used up all the same
  // rather than kept for another try.
  EXPECT_EQ(SPCH_Update(), 0);
  EXPECT_TRUE(record.outputs.empty());
  EXPECT_EQ(SPCH_EventsPending(), 0);  // consumed
}

TEST_F(SpchTest, OneShotPartitionSpeaksEachOnce) {
  iSPCH_Reset();
  SPCH_Init(output, 6, 25600);
  SPCH_InitBankMem(allocate, release, 4);
  spchrulewriter w;
  w.rules = {onephrase(1, 7)};
  ASSERT_EQ(addrules(w), 1);
  spchbankwriter b = plainspchbank(7, 10);
  b.oneshot = true;
  b.partitions = 4;
  ASSERT_EQ(addbank(b), 0);
  std::set<int32_t> offsets;
  // Of the ten entries this partition holds only 5 and 6. Two posts use them up, and the third
  // finds nothing left to say.
  for (int i = 0; i < 3; i++) {
    post({1});
    SPCH_Update();
  }
  for (const auto &o : record.outputs) offsets.insert(o[1]);
  EXPECT_EQ(record.outputs.size(), 2u);
  EXPECT_EQ(offsets, (std::set<int32_t>{5 * 256, 6 * 256}));
}

TEST_F(SpchTest, EntriesAliasesAndSizes) {
  spchbankwriter w;
  w.attributes = 1;
  w.length = 9;
  // Offsets count 256-byte units, and a size runs to the next entry that is not an alias: entry 0
  // skips alias 1 and ends at 4 units, 1024 bytes; entry 5 runs from 2 to 6, and entry 6 to the
  // bank's length of 9. Alias 1 shares entry 0's data but keeps its own attribute 9. Alias 3
  // points to another alias and alias 4 past the table, so neither unpacks.
  w.entries = {{0, false, 0, {4}}, {0, true, 0, {9}}, {4, false, 0, {5}}, {0, true, 1, {6}}, {0, true, 7, {6}},
               {2, false, 0, {1}}, {6, false, 0, {1}}};
  uint8_t *bank = placespch(w.build());
  struct row {
    int32_t index;
    bool unpacks;
    int32_t offset, size, attribute;
  };
  // Entry 2 runs to entry 5 at an earlier offset: a size below 0 does not unpack.
  for (const row &r : {row{0, true, 0, 1024, 4}, row{1, true, 0, 1024, 9}, row{2, false, 0, 0, 0},
                       row{3, false, 0, 0, 0}, row{4, false, 0, 0, 0}, row{5, true, 512, 1024, 1},
                       row{6, true, 1536, 768, 1}, row{7, false, 0, 0, 0}, row{-1, false, 0, 0, 0}}) {
    spchsample s;
    EXPECT_EQ(iSPCH_Unpack(bank, r.index, &s), r.unpacks) << r.index;
    if (!r.unpacks) continue;
    EXPECT_EQ(s.offset, r.offset) << r.index;
    EXPECT_EQ(s.size, r.size) << r.index;
    EXPECT_EQ(s.attributes[0], r.attribute) << r.index;
    EXPECT_EQ(s.attributes[1], 255) << r.index;
  }

  uint8_t packed[6] = {};
  // Two bytes hold the offset in units of 256, high byte first, and the attribute follows: 0x300
  // becomes 0, 3, then 8.
  EXPECT_EQ(iSPCH_Pack(packed, 1, spchsample{0, 0x300, 1, {8, 255, 255, 255}}), 3);
  EXPECT_EQ(packed[0], 0);
  EXPECT_EQ(packed[1], 3);
  EXPECT_EQ(packed[2], 8);
  // An offset of -2 marks an alias: the top bit is set and the second byte names entry 5.
  EXPECT_EQ(iSPCH_Pack(packed, 0, spchsample{5, -2, 0, {}}), 2);
  EXPECT_EQ(packed[0], 0x80);
  EXPECT_EQ(packed[1], 5);
  // Refused with 0: an offset off the 256-byte grid, a negative one other than -2, and 0x8000
  // units, which would set the bit that marks an alias.
  EXPECT_EQ(iSPCH_Pack(packed, 0, spchsample{0, 0x301, 0, {}}), 0);
  EXPECT_EQ(iSPCH_Pack(packed, 0, spchsample{0, -1, 0, {}}), 0);
  EXPECT_EQ(iSPCH_Pack(packed, 0, spchsample{0, 0x8000 * 256, 0, {}}), 0);
}

TEST_F(SpchTest, OutputAndSaidReports) {
  // Condition 0 (id 40, kind 0 on word 3) is referred to by the phrase's link;
  // condition 1 (id 41, kind 3 on word 5) by nothing.  The links report their
  // sample's attributes: through condition 0, and through nibble 9 as -1.
  spchrulewriter w;
  spchruledesc r = onephrase(1, 1);
  r.conditions = {{40, 0, 3}, {41, 3, 5}};
  spchphrasedesc &p = r.sentences[0].phrases[0];
  p.requirements = 2;
  p.links[0] = 0x03;  // condition 0, parameter 3
  p.links[1] = 0x90;  // nibble 9, no parameter
  // Entry 0 has first attribute 5 and fails the bit for 6. Entry 2 passes it, but its second
  // attribute of 40 has no bit in a 32-bit mask. That leaves entry 1, 512 bytes in and 5 units
  // long.
  p.allowed[0] = 1u << 6;
  p.allowed[1] = 0xFFFFFFFFu;
  p.index = 1;
  w.rules = {r};
  ASSERT_EQ(addrules(w), 1);
  spchbankwriter b;
  b.id = 1;
  b.attributes = 2;
  b.length = 10;
  b.entries = {{0, false, 0, {5, 1}}, {2, false, 0, {6, 2}}, {7, false, 0, {6, 40}}};
  ASSERT_EQ(addbank(b), 0);
  record.answers[40] = record.answers[41] = 1;
  post({1, 0, 0, 1 << 6, 0, 77});
  EXPECT_EQ(SPCH_Update(), 5);  // 1,280 bytes at 256 a unit
  ASSERT_EQ(record.outputs.size(), 1u);
  EXPECT_EQ(record.outputs[0], (std::array<int32_t, 4>{0, 512, 1280, 1}));
  // Two reports carry 1 << 6, one for the event's word 3 and one for the sample's attribute 6; the
  // second link reports attribute 2 as 1 << 2. Condition 1 and its 77 do not appear.
  EXPECT_EQ(record.said, (std::vector<std::array<int32_t, 3>>{{1, 40, 1 << 6}, {1, 40, 1 << 6}, {1, -1, 1 << 2}}));
}
