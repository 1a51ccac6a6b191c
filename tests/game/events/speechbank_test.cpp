// The speech banks: the key index's search and checks, the table in both
// languages, the featured lists, and the commentary's start and end.
#include "events/speechbank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "cplwriter.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "events/audiodir.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "frontend/grpanel.h"
#include "panelbench.h"
#include "speechfixture.h"

namespace {

// The reference answer for the tests below. The index is a 32-bit count, then 16-byte records with
// the key in bytes 0-3 and the stream position in bytes 12-15. Of equal keys the first record
// wins; an absent key gives -1.
int32_t linearfind(const std::vector<uint8_t> &idx, int32_t key) {
  const uint32_t n = get32le(idx.data());
  for (uint32_t i = 0; i < n; i++)
    if (int32_t(get32le(idx.data() + 4 + 16 * i)) == key) return int32_t(get32le(idx.data() + 4 + 16 * i + 12));
  return -1;
}

// The span owns nothing, so the vector must outlive every use of it.
std::span<const uint8_t> view(const std::vector<uint8_t> &v) { return {v.data(), v.size()}; }

// Indexes of 1 to 600 random keys are probed with hits and misses, and each answer is held against
// linearfind. The fixed generator seed gives the same keys in every run.
TEST(SpeechKeys, TheSearchEqualsALinearOne) {
  std::mt19937 gen(7);
  for (int32_t n : {1, 2, 3, 7, 600}) {
    speechidxwriter w;
    std::vector<int32_t> keys;
    while (int32_t(keys.size()) < n) {
      const int32_t k = int32_t(gen() % 12) * 4096 + int32_t(gen() % 1000);
      // A repeated key is drawn again: with two records under one key the two searches could each
      // rightly return a different one.
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
      keys.push_back(k);
      // The position is derived from the key, so a wrong record shows up: kind 3, value 17 is key
      // 12305 and position 123051.
      w.add(k / 4096, k % 4096, 10 * k + 1);
    }
    const std::vector<uint8_t> idx = w.build();
    // The 600-key index is probed at every value, the small ones at every 37th, 28 values per
    // kind.
    for (int32_t kind = 0; kind < 12; kind++)
      for (int32_t value = 0; value < 1000; value += (n == 600 ? 1 : 37)) {
        const speechkeyhit hit = speechkeyfind(view(idx), kind, value);
        const int32_t want = linearfind(idx, kind * 4096 + value);
        // A negative size is the sign of a miss. The position of a miss is not compared; it counts
        // as -1, as in linearfind.
        ASSERT_EQ(hit.size < 0 ? -1 : hit.position, want) << n << " " << kind << " " << value;
      }
  }
}

TEST(SpeechKeys, NegativeValuesSizeZeroAndBrokenIndexes) {
  speechidxwriter w;
  w.add(1, 255, 77).add(2, 5, 88);
  // Pushed directly so that the sample can be empty. The key is there, yet the lookup must answer
  // -1 just as for the absent value 7.
  w.records.push_back({2, 6, {}, 99});  // size 0
  const std::vector<uint8_t> idx = w.build();
  // Value -1 finds the record stored under 255.
  EXPECT_EQ(speechkeyfind(view(idx), 1, -1).position, 77);
  EXPECT_EQ(speechkeyfind(view(idx), 1, -1).size, int32_t(speechsamplebank(1).size()));
  EXPECT_EQ(speechkeyfind(view(idx), 2, 6).size, -1);
  EXPECT_EQ(speechkeyfind(view(idx), 2, 7).size, -1);

  struct brokencase {
    speechidxbreak how;
    int32_t findable;  // of (2, 5): 1 found, 0 absent
  };
  for (const brokencase c : {brokencase{speechidxbreak::countpastend, 0}, brokencase{speechidxbreak::empty, 0},
                             brokencase{speechidxbreak::sampleoutside, 1}}) {
    // Each case breaks a fresh copy, so w stays whole for the next one.
    speechidxwriter b = w;
    b.broken = c.how;
    const std::vector<uint8_t> bad = b.build();
    // A count past the end or an empty index loses every key, but one sample outside the file
    // costs only its own record: (2, 5) is still found.
    EXPECT_EQ(speechkeyfind(view(bad), 2, 5).size >= 0, c.findable == 1) << int(c.how);
    // The first record's sample lies outside: absent.
    if (c.how == speechidxbreak::sampleoutside) {
      EXPECT_EQ(speechkeyfind(view(bad), 1, 255).size, -1);
    }
  }
  // Unsorted: the search may miss, but never reads outside.
  speechidxwriter u = w;
  u.broken = speechidxbreak::unsorted;
  const std::vector<uint8_t> unsorted = u.build();
  // The answers are dropped on purpose, since an unsorted index promises no particular result.
  for (int32_t v = 0; v < 300; v++) (void)speechkeyfind(view(unsorted), 2, v);
  // Two bytes cannot hold the 32-bit count, so the count is -1, not 0. The temporary vector lives
  // until the end of the statement, long enough for the view.
  EXPECT_EQ(speechkeycount(view(std::vector<uint8_t>{1, 0})), -1);
}

TEST(SpeechKeys, ASampleMustBeABankWithinItsSize) {
  std::vector<uint8_t> bank = speechsamplebank(3);
  EXPECT_EQ(speechbankfits(bank.data(), int32_t(bank.size())), 1);
  // One byte less than the bank needs is already refused.
  EXPECT_EQ(speechbankfits(bank.data(), int32_t(bank.size()) - 1), 0);
  EXPECT_EQ(speechbankfits(bank.data(), 4), 0);
  spchbankwriter many = plainspchbank(3, 4, 2);
  std::vector<uint8_t> m = many.build();
  m[3] = 200;  // 200 entries in a bank of 4
  EXPECT_EQ(speechbankfits(m.data(), int32_t(m.size())), 0);
}

class SpeechBanks : public SpeechTest {};

// Entry numbers are fixed by the layout: teams from 0, phrases from 2, home names from 341, away
// names from 361, featured players from 381 and teams from 403, then kind 8 from 409, 9 from 449,
// 10 from 451 and 11 from 453.
TEST_F(SpeechBanks, TheEnglishTableKindAndValuePerEntry) {
  // Featured ids must be noted before rinkspeechinit, which fills the table from them. Their
  // records are added to the index by hand because fullindex holds only the two rosters and teams.
  speechfeatureplayer(5000, 700);
  speechfeatureteam(30);
  speechidxwriter index = fullindex();
  index.add(1, 700, 1 * 4096 + 700).add(4, 30, 4 * 4096 + 30);
  spchrulewriter rules;
  // Bank id 2021 is the one fullindex gives to kind 2, value 21: 2 * 1000 + 21.
  rules.rules.push_back(onephraserule(21, 2021));
  files(index, rules);
  rinkspeechinit();
  ASSERT_NE(rinkspeech.started, 0);
  ASSERT_EQ(speechbanks.defined, 493);
  // Stream positions in this index equal the keys, so an entry's position tells which kind and
  // value filled it; -1 marks an entry without data.
  auto key = [](int32_t i) { return speechbanks.table[i].size < 0 ? -1 : speechbanks.table[i].position; };
  EXPECT_EQ(key(0), 4 * 4096 + fixturehome);
  EXPECT_EQ(key(1), 4 * 4096 + fixtureaway);
  EXPECT_EQ(key(2), 2 * 4096 + 0);
  EXPECT_EQ(key(340), 2 * 4096 + 338);
  EXPECT_EQ(key(341), 1 * 4096 + 100);
  EXPECT_EQ(key(346), 3 * 4096 + 801);  // above 800: kind 3
  EXPECT_EQ(key(361), 1 * 4096 + 200);
  EXPECT_EQ(key(380), 1 * 4096 + 219);
  EXPECT_EQ(key(381), 1 * 4096 + 700);  // the featured player
  EXPECT_EQ(key(382), -1);              // unused featured slot
  EXPECT_EQ(key(403), 4 * 4096 + 30);
  EXPECT_EQ(key(409), 8 * 4096 + 100);
  EXPECT_EQ(key(448), 8 * 4096 + 219);
  EXPECT_EQ(key(449), 9 * 4096 + fixturehome);
  EXPECT_EQ(key(450), 9 * 4096 + fixtureaway);
  EXPECT_EQ(key(451), 10 * 4096 + fixturehome);
  EXPECT_EQ(key(453), 11 * 4096 + 100);
  EXPECT_EQ(key(492), 11 * 4096 + 219);
  // Every entry with data got a bank, counted in the debug text.
  int32_t withdata = 0;
  for (int32_t i = 0; i < 493; i++) withdata += speechbanks.table[i].bank >= 0 ? 1 : 0;
  EXPECT_EQ(speechbanks.loaded, withdata);
  EXPECT_EQ(std::string(pbpdebuglast.data()), "banks loaded=" + std::to_string(withdata) + ", banks defined=493");
  // The lookups.
  EXPECT_EQ(pbpteamword(0), speechbanks.table[0].bank);
  EXPECT_EQ(speechbanks.team9[1], speechbanks.table[450].bank);
  EXPECT_EQ(speechbanks.team10[0], speechbanks.table[451].bank);
  EXPECT_EQ(speechbanks.announcerteam[0], -1);
  EXPECT_EQ(speechnamebyid(801), speechbanks.table[346].bank);
  EXPECT_EQ(speechnamebyid(999), -1);
  EXPECT_EQ(speechplayersample(5000, 700), speechbanks.table[381].bank);
  EXPECT_EQ(speechteamsample(30), speechbanks.table[403].bank);
  EXPECT_EQ(speechteamsample(fixtureaway), speechbanks.table[1].bank);
  // The position counts through both rosters, home first: entry 361 less 341 is 20, the away
  // side's slot 0.
  EXPECT_EQ(speechrosterposition(speechbanks.table[361].bank), 20);
  EXPECT_EQ(speechrosterentry(1, 0), 361);
  // Name id 205 is away slot 5, so its kind-8 entry is 409 + 20 + 5 = 434.
  EXPECT_EQ(speechkind8(205), speechbanks.table[429 + 5].bank);
  // Goes from a name's bank to the kind-11 bank of the same roster place, here home slot 0 in
  // both.
  EXPECT_EQ(speechkind11(speechbanks.table[341].bank), speechbanks.table[453].bank);
  EXPECT_EQ(pbpplayernumber(100), -1);
  EXPECT_EQ(pbpnumber(5), -1);
  actor a{};
  a.ownteam = 1;
  a.rosterslot = 3;
  EXPECT_EQ(pbpplayername(&a), speechbanks.table[364].bank);
}

// The German layout has 226 phrases and no featured, kind-10 or kind-11 entries: 2 + 226 + 40 + 40
// + 2 = 310. Lookups into the absent groups answer -1.
TEST_F(SpeechBanks, TheGermanTable) {
  config.language = lang_german;
  spchrulewriter rules;
  rules.rules.push_back(onephraserule(21, 2021));
  files(fullindex(true), rules, true);
  rinkspeechinit();
  ASSERT_EQ(speechbanks.defined, 310);
  auto key = [](int32_t i) { return speechbanks.table[i].size < 0 ? -1 : speechbanks.table[i].position; };
  EXPECT_EQ(key(227), 2 * 4096 + 225);
  EXPECT_EQ(key(228), 1 * 4096 + 100);
  EXPECT_EQ(key(267), 1 * 4096 + 219);
  EXPECT_EQ(key(268), 8 * 4096 + 100);
  EXPECT_EQ(key(307), 8 * 4096 + 219);
  EXPECT_EQ(key(308), 9 * 4096 + fixturehome);
  EXPECT_EQ(key(309), 9 * 4096 + fixtureaway);
  EXPECT_EQ(speechbanks.team10[0], -1);
  EXPECT_EQ(speechteamsample(fixturehome), -1);
  EXPECT_EQ(speechkind11(speechbanks.table[228].bank), -1);
  EXPECT_EQ(std::string(speechbanks.streampath.data()).find("AUDPBPG.BIG") != std::string::npos, true);
}

TEST_F(SpeechBanks, FeaturedListsSkipRostersAndReplaceWhenFull) {
  // Name id 106 is home slot 6, which has its own roster entry and needs no featured slot.
  speechfeatureplayer(1, 106);  // on the home roster
  speechfeatureteam(fixturehome);
  EXPECT_EQ(speechbanks.featuredid[0], -1);
  EXPECT_EQ(speechbanks.featuredteamid[0], -1);
  for (int32_t i = 0; i < featuredplayers; i++) speechfeatureplayer(1000 + i, 500 + i);
  speechfeatureplayer(1003, 503);  // already there
  EXPECT_EQ(std::count(speechbanks.featuredid.begin(), speechbanks.featuredid.end(), 1003), 1);
  // Fixes the random sequence. The checks hold whichever slot is replaced: the newcomer is in once
  // and no slot has become empty.
  setcrand(5);
  speechfeatureplayer(4000, 600);
  EXPECT_EQ(std::count(speechbanks.featuredid.begin(), speechbanks.featuredid.end(), 4000), 1);
  EXPECT_EQ(std::count(speechbanks.featuredid.begin(), speechbanks.featuredid.end(), -1), 0);
}

TEST_F(SpeechBanks, StartAndEnd) {
  standardfiles();
  tree->file("REQUIRED", "ZEP99.CPL", buildcpl({{10, {{13, {cplvar(0)}}}}}));
  // A seed of 0 is taken from the tick count, which SetUp sets to 5000; a seed already set goes up
  // by one at the next start.
  config.pbpseed = 0;
  rinkspeechinit();
  EXPECT_EQ(config.pbpseed, 5000);  // the tick count
  EXPECT_EQ(pbptokens.capacity, 192);
  EXPECT_EQ(pbprules.rules.size(), 1u);  // ZEP99.CPL loaded and fixed up
  ASSERT_EQ(rec.count("SPCH_DataRate"), 1u);
  EXPECT_EQ(rec.named("SPCH_DataRate")[0].result, 4410);
  ASSERT_NE(speechbanks.samples, nullptr);
  int64_t sum = 0;
  for (int32_t i = 0; i < speechbanks.defined; i++)
    if (speechbanks.table[i].bank >= 0) sum += speechbanks.table[i].size;
  // One block holds all loaded banks, its size rounded up to a multiple of 128: a sum of 300 would
  // give 427 / 128 * 128 = 384.
  EXPECT_EQ(getmemsize(speechbanks.samples), int32_t((sum + 127) / 128 * 128));
  EXPECT_STREQ(getmemname(speechbanks.samples), "gmspeech");
  EXPECT_STREQ(getmemname(speechbanks.table), "Speech Bank");
  EXPECT_EQ(rinkspeech.on, 1);

  rinkspeechclose();
  EXPECT_EQ(pbptokens.ring, nullptr);
  EXPECT_TRUE(pbprules.rules.empty());
  EXPECT_EQ(speechbanks.table, nullptr);
  EXPECT_EQ(speechbanks.samples, nullptr);
  EXPECT_EQ(rinkspeech.started, 0);
  EXPECT_EQ(rinkspeech.on, 0);
  EXPECT_EQ(rec.count("SPCH_Deinit"), 1u);
  // A zeroed actor is home slot 0, which had a name while the table stood; after the close the
  // lookups must answer -1 with the table gone.
  actor a{};
  EXPECT_EQ(pbpplayername(&a), -1);
  EXPECT_EQ(pbpteamword(0), -1);

  // A second start advances the seed.
  rinkspeechinit();
  EXPECT_EQ(config.pbpseed, 5001);
}

TEST_F(SpeechBanks, ASampleThatIsNoBankAndMissingFiles) {
  speechidxwriter index = fullindex();
  // Phrase 3's sample claims 200 entries.
  for (speechidxrecord &r : index.records)
    if (r.kind == 2 && r.value == 3) r.sample[3] = 200;
  spchrulewriter rules;
  rules.rules.push_back(onephraserule(21, 2021));
  files(index, rules);
  rinkspeechinit();
  // Phrase 3 is entry 2 + 3. Its refused sample leaves size and bank at -1, like an absent key,
  // while its neighbour still loads.
  EXPECT_EQ(speechbanks.table[5].bank, -1);
  EXPECT_EQ(speechbanks.table[5].size, -1);
  EXPECT_GE(speechbanks.table[4].bank, 0);
  rinkspeechclose();

  // Without the files the match has no commentary, and nothing is held.
  installtree empty;
  rinkspeechinit();
  EXPECT_EQ(rinkspeech.started, 0);
  EXPECT_EQ(speechbanks.table, nullptr);
  EXPECT_EQ(speechbanks.rules, nullptr);
}

}  // namespace

