// The title sequence: three pictures faded in and held 3, 5 and 4 seconds,
// the two jingles (the second not in German) at full music volume, the
// setting as before afterwards, and a silent game that shows the same
// pictures at the same times with no sound call.
#include "frontend/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asfwriter.h"
#include "bgvivwriter.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndstream.h"
#include "events/soundflags.h"
#include "fileio.h"
#include "frontend/felook.h"
#include "frontfixture.h"
#include "gsndfixture.h"
#include "mad.h"
#include "mem.h"

namespace {

std::vector<uint8_t> jingle() {
  asfformat f;
  f.frames = 1470 * 8;
  asfwriter w;
  w.header(f).count(8).datachunks(8, 1470).end();
  return w.bytes;
}

struct waitend {
  int32_t picture;
  uint32_t ms;
  int32_t musicvolume;
};
std::vector<waitend> waits;
std::vector<int32_t> rows;

class TitleSequence : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    gsndstreamreset();
    keptconfig = config;
    keptnosound = nosound;
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    bgvivplan look;
    for (const char *picture : {titlelicencefile, titlelogofile, titlepicturefile}) look.background(picture, 1);
    tree().archive(datafolders[df_gui].name, "BG.VIV", look.files);
    tree().file(datafolders[df_feaudio].name, "ZQLOGO.ASF", jingle());
    tree().file(datafolders[df_feaudio].name, "ZQDODUDI.ASF", jingle());
    waits.clear();
    rows.clear();
    titlewaitended = [](int32_t picture) { waits.push_back({picture, getmsticks(), config.musicvolume}); };
    gamefiletrace = [](int32_t row, int32_t, const char *) { rows.push_back(row); };
    fefadecalls = 0;
  }
  void TearDown() override {
    titlewaitended = nullptr;
    gamefiletrace = nullptr;
    GSNDclose();
    gsndstreamreset();
    config = keptconfig;
    nosound = keptnosound;
    GsndTest::TearDown();
  }
  // The jingles' rows in the order the sequence resolved them.
  static std::vector<int32_t> jinglerows() {
    std::vector<int32_t> out;
    for (int32_t r : rows)
      if (r == titlejingle || r == titlelogojingle) out.push_back(r);
    return out;
  }
  // The drawing set up for the two work windows, without a display.
  frontfixture drawing{0, 0, 16, 0};
  decltype(config) keptconfig{};
  int32_t keptnosound = 0;
};

// The three waits' ends: 3 s after the start, then each wait after the
// one before (the fades here take no time: no display to fade on).
void expecttimes(uint32_t start) {
  ASSERT_EQ(waits.size(), 3u);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(waits[size_t(i)].picture, i);
  EXPECT_NEAR(double(waits[0].ms - start), 3000, 20);
  EXPECT_NEAR(double(waits[1].ms - waits[0].ms), 5000, 20);
  EXPECT_NEAR(double(waits[2].ms - waits[1].ms), 4000, 20);
  EXPECT_EQ(fefadecalls, 3);
}

}  // namespace

TEST_F(TitleSequence, PicturesJinglesAndTheMusicVolume) {
  config.musicvolume = 35;
  config.language = lang_english;
  nosound = 0;
  const uint32_t start = getmsticks();
  titlesequence();
  expecttimes(start);
  // Full music volume while the jingles play, as before afterwards.
  EXPECT_EQ(waits[0].musicvolume, 35);
  EXPECT_EQ(waits[1].musicvolume, 100);
  EXPECT_EQ(waits[2].musicvolume, 100);
  EXPECT_EQ(config.musicvolume, 35);
  EXPECT_EQ(jinglerows(), (std::vector<int32_t>{32, 31}));
  EXPECT_EQ(rec.count("SNDstreamqueue"), 2u);
  // The stream faded to full volume for each (127 on the library's scale).
  for (const sndcall &c : rec.named("SNDstreamautovol")) EXPECT_EQ(c.args.back(), 127);
  // The layer is closed again.
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
}

TEST_F(TitleSequence, GermanHasNoSecondJingle) {
  config.language = lang_german;
  nosound = 0;
  const uint32_t start = getmsticks();
  titlesequence();
  expecttimes(start);
  EXPECT_EQ(jinglerows(), (std::vector<int32_t>{32}));
  EXPECT_EQ(rec.count("SNDstreamqueue"), 1u);
}

TEST_F(TitleSequence, ASilentGameShowsTheSameWithNoSoundCall) {
  config.musicvolume = 35;
  nosound = 1;
  const uint32_t start = getmsticks();
  titlesequence();
  expecttimes(start);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(waits[1].musicvolume, 35);
  EXPECT_EQ(config.musicvolume, 35);
  EXPECT_TRUE(jinglerows().empty());
}

TEST_F(TitleSequence, MissingPicturesStillRunTheSequence) {
  tree().archive(datafolders[df_gui].name, "BG.VIV", {});
  nosound = 1;
  const uint32_t start = getmsticks();
  titlesequence();
  expecttimes(start);
}
