// The commentary rule file: its checks and links, every term type over a
// history made for it, calls between rules and their depth, the step to the
// speech queue; the intro playlist and the statistic-line events.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cplwriter.h"
#include "data/config.h"
#include "data/crand.h"
#include "democpl.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "installtree.h"
#include "mem.h"
#include "ringreader.h"
#include "sndrecorder.h"
#include "timer.h"

namespace {

// Each test starts at tick 1000 with an empty ring and a speech queue that accepts everything.
// Tokens take two words plus their arguments, and the expected token numbers below are word
// offsets that follow from this.
class pbprulefile : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    savedticks = timerticks.load();
    timerticks.store(1000);
    rec.answers["SPCH_AddEvent"] = 1;
    pbptokeninit(pbpringwords);
  }
  // The sample hooks, rules and clock are global, so they are put back here even when a test stops
  // at a failed assertion.
  void TearDown() override {
    pbpfreerules();
    pbptokenfree();
    pbpsamples = {};
    timerticks.store(savedticks);
  }
  sndrecorder rec;
  int32_t savedticks = 0;

  // Returns 1 when the file is accepted and 0 when refused. The bytes live only for this call,
  // while the tests go on reading pbprules after it. The optional break spoils the counts or cuts
  // bytes off the end.
  int32_t load(const std::vector<cplrule> &rules, const cplbreak &b = {}) {
    std::vector<uint8_t> file = buildcpl(rules, b);
    return pbpfixrules(file);
  }
  // Sets the clock before posting, since a token takes its time from timerticks. The clock stays
  // at that tick afterwards, so tests with a time window set it again.
  void postat(int32_t tick, int32_t id, std::vector<int32_t> args = {}) {
    timerticks.store(tick);
    pbpaddtoken(id, int32_t(args.size()), args.data());
  }
};

cplterm term(uint8_t type, std::vector<cplarg> args) { return {type, std::move(args)}; }

}  // namespace

TEST_F(pbprulefile, CountsBecomeLinks) {
  EXPECT_EQ(load({}), 1);
  EXPECT_TRUE(pbprules.rules.empty());
  EXPECT_TRUE(pbprules.terms.empty());
  // Each link is the running sum of the counts before it. The rules have 2, 0 and 3 terms, so they
  // start at terms 0, 2 and 2; the empty rule shares its start with the next. The terms have 3, 2,
  // 1, 7 and 2 arguments, hence 0, 3, 5, 6 and 13, and a pool of 15.
  const std::vector<cplrule> rules = {
      {1, {cplfind(0, 5, 10), term(4, {cplvar(1), cpllit(3)})}},
      {2, {}},
      {3, {term(7, {cplvar(2)}), cplfind(0, 6, 10, {{0, 1}, {1, 2}}), term(5, {cpllit(1), cpllit(1)})}},
  };
  ASSERT_EQ(load(rules), 1);
  ASSERT_EQ(pbprules.rules.size(), 3u);
  EXPECT_EQ(pbprules.rules[0].link, 0u);
  EXPECT_EQ(pbprules.rules[1].link, 2u);
  EXPECT_EQ(pbprules.rules[2].link, 2u);
  const uint32_t termlinks[] = {0, 3, 5, 6, 13};
  ASSERT_EQ(pbprules.terms.size(), 5u);
  for (size_t i = 0; i < 5; i++) EXPECT_EQ(pbprules.terms[i].link, termlinks[i]) << i;
  EXPECT_EQ(pbprules.pool.size(), 15u);
  EXPECT_EQ(pbprules.pool[7], 6);  // the second find's event id
  // One bit per argument, set for a constant. This find has seven arguments and only the first is
  // a variable, so bits 1 to 6 are set.
  EXPECT_EQ(pbprules.terms[3].constants, 0x7Eu);
}

