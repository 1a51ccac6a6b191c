// The match audio's start, stop, pause and resume: their calls in order,
// through a table of recording stand-ins.
#include "events/matchaudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/soundflags.h"
#include "timer.h"

namespace {

// One recorded call with up to two of its arguments; those a call lacks stay 0.
struct macall {
  std::string name;
  int32_t a, b;
};
// At namespace scope because the recording lambdas capture nothing and could not reach a fixture's
// member.
std::vector<macall> calls;
void note(const char *n, int32_t a = 0, int32_t b = 0) { calls.push_back({n, a, b}); }

matchaudioops recording() {
  matchaudioops o{};
  // These three questions, and findbank below, answer without a note, so however often they are
  // asked they do not show in the compared call lists.
  o.soundpossible = [] { return 1; };
  o.loadprogress = [] { return 0; };
  o.sentenceplaying = [] { return 0; };
  o.init = [](int32_t m) { note("GSNDinit", m); return 0; };
  o.duckinit = [] { note("GSNDduckinit"); return 0; };
  o.streamopen = [] { note("GSNDstreamopen"); return 0; };
  // Packs three arguments into b: 256, 0 and 3 become 256 x 1000 + 0 x 10 + 3 = 256003.
  o.crowdinit = [](int32_t v, int32_t c, int32_t m, int32_t a) { note("GSNDcrowdinit", v, c * 1000 + m * 10 + a); return 0; };
  // The tick function is dropped, so the crowd's tick never runs from here.
  o.crowdaddtick = [](void (*)()) { note("crowdtick"); };
  o.speechinit = [](int32_t) { note("GSNDspeechinit"); return 0; };
  o.sfxinit = [] { note("GSNDsfxinit"); return 0; };
  o.loadbank = [](int32_t s, int32_t m) { note("GSNDloadbank", s, m); return 0; };
  o.skatesounds = [](int32_t on) { note("skate", on); };
  o.sfxvol = [](int32_t l) { note("GSNDsfxvol", l); return 0; };
  o.organinit = [] { note("organinit"); };
  o.audioqinit = [] { note("audioqinit"); return 1; };
  o.rinkspeechinit = [] { note("rinkspeechinit"); };
  o.pbpenable = [](int32_t on) { note("pbpenable", on); };
  o.organcue = [](int32_t c) { note("organcue", c); return 0; };
  o.audioqclose = [] { note("audioqclose"); };
  o.crowdclose = [] { note("GSNDcrowdclose"); return 0; };
  o.speechclose = [] { note("GSNDspeechclose"); return 0; };
  o.freeallbanks = [] { note("GSNDfreeallbanks"); return 0; };
  o.streamclose = [] { note("GSNDstreamclose"); };
  o.duckoff = [] { note("GSNDduckoff"); return 0; };
  o.close = [] { note("GSNDclose"); return 0; };
  o.organclose = [] { note("organclose"); };
  o.rinkspeechclose = [] { note("rinkspeechclose"); };
  o.crowdfade = [](int32_t l, int32_t t) { note("crowdfade", l, t); return 0; };
  o.streamvol = [](int32_t l, int32_t t) { note("streamvol", l, t); return 0; };
  o.speechvol = [](int32_t l, int32_t t) { note("speechvol", l, t); return 0; };
  o.request = [](int32_t c, int32_t a) { note("request", c, a); return 1; };
  // Answers 100 + group, so that a recorded stopslot shows which group was looked up: 102 means
  // group 2.
  o.findbank = [](int32_t g) { return 100 + g; };
  o.stopslot = [](int32_t s) { note("stopslot", s); return 0; };
  o.audiopause = [] { note("audiopause"); };
  o.audioresume = [] { note("audioresume"); };
  o.unduck = [] { note("GSNDunduck"); return 0; };
  o.freebank = [](int32_t s) { note("GSNDfreebank", s); return 0; };
  return o;
}

std::vector<std::string> names() {
  std::vector<std::string> n;
  for (const macall &c : calls) n.push_back(c.name);
  return n;
}

class MatchAudio : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    matchaudioreset();
    // The whole table is replaced before each test, so a test may swap single entries without
    // touching the next one.
    matchaudiodo = recording();
    nosound = 0;
    gdput8(gd_gamekind, gk_exhibition);
    gdput32(gd_options, 0);
    // The five volumes all differ, so a recorded level tells which setting it came from.
    config.crowdvolume = 60;
    config.soundvolume = 90;
    config.musicvolume = 0;
    config.pbpvolume = 80;
    config.rinkspeechvolume = 70;
    mstate.period = 0;
    // With period 0 this is the full first period, in which a pause asks for no menu tune; the
    // pause test lowers it to 250 for that reason.
    mstate.secondsleft = 300;
  }
  void TearDown() override {
    matchaudioreset();
    nosound = 0;
    gdput8(gd_gamekind, 0);
  }
};