// The name samples of the events: a roster slot's is its roster name entry's
// bank, the puck holder's that of the player who has the puck now.
TEST_F(SpeechBanks, TheHolderAndTheRosterSlotsNameSamples) {
  standardfiles();
  EXPECT_EQ(pbprostername(1, 3), -1) << "before the start";
  rinkspeechinit();
  ASSERT_NE(rinkspeech.started, 0);
  EXPECT_EQ(pbprostername(1, 3), speechbanks.table[364].bank);
  EXPECT_EQ(pbprostername(0, 5), speechbanks.table[346].bank);  // name id 801: the kind-3 entry
  EXPECT_EQ(pbprostername(0, 19), speechbanks.table[360].bank);
  EXPECT_GE(pbprostername(1, 3), 0);
  // Unchecked, these would land in other groups: (0, 20) on entry 361, an away name, and (0, -1)
  // on entry 340, a phrase.
  for (auto [team, slot] : {std::pair{0, 20}, {0, -1}, {2, 0}, {-1, 3}})
    EXPECT_EQ(pbprostername(team, slot), -1) << team << " " << slot;

  // The actors are shared by all tests, so they are copied here and put back at the end. The
  // checks between are EXPECTs, which carry on after a failure, so the restore is reached.
  const auto keptactors = actors;
  actor &holder = actors[7];
  holder = actor{};
  holder.index = 7;
  holder.ownteam = 1;
  holder.rosterslot = 3;
  puckactor->holder = 7;
  EXPECT_EQ(pbpholdername(), speechbanks.table[364].bank);
  // A loose puck, the referee's puck and a holder off the rosters: none.
  puckactor->holder = -1;
  EXPECT_EQ(pbpholdername(), -1);
  puckactor->holder = refindex;
  EXPECT_EQ(pbpholdername(), -1);
  puckactor->holder = 7;
  // Slot 20 is one past the last roster slot, so the holder is a valid actor without a name entry.
  holder.rosterslot = 20;
  EXPECT_EQ(pbpholdername(), -1);
  actors = keptactors;
}