TEST_F(pbprulefile, BrokenFilesAreRefusedWhole) {
  const std::vector<cplrule> good = {{1, {cplfind(0, 5, 10), term(4, {cplvar(1), cpllit(3)})}}};
  struct brokencase {
    const char *name;
    std::vector<cplrule> rules;
    cplbreak breakage;
  };
  // The first six cases spoil the layout of a good file; the others are laid out correctly but
  // hold a term that could not be run. Variables go from 0 to 7, and a find takes three arguments
  // plus whole pairs of argument index and wanted value.
  const brokencase table[] = {
      {"a rule past the end", good, {1, 0, 0, 0}},
      {"a term past the end", good, {0, 1, 0, 0}},
      {"terms the rules do not count", good, {0, 0, 1, 0}},
      {"the pool cut short", good, {0, 0, 0, 4}},
      {"the pool cut by a byte", good, {0, 0, 0, 1}},
      {"only part of the header", good, {0, 0, 0, 24 + 16 + 20 - 8}},
      {"a variable of 8", {{1, {term(4, {cplvar(8), cpllit(3)})}}}, {}},
      {"a negative variable", {{1, {term(5, {cpllit(0), cplvar(-1)})}}}, {}},
      {"a find of two arguments", {{1, {term(0, {cplvar(0), cpllit(5)})}}}, {}},
      {"a find with half a pair", {{1, {term(1, {cplvar(0), cpllit(5), cpllit(9), cpllit(0)})}}}, {}},
  };
  for (const brokencase &c : table) {
    // A good file goes in first, so that the empty rules afterwards show that a refusal also drops
    // what was loaded before.
    ASSERT_EQ(load(good), 1);
    EXPECT_EQ(load(c.rules, c.breakage), 0) << c.name;
    EXPECT_TRUE(pbprules.rules.empty()) << c.name;
    EXPECT_EQ(pbpmatch(1, 0, nullptr, nullptr, 0), 0) << c.name;
  }
  // Counts that would pass the end by wrapping 32 bits are refused too.
  std::vector<uint8_t> file = buildcpl(good);
  // Low byte first, this makes the leading count 0x1FFFFFFF. Multiplied by a record size it can
  // wrap to a small number in 32 bits, so the comparison with the file's length must not be fooled
  // by that.
  file[0] = 0xFF, file[1] = 0xFF, file[2] = 0xFF, file[3] = 0x1F;
  EXPECT_EQ(pbpfixrules(file), 0);
  EXPECT_EQ(pbpfixrules({}), 0);
}

TEST_F(pbprulefile, LoadsFromTheGameFiles) {
  installtree tree;
  const std::vector<cplrule> rules = {{7, {term(4, {cplvar(0), cpllit(1)})}}};
  tree.file("REQUIRED", "ZEP99.CPL", buildcpl(rules));
  EXPECT_EQ(pbploadrules(), 1);
  EXPECT_EQ(pbprules.rules.size(), 1u);
  // Replaces the file with one that is two bytes short. The failed load must leave no rules, not
  // the ones from the load before.
  tree.file("REQUIRED", "ZEP99.CPL", buildcpl(rules, {0, 0, 0, 2}));
  EXPECT_EQ(pbploadrules(), 0);
  EXPECT_TRUE(pbprules.rules.empty());
}

