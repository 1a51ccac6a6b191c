// The demo installation's sounds and the match's words: every file a match
// and the front end play lies where the game file table looks for it, reads
// through the game's and the audio library's own readers and is heard, not
// silence; the effects sound like what the match plays them for (measured
// through the sound layer: spectrum centroid and length); the synthesis
// voices are steady for a seed, filter their bands, speak their drawbars and
// loop without a seam; the commentator speaks on goals and whistles; and
// every text the match's panels, pause menu, pages and replay viewer show
// has words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "bytes.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demoditties.h"
#include "demosound.h"
#include "demosynth.h"
#include "demotree.h"
#include "demowords.h"
#include "events/gsnd.h"
#include "events/gsndcrowd.h"
#include "events/gsndsfx.h"
#include "events/gsndspeech.h"
#include "events/pbprules.h"
#include "events/sfxtable.h"
#include "events/speechbank.h"
#include "gsndfixture.h"
#include "locatbig.h"
#include "mem.h"
#include "plat/audio.h"
#include "sndlib.h"
#include "sndspch.h"
#include "spchwriter.h"

namespace {

const demotree &demo() {
  static const demotree tree = builddemotree(1, demovoices::tones);
  return tree;
}

const std::vector<uint8_t> &demobytes(const std::string &path) {
  static const std::vector<uint8_t> none;
  for (const demofile &f : demo().files)
    if (f.path == path) return f.bytes;
  return none;
}

// The files the front end and a match open, by their rows of the game file
// table.
struct soundfile {
  int32_t row;
  const char *path;
};
const soundfile soundfiles[] = {
    {29, "FEAUDIO/MENU5.ASF"},       {31, "FEAUDIO/ZQLOGO.ASF"},      {32, "FEAUDIO/ZQDODUDI.ASF"},
    {103, "REQUIRED/PCFRONT.BNK"},   {76, "REQUIRED/PCFXCORE.BNK"},   {68, "REQUIRED/XCAUXIA1.BNK"},
    {69, "REQUIRED/XCAUXIA2.BNK"},   {85, "REQUIRED/PERIODHO.BNK"},   {189, "REQUIRED/HCROWD3.BIG"},
    {137, "REQUIRED/DITTIES.IDX"},   {147, "REQUIRED/ZEP98E.IDX"},    {149, "REQUIRED/EVENTE.DAT"},
    {186, "REQUIRED/ZEP99.CPL"},     {102, "DITTIES/DITTIES.VIV"},    {21, "RINKSPCH/AUDRSPKE.BIG"},
    {36, "PBP/AUDPBPE.BIG"},
};

// A stream file read from a byte offset: its header's format, the frames of
// its data chunks and their loudest 16-bit sample.
struct streamread {
  hdrinfo format{};
  int32_t frames = 0;
  int32_t peak = 0;
};

// False when the bytes from at are not one whole stream (a header first, data
// chunks inside the file, an end chunk).
bool readstream(const std::vector<uint8_t> &b, size_t at, streamread &out) {
  bool header = false;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
    const uint32_t length = get32le(b.data() + at + 4);
    if (length < 8 || length > b.size() - at) return false;
    if (id == "SCHl") {
      iSNDextracthdrinfo(b.data() + at + 8, int32_t(length - 8), &out.format);
      header = true;
    } else if (id == "SCDl") {
      if (!header || length < 12) return false;
      const int32_t frames = int32_t(get32le(b.data() + at + 8));
      if (frames <= 0 || size_t(frames) * 2 > length - 12) return false;
      out.frames += frames;
      for (int32_t n = 0; n < frames; n++) {
        const int32_t v = int16_t(get16le(b.data() + at + 12 + 2 * size_t(n)));
        out.peak = std::max(out.peak, std::abs(v));
      }
    } else if (id == "SCEl") {
      return header;
    }
    at += length;
  }
  return false;
}