TEST_F(MatchAudio, StartAndStopInOrder) {
  initmatchaudio();
  EXPECT_EQ(names(), (std::vector<std::string>{"GSNDinit", "GSNDduckinit", "GSNDstreamopen", "GSNDcrowdinit",
                                               "crowdtick", "GSNDspeechinit", "GSNDsfxinit", "GSNDloadbank",
                                               "GSNDloadbank", "GSNDloadbank", "skate", "GSNDsfxvol", "organinit",
                                               "audioqinit", "rinkspeechinit", "pbpenable"}));
  EXPECT_EQ(calls[0].a, -1);
  EXPECT_EQ(calls[3].a, 60);
  EXPECT_EQ(calls[3].b, 256003);  // controller 256, class 0, archive 3
  // Three banks are loaded at the start, into slots 2, 10 and 14; the last one has its own mode
  // value.
  EXPECT_EQ(calls[7].a, 2);
  EXPECT_EQ(calls[8].a, 10);
  EXPECT_EQ(calls[9].a, 14);
  EXPECT_EQ(calls[9].b, 0x81);
  EXPECT_EQ(calls[10].a, 1);
  EXPECT_EQ(calls[11].a, 90);
  EXPECT_EQ(calls.back().a, 1);
  calls.clear();
  closematchaudio();
  // The stream and the ducking are shut before GSNDclose, the organ and the rink speech after it.
  EXPECT_EQ(names(), (std::vector<std::string>{"audioqclose", "GSNDcrowdclose", "GSNDspeechclose",
                                               "GSNDfreeallbanks", "GSNDstreamclose", "GSNDduckoff", "GSNDclose",
                                               "organclose", "rinkspeechclose"}));
}

TEST_F(MatchAudio, NosoundRunsOnlyTheCommentary) {
  nosound = 1;
  initmatchaudio();
  closematchaudio();
  // One list covers start and stop together: with no sound, just the rink speech is opened and
  // closed and the commentary enabled.
  EXPECT_EQ(names(), (std::vector<std::string>{"rinkspeechinit", "pbpenable", "rinkspeechclose"}));
  // Without the timer or the main window the library cannot start: silent too.
  calls.clear();
  nosound = 0;
  matchaudiodo.soundpossible = [] { return 0; };
  initmatchaudio();
  closematchaudio();
  EXPECT_EQ(names(), (std::vector<std::string>{"rinkspeechinit", "pbpenable", "rinkspeechclose"}));
}

TEST_F(MatchAudio, DrillsAndShootouts) {
  gdput8(gd_gamekind, gk_drill);
  initmatchaudio();
  const std::vector<std::string> n = names();
  // A drill starts without a crowd, turns the commentary off and ends with organ cue 13.
  EXPECT_EQ(std::count(n.begin(), n.end(), "GSNDcrowdinit"), 0);
  EXPECT_EQ(calls[calls.size() - 2].name, "pbpenable");
  EXPECT_EQ(calls[calls.size() - 2].a, 0);
  EXPECT_EQ(calls.back().name, "organcue");
  EXPECT_EQ(calls.back().a, 13);
  calls.clear();
  gdput8(gd_gamekind, gk_shootout);
  initmatchaudio();
  // The commentary switch being the last call shows that a shootout, unlike a drill, gets no organ
  // cue.
  EXPECT_EQ(calls.back().name, "pbpenable");
  EXPECT_EQ(calls.back().a, 0);
}

TEST_F(MatchAudio, TheStartWaitsBoundedForTheFrontEnd) {
  // Static so that the lambda can count without a capture; set to 0 separately because a repeated
  // run of the test would keep the old count.
  static int32_t asked = 0;
  asked = 0;
  timerticks.store(0);
  matchaudiodo.loadprogress = [] {
    asked++;
    // The question itself moves the clock. As the answer is always 1, the time limit alone ends
    // the wait.
    timerticks.fetch_add(100);
    return 1;
  };
  matchaudiodo.sentenceplaying = [] { return 1; };
  initmatchaudio();
  EXPECT_EQ(asked, 12);  // 1,200 ticks at 100 a question
  EXPECT_EQ(calls[0].name, "GSNDinit");
}