TEST_F(pbprulefile, FindTermsAndTheNextRuleOfTheId) {
  postat(1000, 5, {1, 2});  // token 0
  postat(1010, 5, {1, 3});  // token 4
  postat(1090, 6, {8});     // token 8
  timerticks.store(1100);
  // A find's arguments are the variable for the token, the event id, the window in ticks and then
  // the pairs. A last argument of 1 to cplfind continues backwards from the previous find instead
  // of starting at the newest token. Rules sharing an id are tried in file order until one
  // matches.
  const std::vector<cplrule> rules = {
      {10, {cplfind(0, 9, 1000), term(4, {cplvar(1), cpllit(1)})}},  // nothing of 9: fails at once
      {10, {cplfind(0, 5, 1000), cplfind(1, 5, 1000, {}, 1)}},       // the newest 5, then the one before
      {11, {cplfind(0, 5, 1000, {{1, 2}})}},                         // by its arguments
      {12, {cplfind(0, 5, 50)}},                                     // too old for the window
      {13, {cplfind(0, 6, 0)}},                                      // the newest whatever its time
      {14, {cplfind(0, 5, 1000, {}, 1)}},                            // nothing found before it
      {15, {cplfind(0, 5, 1000, {{1, 3}}), cplfind(1, 5, 1000, {{1, 3}}, 1)}},
      {16, {cplfind(0, 5, INT32_MIN)}},  // a window out of all reason: the clock arithmetic wraps
      {17, {cplfind(0, 6, 1000), term(5, {cpllit(1), cpllit(2)})}},  // finds, then fails
      {17, {cplfind(0, 5, 1000, {{1, 2}})}},
  };
  ASSERT_EQ(load(rules), 1);
  int32_t values[4];
  // The first rule of 10 finds no event 9. The second finds token 4 and continues to token 0.
  // Variables that were never bound come back as -1.
  EXPECT_EQ(pbpmatch(10, 0, nullptr, values, 4), 1);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{4, 0, -1, -1}));
  EXPECT_EQ(pbplastfound, 0);
  EXPECT_EQ(pbpmatch(11, 0, nullptr, values, 4), 1);
  EXPECT_EQ(values[0], 0);
  // The newest event 5 is from tick 1010, 90 ticks before the clock at 1100 and so outside a
  // window of 50. A failed match still fills the results with -1.
  EXPECT_EQ(pbpmatch(12, 0, nullptr, values, 4), 0);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(pbpmatch(13, 0, nullptr, values, 4), 1);
  EXPECT_EQ(values[0], 8);
  // A continuing find needs an earlier find in the same match. The match before this one ended on
  // token 8, and going on from there would have reached token 4.
  EXPECT_EQ(pbpmatch(14, 0, nullptr, values, 4), 0);
  // The first find takes token 4 for its argument 3; the only older event 5 carries 2 there, so
  // the second find fails and the rule with it.
  EXPECT_EQ(pbpmatch(15, 0, nullptr, values, 4), 0);
  EXPECT_EQ(pbpmatch(99, 0, nullptr, values, 4), 0);
  EXPECT_EQ(pbpmatch(16, 0, nullptr, values, 4), 1);
  // What a rule that failed had found is not handed on with the next one's.
  EXPECT_EQ(pbpmatch(17, 0, nullptr, values, 4), 1);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{0, -1, -1, -1}));
}

TEST_F(pbprulefile, TermTypes) {
  postat(1000, 5, {1, 2});  // token 0
  postat(1010, 5, {1, 3});  // token 4
  timerticks.store(1020);
  struct typecase {
    const char *name;
    std::vector<cplterm> terms;
    int32_t holder;
    int32_t matched;
  };
  // Comparisons make the computed values visible: a term that stored the wrong value would fail
  // the rule. In the first case the newest event 5 is token 4, whose argument 1 is 3; in the sum,
  // 10 + 5 - 3 gives 12. A rule fails as soon as one of its terms does, as when there is no token
  // or no holder to read from.
  const typecase table[] = {
      {"argument of a token", {cplfind(0, 5, 100), term(2, {cplvar(1), cplvar(0), cpllit(1)}), term(5, {cplvar(1), cpllit(3)})}, -1, 1},
      {"argument not as wanted", {cplfind(0, 5, 100), term(2, {cplvar(1), cplvar(0), cpllit(1)}), term(5, {cplvar(1), cpllit(2)})}, -1, 0},
      {"argument of no token", {term(2, {cplvar(1), cpllit(-1), cpllit(0)})}, -1, 0},
      {"the holder's sample", {term(3, {cplvar(2)}), term(5, {cplvar(2), cpllit(77)})}, 77, 1},
      {"nobody holds the puck", {term(3, {cplvar(2)})}, -1, 0},
      {"copy and compare", {term(4, {cplvar(3), cpllit(9)}), term(5, {cpllit(9), cplvar(3)})}, -1, 1},
      {"unequal", {term(5, {cpllit(9), cpllit(8)})}, -1, 0},
      {"add and subtract", {term(4, {cplvar(0), cpllit(10)}), term(6, {cplvar(0), cpllit(5)}), term(8, {cplvar(0), cpllit(3)}), term(5, {cplvar(0), cpllit(12)})}, -1, 1},
      {"none", {term(4, {cplvar(7), cpllit(10)}), term(7, {cplvar(7)}), term(5, {cplvar(7), cpllit(-1)})}, -1, 1},
      {"time of a token", {cplfind(0, 5, 100, {{1, 2}}), term(9, {cplvar(1), cplvar(0)}), term(5, {cplvar(1), cpllit(1000)})}, -1, 1},
      {"a binding of the caller", {term(5, {cplvar(0), cpllit(42)})}, -1, 1},
      {"an out argument that is a constant", {term(4, {cpllit(1), cpllit(3)})}, -1, 0},
  };
  for (const typecase &c : table) {
    ASSERT_EQ(load({{1, c.terms}}), 1) << c.name;
    if (c.holder != -1) pbpsamples.holder = c.holder == 77 ? +[]() { return 77; } : nullptr;
    // Enters the rule as variable 0. The cases that write variable 0 first are not affected by it.
    const int32_t bound[1] = {42};
    int32_t values[2];
    EXPECT_EQ(pbpmatch(1, 1, bound, values, 2), c.matched) << c.name;
    pbpsamples = {};
  }
}