void expectloudstream(const std::vector<uint8_t> &bytes, size_t at, const std::string &what) {
  SCOPED_TRACE(what);
  streamread s;
  ASSERT_TRUE(readstream(bytes, at, s));
  EXPECT_EQ(s.format.bits, 16);
  EXPECT_EQ(s.format.compression, 0);
  EXPECT_EQ(s.format.channels, 1);
  EXPECT_EQ(s.format.rate, 22050);
  EXPECT_EQ(s.format.samplecount, s.frames);
  EXPECT_GT(s.frames, 2000);
  EXPECT_GT(s.peak, 2000);
}

// An entry of a "BIGF" archive of the tree.
std::vector<uint8_t> entryof(const std::vector<uint8_t> &archive, const char *name) {
  int32_t offset = 0, size = 0;
  if (findbigentry(wholebig(archive.data(), int32_t(archive.size())), name, 0, &offset, &size) == nullptr) return {};
  return {archive.begin() + offset, archive.begin() + offset + size};
}

// The left channel of the headless device's capture (16-bit stereo) as a
// wave, from its first sound on.
wave capturewave() {
  const std::vector<uint8_t> data = plat::headless::getaudiocapture().data;
  wave w;
  for (size_t i = 0; i + 3 < data.size(); i += 4) w.push_back(float(int16_t(get16le(&data[i]))) / 32768.0f);
  size_t first = 0;
  while (first < w.size() && std::fabs(w[first]) < 0.002f) first++;
  w.erase(w.begin(), w.begin() + long(first));
  return w;
}

// Seconds of a wave louder than a tenth of its loudest 10 ms.
double loudseconds(const wave &w, int32_t rate) {
  const std::vector<float> rms = waverms(w, rate / 100);
  const float top = rms.empty() ? 0.0f : *std::max_element(rms.begin(), rms.end());
  return double(std::count_if(rms.begin(), rms.end(), [&](float r) { return r > 0.1f * top; })) / 100.0;
}

// The loudest sample of the headless device's capture (16-bit stereo).
int32_t capturepeak() {
  const std::vector<uint8_t> data = plat::headless::getaudiocapture().data;
  int32_t top = 0;
  for (size_t i = 0; i + 1 < data.size(); i += 2) top = std::max(top, std::abs(int32_t(int16_t(get16le(&data[i])))));
  return top;
}

class DemoSound : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    kept = config;
    for (int32_t *v : {&config.crowdvolume, &config.soundvolume, &config.musicvolume, &config.pbpvolume,
                       &config.rinkspeechvolume})
      *v = 100;
    for (const soundfile &f : soundfiles) {
      const std::string path = f.path;
      const size_t slash = path.find('/');
      tree().file(path.substr(0, slash), path.substr(slash + 1), demobytes(path));
    }
  }
  void TearDown() override {
    iSPCH_Reset();
    GsndTest::TearDown();
    config = kept;
  }
  // Plays what was started for ms milliseconds; the loudest sample heard.
  int32_t heard(uint32_t ms) {
    plat::headless::clearaudiocapture();
    for (uint32_t t = 0; t < ms; t += 10) {
      runms(10);
      GSNDservice();
    }
    return capturepeak();
  }
  configrecord kept{};
};

}  // namespace

TEST(DemoSoundFiles, EachLiesWhereItsRowOfTheFileTableLooks) {
  for (const soundfile &f : soundfiles) {
    SCOPED_TRACE(f.path);
    const gamefileentry &e = gamefiles[size_t(f.row)];
    ASSERT_LT(e.where, uint32_t(datafoldercount));  // a loose file of a data folder, not an archive's entry
    EXPECT_EQ(std::string(datafolders[size_t(e.where)].name) + "/" + e.name, f.path);
    EXPECT_FALSE(demobytes(f.path).empty());
  }
}

