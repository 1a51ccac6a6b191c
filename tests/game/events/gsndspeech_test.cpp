// The speech channel: its start and close, the pre-game sentence from the
// front-end speech archive (held, delayed, refused, in French), announcer
// sentences fed to the library's queue, and the period horn loaded through
// the load table, over the real library with a recorder in front.
#include "events/gsndspeech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asyncgate.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "data/loadtable.h"
#include "demotree.h"
#include "events/gsnd.h"
#include "filefixture.h"
#include "gsndfixture.h"
#include "mem.h"
#include "plat/audio.h"
#include "setbig.h"
#include "speechwriter.h"
#include "timer.h"

namespace {

int32_t donecount = 0;
void countdone() { donecount++; }

// Blocks in use in the classes the channel takes (0 and 1, which may be one
// class).
int32_t blocks() { return blocksinuse(0) + (memclasses[1] != memclasses[0] ? blocksinuse(1) : 0); }

// The sentence of the tests: sentence 9 introducing team 1, teams 1 and 2.
constexpr int32_t sentence = 9, team = 1, home = 1, away = 2;

class GsndSpeech : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    keptconfig = config;
    config.rinkspeechvolume = 80;
    config.frontendspeechvolume = 60;
    config.language = lang_english;
    donecount = 0;
  }
  void TearDown() override {
    GSNDclose();
    resetreader();
    loadtableexit();
    setbig(nullptr);
    gsndspeechreset();
    config = keptconfig;
    GsndTest::TearDown();
  }
  // The front-end speech archive of a language letter, with every phrase
  // the test sentence may ask for.
  void archive(const std::string &letter = "E") {
    tree().file(datafolders[df_fespeech].name, "FESPCH" + letter + ".VIV",
                fespeecharchive(introphrasenames(sentence, team, home, away)));
  }
  void open() {
    ASSERT_EQ(GSNDinit(6), 0);
    ASSERT_EQ(GSNDspeechinit(), 0);
  }
  // Runs the clock in steps of 10 ms with a service run each, until the
  // condition holds or ms have passed.
  template <typename F>
  bool rununtil(F done, int32_t ms = 5000) {
    for (int32_t t = 0; t < ms; t += 10) {
      if (done()) return true;
      runms(10);
      service();
    }
    return done();
  }
  // n loaded phrase blocks, as the announcer hands them over.
  std::vector<void *> loaded(int32_t n, int32_t frames = 400) {
    std::vector<void *> out;
    for (int32_t i = 0; i < n; i++) out.push_back(placebank(phrasefile(frames, 50)));
    return out;
  }
  configrecord keptconfig{};
};

// ---- start and close -------------------------------------------------------------------

TEST_F(GsndSpeech, TheStartMakesTheBankAndTheTableAtTheRinkLevelAndTheCloseGivesEverythingBack) {
  EXPECT_EQ(GSNDspeechinit(), -1);  // the layer is off
  ASSERT_EQ(GSNDinit(6), 0);
  const int32_t before = blocks();
  rec.clear();
  ASSERT_EQ(GSNDspeechinit(), 0);
  EXPECT_EQ(GSNDactive(gsnd_speech), 1);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDspeechinit", "SNDbankcreatesize", "SNDbankcreate"}));
  EXPECT_EQ(rec.named("SNDspeechinit")[0].args[0], 80 * 127 / 100);
  EXPECT_EQ(rec.named("SNDbankcreate")[0].args[0], 64);
  EXPECT_EQ(gsnd.speechvol, 80);
  ASSERT_NE(gsndspeech.patches, nullptr);
  EXPECT_EQ(getmemsize(gsndspeech.patches), int32_t(64 * sizeof(speechpatch)));
  EXPECT_GE(gsndspeech.bank, 0);
  EXPECT_EQ(blocks(), before + 2);
  // A second start keeps what the first made.
  rec.clear();
  EXPECT_EQ(GSNDspeechinit(), 0);
  EXPECT_TRUE(rec.calls.empty());

  // A sentence in progress is given back with the rest.
  std::vector<void *> v = loaded(3);
  ASSERT_EQ(GSNDsaypatches(v.data(), 3), 0);
  rec.clear();
  EXPECT_EQ(GSNDspeechclose(), 0);
  EXPECT_EQ(rec.count("SNDspeechrestore"), 1u);
  EXPECT_EQ(rec.count("SNDbankremovepat"), 3u);
  EXPECT_EQ(rec.count("SNDbankremove"), 1u);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(GSNDactive(gsnd_speech), 0);
  EXPECT_EQ(gsndspeech.state, speech_idle);
  EXPECT_EQ(GSNDspeechclose(), 0);  // off: nothing to do
}