TEST_F(pbprulefile, CallsPassVariablesAndEndAtTheDepthLimit) {
  // A term type above the built-in ones is the id of a rule to call. The arguments become the
  // called rule's variables from 0 on, and changes return to the caller's variables: rule 20 sets
  // its variable 0 to 9, and rule 10 sees that in its variable 3. A constant can be passed in as
  // well, with nothing to hand back.
  const std::vector<cplrule> rules = {
      {20, {term(4, {cplvar(0), cpllit(9)})}},                       // binds its first variable
      {10, {term(20, {cplvar(3)}), term(5, {cplvar(3), cpllit(9)})}},  // gets it back
      {21, {term(5, {cplvar(0), cpllit(4)})}},
      {11, {term(21, {cpllit(4)})}},
      {12, {term(21, {cpllit(5)})}},
      {13, {term(13, {cplvar(0)})}},  // calls itself
      {14, {term(22, {cpllit(4)}), term(21, {cpllit(4)})}},  // 22: no such rule
  };
  ASSERT_EQ(load(rules), 1);
  EXPECT_EQ(pbpmatch(10, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(pbpmatch(11, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(pbpmatch(12, 0, nullptr, nullptr, 0), 0);
  // Only the depth limit ends this recursion, and reaching it counts as a failure.
  EXPECT_EQ(pbpmatch(13, 0, nullptr, nullptr, 0), 0);
  // The call to the absent rule 22 fails rule 14, although its second call would succeed.
  EXPECT_EQ(pbpmatch(14, 0, nullptr, nullptr, 0), 0);

  // A chain of calls 100 -> 101 -> ...: eight nested calls work, nine fail.
  for (int32_t depth : {8, 9}) {
    std::vector<cplrule> chain;
    // Each rule does nothing but call the next, and the last one binds a variable, so a failure
    // can only come from the depth.
    for (int32_t i = 0; i < depth; i++) chain.push_back({int16_t(100 + i), {term(uint8_t(101 + i), {cplvar(0)})}});
    chain.push_back({int16_t(100 + depth), {term(4, {cplvar(0), cpllit(1)})}});
    ASSERT_EQ(load(chain), 1);
    EXPECT_EQ(pbpmatch(100, 0, nullptr, nullptr, 0), depth <= pbpmaxdepth ? 1 : 0) << depth;
  }
}

TEST_F(pbprulefile, SpeakHandsTheFoundEventToTheQueue) {
  postat(1000, 33, {7, 8});
  postat(1001, -1, {1});
  const int32_t first = 0, historyonly = 4, none = -1;
  // Posting already forwarded event 33 to the queue; clearing the recorder leaves only what
  // pbpspeak sends.
  rec.clear();
  // The answers are 1 when the queue took the event, 0 when it refused, and -1 when there was
  // nothing to send. Token 4 has id -1, which stays in the history, and the count below shows that
  // such calls never reach the queue.
  EXPECT_EQ(pbpspeak(1, &first), 1);
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 1u);
  EXPECT_EQ(pbpspeak(1, &historyonly), -1);
  EXPECT_EQ(pbpspeak(1, &none), -1);
  EXPECT_EQ(pbpspeak(0, &first), -1);
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 1u);
  rec.answers["SPCH_AddEvent"] = 0;
  EXPECT_EQ(pbpspeak(1, &first), 0);
}

namespace {

struct playlistcase {
  const char *name;
  pbpplaylist list;
  int32_t flag;
  std::vector<std::string> names;
};

}  // namespace

TEST_F(pbprulefile, IntroPlaylist) {
  const uint32_t savedcrand = getcrand();
  setcrand(5);
  // The variant draw of a team with one variant (team 0) is always 1.
  const playlistcase table[] = {
      {"the team of 49", {49, 0, 23, 1, 2}, 0, {"TIZQ10.PAT", "COMAC0.PAT"}},
      {"and of 50", {50, 0, 23, 1, 2}, 0, {"TIZQ10.PAT", "COMAC0.PAT"}},
      {"the shared intro", {28, 0, 23, 1, 2}, 0, {"TINAT1.PAT", "COMAC0.PAT"}},
      {"a cup game", {0, 3, 4, 1, 2}, 0, {"TIT001.PAT", "TIGAME3.PAT", "TICUP4.PAT", "TAT01.PAT", "THT02.PAT"}},
      {"stem 22", {0, 0, 22, 5, 6}, 0, {"TIT001.PAT", "TISOM.PAT", "TAT05.PAT", "THT06.PAT"}},
      {"no game number", {0, 0, 0, 5, 6}, 0, {"TIT001.PAT", "TIGAME.PAT", "TAT05.PAT", "THT06.PAT"}},
      {"a team out of the table", {51, 0, 23, 1, 2}, 0, {"COMAC0.PAT"}},
      {"a stem out of the table", {0, 0, 24, 1, 2}, 0, {"TIT001.PAT"}},
      {"a game number too long for its block", {0, 123456789, 23, 1, 2}, 0, {"TIT001.PAT", "COMAC0.PAT"}},
      {"the flag", {0, 3, 4, 1, 2}, 1, {}},
  };
  for (const playlistcase &c : table) {
    // Left unset on purpose of the check below: the call has to write every slot, null past the
    // last name. The names are allocated blocks that the caller releases.
    std::array<char *, pbpplaylistnames> names;
    int32_t n = pbpspeechnames(names, c.flag, c.list);
    ASSERT_EQ(n, int32_t(c.names.size())) << c.name;
    for (int32_t i = 0; i < pbpplaylistnames; i++) {
      if (i < n) {
        ASSERT_NE(names[size_t(i)], nullptr) << c.name;
        EXPECT_EQ(std::string(names[size_t(i)]), c.names[size_t(i)]) << c.name;
        EXPECT_EQ(getmemsize(names[size_t(i)]), pbpfilenamesize);
        purgememadr(names[size_t(i)]);
      } else {
        EXPECT_EQ(names[size_t(i)], nullptr) << c.name;  // released
      }
    }
  }
  // Teams with more variants draw one of them.
  std::vector<int32_t> seen(5, 0);
  for (int32_t i = 0; i < 64; i++) {
    std::array<char *, pbpplaylistnames> names;
    ASSERT_EQ(pbpspeechnames(names, 0, {2, 0, 23, 1, 2}), 2);  // team 2: four variants
    std::string first = names[0];
    ASSERT_EQ(first.substr(0, 5), "TIT02");
    seen[size_t(first[5] - '0')]++;
    for (char *name : names)
      if (name != nullptr) purgememadr(name);
  }
  EXPECT_EQ(seen[0], 0);
  for (int32_t v = 1; v <= 4; v++) EXPECT_GT(seen[size_t(v)], 0) << v;
  setcrand(savedcrand);
}

TEST_F(pbprulefile, StatisticLines) {
  const int32_t savedcolour = config.colour;
  config.colour = 1;
  // Gives every team and slot its own sample, so the expected numbers show which were asked for:
  // 500 + 20 * 1 + 3 = 523 and 500 + 0 + 3 = 503.
  pbpsamples.roster = [](int32_t team, int32_t slot) { return 500 + 20 * team + slot; };
  const int32_t kind2[9] = {1, 2, 4, 1, 2, 4, 8, 16, 32};
  const int32_t kind0first[9] = {1, 2, 4, 0, 0, 32, 64, 128, 256};
  const int32_t kind0second[9] = {1, 2, 4, 8, 256, 16, 32, 64, 128};
  for (int32_t index = 0; index < 9; index++) {
    // A fresh ring for each index, so that exactly three tokens are read back. They come newest
    // first: t[2] is the first line posted.
    pbptokeninit(pbpringwords);
    pbpstatline(2, 3, 1, 4, 0, index);
    pbpstatline(0, 3, 0, 5, 0, index);
    pbpstatline(0, 3, 0, 5, 1, index);
    std::vector<ringtoken> t = readring(pbptokens.ring, pbptokens.capacity, pbptokens.last);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].id, 880);
    // The fourth parameter is posted as a bit, 1 << 4 = 16 here and 1 << 5 = 32 below. For kind 0
    // the fifth parameter chooses which of the last two words gets the index's value; the other
    // stays 0.
    EXPECT_EQ(t[2].args, (std::vector<int32_t>{1, 523, 16, kind2[index]})) << index;
    EXPECT_EQ(t[1].id, 879);
    EXPECT_EQ(t[1].args, (std::vector<int32_t>{1, 503, 32, kind0first[index], 0})) << index;
    EXPECT_EQ(t[0].args, (std::vector<int32_t>{1, 503, 32, 0, kind0second[index]})) << index;
  }
  // Other kinds, indices past the tables and commentary off post nothing.
  pbptokeninit(pbpringwords);
  pbpstatline(1, 3, 0, 5, 0, 0);
  pbpstatline(2, 3, 0, 5, 0, 9);
  // Bit 32 does not fit in a 32-bit word; 31 is the highest.
  pbpstatline(2, 3, 0, 32, 0, 0);
  config.colour = 0;
  pbpstatline(2, 3, 0, 5, 0, 0);
  EXPECT_EQ(pbptokens.last, -1);
  config.colour = savedcolour;
}