TEST(DemoSoundFiles, TheTunesJinglesClipsAndDittiesAreWholeLoudStreams) {
  for (const char *path : {"FEAUDIO/MENU5.ASF", "FEAUDIO/ZQLOGO.ASF", "FEAUDIO/ZQDODUDI.ASF"})
    expectloudstream(demobytes(path), 0, path);
  // The organ's index: 0, then the byte offsets of its seven tunes in the archive.
  const std::vector<uint8_t> &index = demobytes("REQUIRED/DITTIES.IDX");
  const std::vector<uint8_t> &ditties = demobytes("DITTIES/DITTIES.VIV");
  ASSERT_EQ(index.size(), 32u);
  EXPECT_EQ(get32le(index.data()), 0u);
  for (size_t k = 1; k < 8; k++) {
    const uint32_t at = get32le(index.data() + 4 * k);
    ASSERT_LT(at, ditties.size());
    expectloudstream(ditties, at, "tune " + std::to_string(k));
  }
  // Every phrase and team clip of the key index starts a stream in the
  // commentary's stream file.
  const std::vector<uint8_t> &keys = demobytes("REQUIRED/ZEP98E.IDX");
  const std::vector<uint8_t> &clips = demobytes("PBP/AUDPBPE.BIG");
  const std::span<const uint8_t> view(keys.data(), keys.size());
  ASSERT_GT(speechkeycount(view), 0);
  for (int32_t phrase = 0; phrase < 17; phrase++) {
    const speechkeyhit hit = speechkeyfind(view, 2, phrase);
    ASSERT_GT(hit.size, 0) << phrase;
    EXPECT_EQ(speechbankfits(hit.data, hit.size), 1);
    expectloudstream(clips, size_t(hit.position), "phrase " + std::to_string(phrase));
  }
  const speechkeyhit team = speechkeyfind(view, 4, 8);
  ASSERT_GT(team.size, 0);
  expectloudstream(clips, size_t(team.position), "team");
}

TEST(DemoSoundFiles, TheRuleFileHoldsRulesForGoalsAndWhistles) {
  const std::vector<uint8_t> &file = demobytes("REQUIRED/ZEP99.CPL");
  ASSERT_EQ(pbpfixrules({file.data(), file.size()}), 1);
  std::set<int32_t> found;
  for (int32_t t = 0; t < int32_t(pbprules.terms.size()); t++)
    if (pbprules.terms[size_t(t)].type <= 1) found.insert(pbprules.pool[size_t(pbprules.terms[size_t(t)].link) + 1]);
  pbpfreerules();
  for (int32_t event : {4, 131, 132, 7, 27, 28, 136, 36}) EXPECT_EQ(found.count(event), 1u) << event;
}

TEST_F(DemoSound, TheMatchsBanksAreHeardFromTheirSlots) {
  start();
  // The crowd's cheers play at the crowd's level, which the crowd's start sets.
  gsnd.crowdvol = 100;
  // The slots of PCFRONT, PCFXCORE, XCAUXIA2, XCAUXIA1 and PERIODHO, as a
  // match loads them, with the first and the last sound of each.
  struct slotsounds {
    int32_t slot, last;
  };
  for (const slotsounds s : {slotsounds{0, 18}, slotsounds{2, 53}, slotsounds{10, 15}, slotsounds{14, 15},
                             slotsounds{19, 0}}) {
    SCOPED_TRACE(s.slot);
    ASSERT_EQ(GSNDloadbank(s.slot, 0), 0);
    for (int32_t sound : {0, s.last}) {
      SCOPED_TRACE(sound);
      runms(20);
      plat::headless::clearaudiocapture();
      const int32_t voice = GSNDplay(s.slot, sound);
      ASSERT_GE(voice, 0);
      runms(150);
      EXPECT_GT(capturepeak(), 1000) << voice;
    }
  }
}

TEST_F(DemoSound, TheArenasCrowdMurmursFromItsArchive) {
  const std::vector<uint8_t> &archive = demobytes("REQUIRED/HCROWD3.BIG");
  EXPECT_FALSE(entryof(archive, "pccrowdd").empty());
  EXPECT_FALSE(entryof(archive, "pcccore.bnk").empty());
  start();
  ASSERT_EQ(GSNDcrowdinit(100, 256, 0, 3), 0);
  EXPECT_GT(heard(600), 500);
}

TEST_F(DemoSound, TheAnnouncersSamplesAreSaidAsOneSentence) {
  const std::vector<uint8_t> &file = demobytes("RINKSPCH/AUDRSPKE.BIG");
  // Every sample entry from 493 on: the team values, the players' numbers and
  // the numbers he calls.
  std::vector<void *> patches;
  for (int32_t entry = 493; entry < 533; entry++) {
    char name[16];
    snprintf(name, sizeof name, "R%03d.PAT", entry);
    const std::vector<uint8_t> patch = entryof(file, name);
    ASSERT_FALSE(patch.empty()) << name;
    patches.push_back(placebank(patch));
  }
  start();
  ASSERT_EQ(GSNDspeechinit(), 0);
  ASSERT_EQ(GSNDsaypatches(patches.data(), int32_t(patches.size())), 0);
  EXPECT_GT(heard(300), 1000);
}