TEST_F(GsndSpeech, ARefusedStartKeepsNothing) {
  ASSERT_EQ(GSNDinit(6), 0);
  const int32_t before = blocks();
  rec.answers["SNDbankcreate"] = -8;
  EXPECT_EQ(GSNDspeechinit(), -2);
  EXPECT_EQ(GSNDactive(gsnd_speech), 0);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(rec.count("SNDspeechrestore"), 1u);
}

TEST_F(GsndSpeech, TheLevelIsClampedAndFadedOnTheLibraryScale) {
  EXPECT_EQ(GSNDspeechvol(50, 10), -1);
  open();
  rec.clear();
  EXPECT_EQ(GSNDspeechvol(150, 10), 0);
  EXPECT_EQ(GSNDspeechvolq(40), 0);
  const std::vector<sndcall> v = rec.named("SNDspeechautovol");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].args, (std::vector<int32_t>{127, 10}));
  EXPECT_EQ(v[1].args, (std::vector<int32_t>{40 * 127 / 100, 25}));
  EXPECT_EQ(gsnd.speechvol, 40);
}

// ---- the pre-game sentence -----------------------------------------------------------

TEST_F(GsndSpeech, ThePreGameSentenceLoadsItsPhrasesFromTheArchiveAndRunsTheCallbackOnceAtItsEnd) {
  archive();
  open();
  const int32_t before = blocks();
  GSNDsetsentencedone(countdone);
  rec.clear();
  ASSERT_EQ(GSNDsaysentence(0, sentence, team, home, away), 0);
  // The fade to the front-end level comes first; then four phrases: the
  // team's intro, the sentence and the two teams.
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(rec.calls[0].name, "SNDspeechautovol");
  EXPECT_EQ(rec.calls[0].args, (std::vector<int32_t>{60 * 127 / 100, 25}));
  EXPECT_EQ(rec.count("SNDbankaddpat"), 4u);
  const std::vector<sndcall> phrases = rec.named("SNDphraseadd");
  ASSERT_EQ(phrases.size(), 4u);
  for (const sndcall &p : phrases) {
    EXPECT_EQ(p.args[0], gsndspeech.bank);
    EXPECT_EQ(p.args[2], 0);
  }
  EXPECT_EQ(rec.count("SNDsentencestart"), 1u);
  EXPECT_EQ(gsndspeech.state, speech_frontend);
  EXPECT_EQ(gsndspeech.started, 1);
  EXPECT_EQ(GSNDsentenceplaying(), 1);
  EXPECT_EQ(blocks(), before + 4);  // the phrases; the name blocks are gone
  EXPECT_EQ(getbigname()[0], 0);    // the archive is let go

  // A second sentence while this one plays changes nothing.
  rec.clear();
  EXPECT_EQ(GSNDsaysentence(0, sentence, team, home, away), 0);
  EXPECT_TRUE(rec.calls.empty());

  ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }));
  EXPECT_EQ(donecount, 1);
  EXPECT_EQ(gsndsentencedone, nullptr);
  EXPECT_EQ(rec.count("SNDbankremovepat"), 4u);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(GSNDsentenceplaying(), 0);
  runms(500);
  service(5);
  EXPECT_EQ(donecount, 1);
}

