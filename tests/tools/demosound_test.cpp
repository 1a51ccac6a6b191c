// The demo installation's sounds and the match's words: every file a match
// and the front end play lies where the game file table looks for it, reads
// through the game's and the audio library's own readers and is heard, not
// silence; the commentator speaks on goals and whistles; and every text the
// match's panels, pause menu, pages and replay viewer show has words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "bytes.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demotree.h"
#include "demowords.h"
#include "events/gsnd.h"
#include "events/gsndcrowd.h"
#include "events/gsndsfx.h"
#include "events/gsndspeech.h"
#include "events/pbprules.h"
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