namespace {
int32_t spoken = -1;
void speechout(int32_t, int32_t, int32_t, int32_t code) { spoken = code; }
int32_t nocondition(int32_t, int32_t, int32_t) { return 0; }
void nosaid(int32_t, int32_t, int32_t) {}
void *speechmemory(int32_t size, const char *name) { return reservememadr(name, size, 0); }
void speechfree(void *block) { purgememadr(block); }
}  // namespace

TEST_F(DemoSound, TheCommentatorSpeaksOnGoalsAndWhistles) {
  iSPCH_Reset();
  SPCH_Init(speechout, 1, SPCH_DataRate(22050, 16, 1));
  SPCH_InitBankMem(speechmemory, speechfree, 128);
  SPCH_InitRuleCallbacks(nocondition, nosaid);
  ASSERT_EQ(SPCH_AddRules(placespch(demobytes("REQUIRED/EVENTE.DAT"))), 1);
  // The phrases' banks, as the commentary start registers them from the index.
  const std::vector<uint8_t> &keys = demobytes("REQUIRED/ZEP98E.IDX");
  const std::span<const uint8_t> view(keys.data(), keys.size());
  for (int32_t phrase = 0; phrase < 17; phrase++) {
    const speechkeyhit hit = speechkeyfind(view, 2, phrase);
    ASSERT_GT(hit.size, 0);
    ASSERT_GE(SPCH_addbank(placespch({hit.data, hit.data + hit.size})), 0) << phrase;
  }
  // A goal signalled, a penalty, a stoppage, an offside call, a line-rule
  // whistle, a period's end, the game's end and a faceoff.
  for (int32_t event : {131, 7, 27, 28, 136, 36, 26, 21}) {
    SCOPED_TRACE(event);
    spoken = -1;
    int32_t words[spchparams] = {event};
    SPCH_AddEvent(words);
    ASSERT_EQ(SPCH_EventsPending(), 1);
    for (int32_t i = 0; i < 40 && spoken < 0; i++) {
      runms(10);
      SPCH_Update();
    }
    EXPECT_EQ(spoken, event);
  }
}

TEST(DemoMatchWords, EveryTextTheMatchShowsHasWordsInEveryLanguage) {
  std::vector<int32_t> ids = {
      // The pause menu, its camera, difficulty and quit lists, and its frame.
      376, 608, 433, 380, 834, 381, 74, 382, 379, 377, 826, 46, 385, 386, 434, 435, 436, 437, 438, 439, 440, 441,
      579, 537, 538, 539, 540, 387, 388, 389,
      // The status line and the score strip.
      532, 25, 26, 27, 28, 145, 146, 147, 132, 508, 832, 150, 188, 49, 395, 569, 304,
      // The statistics menu, the summaries and the team comparison.
      72, 751, 752, 447, 448, 753, 45, 341, 133, 129, 130, 131, 141, 754, 140, 455, 456, 457, 460, 461, 462, 463,
      464,
      // The goal and penalty stat lines.
      207, 208, 209, 210, 211, 212, 154, 723, 724, 726, 290, 291, 292, 293, 294,
      // The replay viewer: its label panel and its targets.
      369, 449, 589, 590, 591, 593, 720};
  // The camera kinds' names and the infractions of the penalty summary
  // (kinds 15 to 38).
  for (int32_t n = 707; n <= 719; n++) ids.push_back(n);
  for (int32_t n = 1; n <= 24; n++) ids.push_back(n);
  for (const int32_t id : ids)
    for (int32_t language = 0; language < wordlanguages; language++) {
      const std::string text = demotext(wordfile::match, language, id);
      EXPECT_FALSE(text.empty()) << id;
      EXPECT_NE(text, "[" + std::to_string(id) + "]") << "text " << id << " in " << wordlanguagesuffix[language];
    }
}