TEST_F(GsndSpeech, AHeldSentenceStartsOnTheFirstServiceRunMoreThanTheDelayLater) {
  archive();
  open();
  GSNDspeechhold();
  GSNDsetsentencedone(countdone);
  ASSERT_EQ(GSNDsaysentence(0, sentence, team, home, away), 0);
  EXPECT_EQ(rec.count("SNDsentencestart"), 0u);
  runms(1000);
  service(3);
  EXPECT_EQ(rec.count("SNDsentencestart"), 0u);
  const int32_t now = getticks();
  GSNDspeechdelay(60);
  // The clock at 120 ticks a second: 500 ms are 60 ticks, not more.
  runms(500);
  ASSERT_EQ(getticks() - now, 60);
  service();
  EXPECT_EQ(rec.count("SNDsentencestart"), 0u);
  runms(10);
  ASSERT_GT(getticks() - now, 60);
  service();
  EXPECT_EQ(rec.count("SNDsentencestart"), 1u);
  EXPECT_EQ(donecount, 0);
  ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }));
  EXPECT_EQ(donecount, 1);
}

TEST_F(GsndSpeech, ASentenceWithNothingToSayRunsTheCallbackAtOnce) {
  archive();
  open();
  GSNDsetsentencedone(countdone);
  const int32_t before = blocks();
  // No team stem and a sentence number outside the stems: no names.
  EXPECT_EQ(GSNDsaysentence(0, 40, -1, -1, -1), -2);
  EXPECT_EQ(donecount, 1);
  EXPECT_EQ(gsndsentencedone, nullptr);
  EXPECT_EQ(gsndspeech.state, speech_idle);
  EXPECT_EQ(rec.count("SNDphraseadd"), 0u);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(GSNDsaysentence(0, 40, -1, -1, -1), -2);
  EXPECT_EQ(donecount, 1);
}

TEST_F(GsndSpeech, KindsOtherThanTheIntroAndTheHornAreRefused) {
  EXPECT_EQ(GSNDsaysentence(0, sentence, team, home, away), -1);
  open();
  for (int32_t kind : {-1, 1, 2, 3, 4, 6}) EXPECT_EQ(GSNDsaysentence(kind), -4) << kind;
  EXPECT_EQ(rec.count("SNDphraseadd"), 0u);
}

TEST_F(GsndSpeech, FrenchSpeaksWithTheEnglishArchive) {
  struct row {
    int32_t language;
    std::string letter;
  };
  for (const row &r : {row{lang_french, "E"}, row{lang_german, "G"}}) {
    SCOPED_TRACE(r.language);
    files.reset();
    archive(r.letter);
    config.language = r.language;
    open();
    std::vector<std::string> looked;
    rec.clear();
    ASSERT_EQ(GSNDsaysentence(0, sentence, team, home, away), 0);
    EXPECT_EQ(rec.count("SNDphraseadd"), 4u);
    GSNDspeechstop();
    ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }));
    GSNDclose();
  }
}

TEST_F(GsndSpeech, AMissingPhraseLeavesItsEntryEmptyAndTheRestIsSaid) {
  std::vector<std::string> names = introphrasenames(sentence, team, home, away);
  names.pop_back();  // the second team's name
  tree().file(datafolders[df_fespeech].name, "FESPCHE.VIV", fespeecharchive(names));
  open();
  const int32_t before = blocks();
  GSNDsetsentencedone(countdone);
  ASSERT_EQ(GSNDsaysentence(0, sentence, team, home, away), 0);
  EXPECT_EQ(rec.count("SNDphraseadd"), 3u);
  ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }));
  EXPECT_EQ(donecount, 1);
  EXPECT_EQ(blocks(), before);
}