// With the developer switch on, the commentary start opens its debug panel,
// the audio director's service asks it to redraw and the end releases it.
TEST_F(SpeechBanks, TheDeveloperSwitchOpensTheDebugPanel) {
  panelbench bench;
  standardfiles();
  rinkspeechinit();
  EXPECT_EQ(speechdebugpanel, -1) << "the switch is off";
  rinkspeechclose();

  // The switch is read at the start of the commentary, so it must be set before rinkspeechinit.
  speechdeveloper = 1;
  rinkspeechinit();
  ASSERT_GE(speechdebugpanel, 0);
  // Kept because the close sets speechdebugpanel to -1, and the mask check after it still needs
  // the panel's bit.
  const int32_t panel = speechdebugpanel;
  const GRpanel &p = grpanels[size_t(panel)];
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.width, 100);
  EXPECT_EQ(p.height, 40);
  EXPECT_EQ(p.draw, drawspeechdebug);
  EXPECT_NE(grusedmask & (1u << panel), 0u);
  // Drawing a frame clears the redraw flag, so the 1 seen after audioservice can come only from
  // that call.
  bench.frame();
  EXPECT_EQ(p.redraw, 0);
  audioservice();
  EXPECT_EQ(p.redraw, 1);
  EXPECT_EQ(p.value, 0);
  bench.frame();
  rinkspeechclose();
  EXPECT_EQ(speechdebugpanel, -1);
  EXPECT_EQ(grusedmask & (1u << panel), 0u);
  speechdeveloper = 0;
}