// ---- what the effects sound like -----------------------------------------------------

namespace {

// A sound's family: the band its spectrum centres in and how long it is heard.
struct soundlike {
  const char *what;
  double lowhz, highhz;   // spectrum centroid
  double shortest, longest;  // seconds louder than a tenth of its peak
};

struct effectcase {
  int32_t effect;  // a match effect of the core bank
  soundlike like;
};
const effectcase effectcases[] = {
    {40, {"the referee's whistle", 2500, 3600, 0.45, 0.8}},
    {15, {"the puck off the post", 1200, 2600, 0.4, 1.1}},
    {4, {"a pass off the stick", 500, 2000, 0.02, 0.3}},
    {6, {"a slap shot", 700, 2500, 0.05, 0.45}},
    {12, {"the puck off the boards", 80, 700, 0.05, 0.6}},
    {14, {"the puck hard off the glass", 600, 2500, 0.1, 0.7}},
    {30, {"a heavy check", 100, 700, 0.05, 0.45}},
    {24, {"a player into the boards", 100, 700, 0.05, 0.7}},
    {39, {"the glass breaking", 3000, 8000, 0.2, 1.1}},
    {33, {"the ice sprayed by a stop", 3500, 8000, 0.15, 0.8}},  // group 24, the skates' bank
};

struct reactioncase {
  int32_t slot, sound;
  soundlike like;
};
const reactioncase reactioncases[] = {
    {14, 12, {"the home goal's cheer", 500, 1800, 1.5, 2.5}},
    {14, 8, {"a first cheer", 500, 1800, 0.8, 1.3}},
    {14, 7, {"a boo", 250, 800, 1.2, 1.9}},
    {10, 0, {"a gasp", 250, 900, 0.5, 0.95}},
    {0, 0, {"a front-end press", 500, 2500, 0.005, 0.1}},
    {19, 0, {"the period horn", 500, 1500, 1.8, 2.3}},
};

void expectsoundslike(const wave &w, int32_t rate, const soundlike &like) {
  SCOPED_TRACE(like.what);
  ASSERT_FALSE(w.empty());
  const double centroid = wavecentroid(w, rate), length = loudseconds(w, rate);
  EXPECT_GE(centroid, like.lowhz);
  EXPECT_LE(centroid, like.highhz);
  EXPECT_GE(length, like.shortest);
  EXPECT_LE(length, like.longest);
}

}  // namespace

TEST_F(DemoSound, TheMatchsEffectsSoundLikeWhatTheyArePlayedFor) {
  start();
  gsnd.crowdvol = 100;
  ASSERT_EQ(GSNDloadbank(2, 0), 0);
  tree().file("REQUIRED", "HPCSKT.BNK", demobytes("REQUIRED/HPCSKT.BNK"));
  ASSERT_EQ(GSNDloadbank(24, 0), 0);
  const int32_t rate = sndplat.outputrate.load();
  for (const effectcase &c : effectcases) {
    SCOPED_TRACE(c.effect);
    runms(50);
    GSNDstopall();
    plat::headless::clearaudiocapture();
    ASSERT_GE(playsfx2d(c.effect), 0);
    runms(1500);
    expectsoundslike(capturewave(), rate, c.like);
  }
}

TEST_F(DemoSound, TheCrowdsReactionsAndTheHornsSoundLikeThemselves) {
  start();
  gsnd.crowdvol = 100;
  for (int32_t slot : {0, 10, 14, 19}) ASSERT_EQ(GSNDloadbank(slot, 0), 0) << slot;
  const int32_t rate = sndplat.outputrate.load();
  for (const reactioncase &c : reactioncases) {
    SCOPED_TRACE(c.slot);
    runms(50);
    GSNDstopall();
    plat::headless::clearaudiocapture();
    ASSERT_GE(GSNDplay(c.slot, c.sound), 0);
    runms(3000);
    expectsoundslike(capturewave(), rate, c.like);
  }
}