TEST_F(MatchAudio, PauseFromTheMenuAndQuietly) {
  mstate.secondsleft = 250;
  // Fixes the draw behind the request's second argument, which is checked as a range of five
  // values, 25 to 29.
  setcrand(9);
  pausematchaudio(0);
  EXPECT_EQ(names(), (std::vector<std::string>{"skate", "crowdfade", "request", "speechvol", "stopslot", "stopslot",
                                               "stopslot", "stopslot", "stopslot"}));
  EXPECT_EQ(calls[1].a, 0);
  EXPECT_EQ(calls[1].b, 240);
  EXPECT_EQ(calls[2].a, 7);
  EXPECT_GE(calls[2].b, 25);
  EXPECT_LE(calls[2].b, 29);
  // Less the 100 added by findbank, the silenced groups are 2, 4, 14, 10 and 27, in that order.
  EXPECT_EQ(calls[4].a, 102);
  EXPECT_EQ(calls[5].a, 104);
  EXPECT_EQ(calls[6].a, 114);
  EXPECT_EQ(calls[7].a, 110);
  EXPECT_EQ(calls[8].a, 127);
  calls.clear();
  resumematchaudio();
  EXPECT_EQ(names(), (std::vector<std::string>{"skate", "GSNDunduck", "crowdfade", "speechvol", "GSNDsfxvol", "request"}));
  // The crowd and the speech return to their configured levels, 60 and 70, not to a level
  // remembered at the pause.
  EXPECT_EQ(calls[2].a, 60);
  EXPECT_EQ(calls[2].b, 60);
  EXPECT_EQ(calls[3].a, 70);
  EXPECT_EQ(calls.back().a, 1);

  calls.clear();
  pausematchaudio(1);
  // A quiet pause fades the stream where the menu pause requests a tune, and it holds the audio
  // last, after the fades and stops. The resume has to match the kind of pause: here it brings
  // back the stream and releases the audio instead of making a request.
  EXPECT_EQ(names(), (std::vector<std::string>{"skate", "crowdfade", "streamvol", "speechvol", "stopslot", "stopslot",
                                               "stopslot", "stopslot", "stopslot", "audiopause"}));
  calls.clear();
  resumematchaudio();
  EXPECT_EQ(names(), (std::vector<std::string>{"skate", "GSNDunduck", "crowdfade", "speechvol", "GSNDsfxvol",
                                               "streamvol", "audioresume"}));
  EXPECT_EQ(calls[5].a, 60);  // "Music Volume" 0: 80 x 0.75
  EXPECT_EQ(calls[5].b, 60);
}

TEST_F(MatchAudio, NoMenuTuneAtTheFullFirstPeriod) {
  mstate.secondsleft = 300;
  pausematchaudio(0);
  for (const macall &c : calls) EXPECT_NE(c.name, "request");
  calls.clear();
  // The clock still shows 300, but in a later period that no longer holds the tune back.
  mstate.period = 1;
  pausematchaudio(0);
  EXPECT_EQ(calls[2].name, "request");
  // A quiet pause in a drill fades nothing on the stream and holds nothing.
  calls.clear();
  gdput8(gd_gamekind, gk_drill);
  pausematchaudio(1);
  for (const macall &c : calls) {
    EXPECT_NE(c.name, "streamvol");
    EXPECT_NE(c.name, "audiopause");
  }
}

TEST_F(MatchAudio, TheBankSwapDrawsAnotherSlotOfEachGroup) {
  // The slots are drawn at random, so 39 seeds are tried instead of trusting a single draw.
  for (uint32_t seed = 1; seed < 40; seed++) {
    setcrand(seed);
    calls.clear();
    swapfxbanks();
    // findbank answers 100 + group, outside every group: the first draw is
    // taken.
    std::vector<int32_t> loaded;
    for (const macall &c : calls)
      if (c.name == "GSNDloadbank") {
        loaded.push_back(c.a);
        EXPECT_EQ(c.b, 1);
      }
    ASSERT_EQ(loaded.size(), 4u);
    // Group 4 has three slots, 4 to 6; groups 10, 14 and 20 have four each. One slot is drawn from
    // each group, in this order.
    EXPECT_TRUE(loaded[0] >= 4 && loaded[0] <= 6);
    EXPECT_TRUE(loaded[1] >= 10 && loaded[1] <= 13);
    EXPECT_TRUE(loaded[2] >= 14 && loaded[2] <= 17);
    EXPECT_TRUE(loaded[3] >= 20 && loaded[3] <= 23);
  }
  // With group 4's slot 5 loaded, the new one is never 5.
  matchaudiodo.findbank = [](int32_t g) { return g == 4 ? 5 : g; };
  for (uint32_t seed = 1; seed < 40; seed++) {
    setcrand(seed);
    calls.clear();
    swapfxbanks();
    // The old bank is stopped, then freed, and only then is the new one loaded. A draw of 5 must
    // be rejected here, which leaves 4 or 6.
    ASSERT_EQ(calls[0].name, "stopslot");
    EXPECT_EQ(calls[0].a, 5);
    EXPECT_EQ(calls[1].name, "GSNDfreebank");
    ASSERT_EQ(calls[2].name, "GSNDloadbank");
    EXPECT_NE(calls[2].a, 5);
  }
}

}  // namespace