TEST_F(GsndSpeech, TheDemoArchiveSaysEveryTeamsIntroduction) {
  const demotree demo = builddemotree(1, demovoices::tones);
  std::vector<uint8_t> image;
  for (const demofile &f : demo.files)
    if (f.path == "FESPEECH/FESPCHE.VIV") image = f.bytes;
  ASSERT_FALSE(image.empty());
  tree().file(datafolders[df_fespeech].name, "FESPCHE.VIV", image);
  open();
  for (int32_t t = 0; t < 51; t += 7) {
    SCOPED_TRACE(t);
    rec.clear();
    ASSERT_EQ(GSNDsaysentence(0, t % 24, t, t, 50 - t), 0);
    EXPECT_EQ(rec.count("SNDphraseadd"), t % 24 <= 22 ? 4u : 2u);
    runms(20);
    plat::headless::clearaudiocapture();
    runms(100);
    int32_t top = 0;
    const std::vector<uint8_t> data = plat::headless::getaudiocapture().data;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      const int32_t v = int16_t(uint16_t(data[i] | (data[i + 1] << 8)));
      top = std::max(top, v < 0 ? -v : v);
    }
    EXPECT_GT(top, 1000);
    ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }));
  }
}

// ---- announcer sentences -------------------------------------------------------------

TEST_F(GsndSpeech, ThirtyPatchesQueueEighteenThenOneAServiceRunWhileFewerThanEighteenWait) {
  open();
  const int32_t before = blocks();
  std::vector<void *> v = loaded(30);
  rec.clear();
  ASSERT_EQ(GSNDsaypatches(v.data(), 30), 0);
  EXPECT_EQ(rec.count("SNDbankaddpat"), 30u);
  std::vector<sndcall> phrases = rec.named("SNDphraseadd");
  ASSERT_EQ(phrases.size(), 18u);
  EXPECT_EQ(phrases[0].args[2], 100);
  EXPECT_EQ(rec.count("SNDsentencestart"), 1u);
  EXPECT_EQ(gsndspeech.state, speech_announcer);
  EXPECT_EQ(gsndspeech.next, 18);
  // With 18 waiting nothing more is queued.
  rec.passedanswers["SNDphrasesqueued"] = 18;
  service(3);
  EXPECT_EQ(rec.count("SNDphraseadd"), 18u);
  // With 17 waiting, one a run.
  rec.passedanswers["SNDphrasesqueued"] = 17;
  service();
  EXPECT_EQ(rec.count("SNDphraseadd"), 19u);
  service(11);
  EXPECT_EQ(rec.count("SNDphraseadd"), 30u);
  service(2);
  EXPECT_EQ(rec.count("SNDphraseadd"), 30u);
  rec.passedanswers.erase("SNDphrasesqueued");
  // Every patch is queued: at the end each one leaves the bank with its block.
  ASSERT_TRUE(rununtil([] { return gsndspeech.state == speech_idle; }, 20000));
  EXPECT_EQ(rec.count("SNDbankremovepat"), 30u);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(GSNDsentenceplaying(), 0);
}

TEST_F(GsndSpeech, RefusedAnnouncerSentencesFreeEveryBlock) {
  open();
  const int32_t before = blocks();
  struct row {
    const char *what;
    int32_t count;
    int32_t nullat;  // a block missing there, -1 none
    int32_t answer;
  };
  const row rows[] = {
      {"65 patches", 65, -1, -4},
      {"a missing block part-way", 24, 20, -2},
      {"a missing first block", 5, 0, -2},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<void *> v = loaded(r.count, 64);
    if (r.nullat >= 0) {
      purgememadr(v[size_t(r.nullat)]);
      v[size_t(r.nullat)] = nullptr;
    }
    EXPECT_EQ(GSNDsaypatches(v.data(), r.count), r.answer);
    EXPECT_EQ(blocks(), before);
    EXPECT_EQ(gsndspeech.state, speech_idle);
    for (int32_t i = 0; i < speechpatchcount; i++) EXPECT_EQ(gsndspeech.patches[i].block, nullptr);
  }
  // A refused patch part-way: the ones added before it leave the bank.
  std::vector<void *> v = loaded(4, 64);
  rec.clear();
  rec.answers["SNDbankaddpat"] = -9;
  EXPECT_EQ(GSNDsaypatches(v.data(), 4), -2);
  rec.answers.erase("SNDbankaddpat");
  EXPECT_EQ(blocks(), before);
  // While a sentence is in progress a second one is refused and freed.
  std::vector<void *> first = loaded(3), second = loaded(3);
  ASSERT_EQ(GSNDsaypatches(first.data(), 3), 0);
  EXPECT_EQ(GSNDsaypatches(second.data(), 3), -2);
  EXPECT_EQ(blocks(), before + 3);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(gsndspeech.patches[i].block, first[size_t(i)]);
  // Off: freed too.
  GSNDspeechclose();
  const int32_t closed = blocks();
  std::vector<void *> late = loaded(2);
  EXPECT_EQ(GSNDsaypatches(late.data(), 2), -1);
  EXPECT_EQ(blocks(), closed);
}