TEST_F(DemoSound, TheWhistleIsNoLouderThanTheCommentatorSpeaks) {
  // The whistle blows as play stops, and the commentator speaks then (on a
  // goal, the scorer's name).  His clips play at about a tenth of full
  // scale (RMS) in the match's mix; the whistle, a steady tone, at no more
  // than that, so that it neither buries his words nor clips the mix with
  // the crowd.
  start();
  gsnd.crowdvol = 100;
  ASSERT_EQ(GSNDloadbank(2, 0), 0);
  runms(50);
  GSNDstopall();
  plat::headless::clearaudiocapture();
  ASSERT_GE(playsfx2d(40), 0);
  runms(1000);
  const wave w = capturewave();
  const std::vector<float> tenths = waverms(w, sndplat.outputrate.load() / 10);
  ASSERT_FALSE(tenths.empty());
  EXPECT_LE(*std::max_element(tenths.begin(), tenths.end()), 0.12f);
}

TEST(DemoSoundFiles, TheFrontEndsTuneLoopsWithoutASeamForLongerThanItsRequeue) {
  // The front end queues MENU5 again every 30 seconds, so one pass lasts
  // longer than that; each tune's end runs into its start as smoothly as
  // its samples run into each other.
  for (const char *path : {"FEAUDIO/MENU5.ASF", "FEAUDIO/MENU1.ASF", "FEAUDIO/MENU3.ASF"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> &b = demobytes(path);
    wave w;
    for (size_t at = 0; at + 8 <= b.size();) {
      const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
      const uint32_t length = get32le(b.data() + at + 4);
      ASSERT_GE(length, 8u);
      if (id == "SCDl") {
        const wave part = frompcm16({b.data() + at + 12, size_t(get32le(b.data() + at + 8)) * 2});
        w.insert(w.end(), part.begin(), part.end());
      }
      at += length;
    }
    if (std::string(path) == "FEAUDIO/MENU5.ASF") {
      EXPECT_GT(double(w.size()) / synthrate, 31.0);
    }
    ASSERT_GT(w.size(), 1000u);
    double steps = 0;
    for (size_t i = 1; i < w.size(); i++) steps += double(w[i] - w[i - 1]) * (w[i] - w[i - 1]);
    const double typical = std::sqrt(steps / double(w.size() - 1));
    EXPECT_LT(std::fabs(w.front() - w.back()), 4.0 * typical);
    // The loudness goes on across the join: the last bar (two seconds) as
    // loud as the first, give or take.
    const std::vector<float> bars = waverms(w, 2 * synthrate);
    ASSERT_GE(bars.size(), 2u);
    EXPECT_GT(bars.front(), 0.6f * bars.back());
    EXPECT_GT(bars.back(), 0.6f * bars.front());
  }
}

TEST(DemoSoundFiles, TheOrgansTunesAreMelodiesAndTheGoalHornIsLong) {
  const dittiesfiles d = demoditties();
  EXPECT_EQ(d.idx, demobytes("REQUIRED/DITTIES.IDX"));
  EXPECT_EQ(d.viv, demobytes("DITTIES/DITTIES.VIV"));
  for (size_t k = 1; k < 8; k++) {
    SCOPED_TRACE(k);
    const size_t at = get32le(d.idx.data() + 4 * k);
    streamread s;
    ASSERT_TRUE(readstream(d.viv, at, s));
    const double seconds = double(s.frames) / 22050;
    if (k < 7) {
      EXPECT_GT(seconds, 2.0);
      EXPECT_LT(seconds, 8.0);
    } else {
      EXPECT_GT(seconds, 2.5);  // the horn
    }
  }
}

// ---- the synthesis voices ----------------------------------------------------------------

TEST(DemoSynth, EveryKindIsSteadyForItsSeedAndEndsQuietly) {
  for (int32_t k = 0; k <= int32_t(demofx::thunk); k++) {
    SCOPED_TRACE(k);
    const auto fx = demofx(k);
    const wave a = demofxwave(fx, 7), b = demofxwave(fx, 7), c = demofxwave(fx, 8);
    EXPECT_EQ(a, b);
    // Another seed draws another sound, but for the plain tones.
    const bool tone = fx == demofx::tick || fx == demofx::siren || fx == demofx::drum || fx == demofx::hover ||
                      fx == demofx::confirm || fx == demofx::cancel;
    if (!tone) {
      EXPECT_NE(a, c);
    }
    ASSERT_GT(a.size(), 100u);
    const float peak = wavepeak(a);
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    // No click at the end: the last samples have faded.
    EXPECT_LT(std::fabs(a.back()), 0.02f * std::max(peak, 1.0f));
  }
}

TEST(DemoSynth, FiltersKeepTheirBandsAndTheCentroidFindsATone) {
  wave tone(4096);
  for (size_t i = 0; i < tone.size(); i++) tone[i] = sine(440.0 * double(i) / synthrate);
  EXPECT_NEAR(wavecentroid(tone), 440.0, 25.0);
  struct bandcase {
    filterkind kind;
    double hz, lowhz, highhz;
  };
  for (const bandcase c : {bandcase{filterkind::bandpass, 1000, 800, 1300}, bandcase{filterkind::lowpass, 500, 0, 900},
                           bandcase{filterkind::highpass, 5000, 5500, 11025}}) {
    SCOPED_TRACE(c.hz);
    noisegen n(3);
    wave w(static_cast<size_t>(synthrate));
    for (float &x : w) x = n.white();
    filterwave(w, makefilter(c.kind, c.hz, c.kind == filterkind::bandpass ? 4.0 : 0.707));
    const double centroid = wavecentroid(w);
    EXPECT_GE(centroid, c.lowhz);
    EXPECT_LE(centroid, c.highhz);
  }
}

namespace {
// The strength of a frequency in a wave (Goertzel), per sample.
double strength(const wave &w, double hz) {
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / synthrate);
  double s1 = 0, s2 = 0;
  for (const float x : w) {
    const double s0 = x + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(w.size());
}
}  // namespace

TEST(DemoSynth, TheOrganSpeaksTheFootagesOfItsDrawbars) {
  // 8' and 4' alone: the note and its octave; with 16' the octave below too.
  wave plain, deep;
  organnote(plain, 0, 1.0, 440, drawbars{0, 0, 8, 8, 0, 0, 0, 0, 0}, 0.5);
  organnote(deep, 0, 1.0, 440, drawbars{8, 0, 8, 8, 0, 0, 0, 0, 0}, 0.5);
  EXPECT_GT(strength(plain, 440), 0.05);
  EXPECT_GT(strength(plain, 880), 0.05);
  EXPECT_LT(strength(plain, 220), 0.1 * strength(plain, 440));
  EXPECT_LT(strength(plain, 1320), 0.1 * strength(plain, 440));
  EXPECT_GT(strength(deep, 220), 0.05);
  // It stops: its release has faded by the wave's end.
  ASSERT_GT(plain.size(), size_t(synthframes(1.0)));
  EXPECT_LT(wavepeak(std::span<const float>(plain).last(size_t(synthframes(0.001)))), 0.01f);
}

TEST(DemoSynth, LoopsJoinWithoutASeam) {
  // Noise drawn longer than the loop: its end faded over its start.
  const int32_t frames = synthframes(2.0);
  wave w = babble(2.5, 1.0, 0.5, 9);
  const float unjoined = std::fabs(w[size_t(frames) - 1] - w[0]);
  wrapseam(w, frames, synthframes(0.4));
  ASSERT_EQ(w.size(), size_t(frames));
  double steps = 0;
  for (size_t i = 1; i < w.size(); i++) steps += double(w[i] - w[i - 1]) * (w[i] - w[i - 1]);
  const double typical = std::sqrt(steps / double(w.size() - 1));
  EXPECT_LT(std::fabs(w.back() - w.front()), 4.0 * typical) << "unjoined " << unjoined;
  // A rendered piece whose last note rings past the loop: the tail is heard
  // at the start, as the next pass would play it.
  wave piece;
  organnote(piece, 1.8, 0.5, 330, drawbars{0, 0, 8, 0, 0, 0, 0, 0, 0}, 0.5);
  const float ringing = piece[size_t(frames) + 100];
  wraptail(piece, frames);
  ASSERT_EQ(piece.size(), size_t(frames));
  EXPECT_FLOAT_EQ(piece[100], ringing);
}