TEST_F(pbprulefile, TheDemoRuleFileLoadsAndMatches) {
  ASSERT_EQ(pbpfixrules(democpl()), 1);
  EXPECT_EQ(pbprules.rules.size(), 12u);
  // Five arguments make this token seven words long, so the goal lands at 7. Rule 2 returns both,
  // the goal first and then the shot at 0.
  postat(1000, 1, {61, 2, 1, 0, 4});  // a shot by the player of sample 61
  postat(1100, 4, {61, 2, 0});        // his goal
  int32_t values[3];
  EXPECT_EQ(pbpmatch(1, 0, nullptr, values, 3), 1);
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(pbpmatch(2, 0, nullptr, values, 3), 1);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{7, 0, -1}));
  EXPECT_EQ(pbpmatch(3, 0, nullptr, values, 3), 0);  // one shot only
  EXPECT_EQ(pbpmatch(4, 0, nullptr, values, 3), 0);
  // The goal's signal and, later, a whistle: a stoppage with its reason.
  EXPECT_EQ(pbpmatch(7, 0, nullptr, values, 3), 0);
  // Rule 6 matches once this event is in, but rule 7 also needs the whistle posted after it, which
  // is why it is tried both before and after.
  postat(1150, 132, {61, 2});
  EXPECT_EQ(pbpmatch(6, 0, nullptr, values, 3), 1);
  postat(1300, 27, {2, 4, 61});
  EXPECT_EQ(pbpmatch(7, 0, nullptr, values, 3), 1);
}