TEST_F(GsndSpeech, AStoppedAnnouncerSentenceQueuesNoStalePhrases) {
  open();
  const int32_t before = blocks();
  std::vector<void *> v = loaded(25);
  ASSERT_EQ(GSNDsaypatches(v.data(), 25), 0);
  EXPECT_EQ(GSNDspeechstop(), 0);
  rec.clear();
  service();
  EXPECT_EQ(rec.count("SNDphraseadd"), 0u);
  EXPECT_EQ(rec.count("SNDbankremovepat"), 25u);
  EXPECT_EQ(gsndspeech.state, speech_idle);
  EXPECT_EQ(blocks(), before);
}

// ---- the period horn ----------------------------------------------------------------

TEST_F(GsndSpeech, TheHornIsLoadedIntoSlot19PlayedAndFreedWhenItEnds) {
  bankfile("PERIODHO.BNK", periodhornbank(3000).build());
  start();
  ASSERT_EQ(GSNDspeechinit(), 0);
  ASSERT_GT(loadtableinit(4), 0);
  holdreader();
  ASSERT_EQ(GSNDsaysentence(5), 0);
  EXPECT_EQ(loadtablepending(), 1);
  // A second request while the first loads changes nothing.
  EXPECT_EQ(GSNDsaysentence(5), 0);
  EXPECT_EQ(loadtablepending(), 1);
  releasereader();
  ASSERT_TRUE(waitreader());
  loadtablepoll(0, 0);
  EXPECT_EQ(gsndhornstate, 1);
  ASSERT_NE(gsndslots[periodhornslot].block, nullptr);
  EXPECT_EQ(getmemflags(gsndslots[periodhornslot].block) & MB_CLASS, 1u);
  rec.clear();
  service();
  EXPECT_EQ(gsndhornstate, 2);
  EXPECT_EQ(rec.count("SNDbankadd"), 1u);
  const std::vector<sndcall> plays = rec.named("SNDplay");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].options.patchnum, 0);
  EXPECT_EQ(plays[0].options.banknum, uint8_t(gsndslots[periodhornslot].bank));
  // While it sounds a request changes nothing.
  EXPECT_EQ(GSNDsaysentence(5), 0);
  EXPECT_EQ(loadtablepending(), 0);
  ASSERT_TRUE(rununtil([] { return gsndhornstate == 0; }));
  EXPECT_EQ(gsndslots[periodhornslot].block, nullptr);
  EXPECT_EQ(gsndslots[periodhornslot].bank, -1);
  EXPECT_EQ(rec.count("SNDbankremove"), 1u);
  EXPECT_EQ(gsndspeech.hornvoice, -1);
}

TEST_F(GsndSpeech, AHornThatFailsToLoadLeavesTheStateIdleAndMayBeAskedAgain) {
  start();
  ASSERT_EQ(GSNDspeechinit(), 0);
  ASSERT_GT(loadtableinit(4), 0);
  bankfile("PERIODHO.BNK", periodhornbank(3000).build());
  failreads(true);
  ASSERT_EQ(GSNDsaysentence(5), 0);
  ASSERT_TRUE(waitreader());
  loadtablepoll(0, 0);
  EXPECT_EQ(gsndhornstate, 0);
  EXPECT_EQ(gsndspeech.hornloading, 0);
  EXPECT_EQ(gsndslots[periodhornslot].block, nullptr);
  failreads(false);
  ASSERT_EQ(GSNDsaysentence(5), 0);
  ASSERT_TRUE(waitreader());
  loadtablepoll(0, 0);
  EXPECT_EQ(gsndhornstate, 1);
}

}  // namespace
