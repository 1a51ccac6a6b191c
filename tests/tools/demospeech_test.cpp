// The demo's voices: the WAV reader, the resampler, the silence trim and the
// voice check on samples of our own; the clips' encodings read back; the
// lines of the tree's speech files; and, with espeak-ng, a line spoken
// without a shell, the same every time, in a temporary folder that goes
// away, and a few clips through the whole road to the speech player.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bankwriter.h"
#include "bytes.h"
#include "cdstream.h"
#include "data/gamefile.h"
#include "data/config.h"
#include "democommentary.h"
#include "demodb.h"
#include "demospeech.h"
#include "demotree.h"
#include "demovoice.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/rinkspeech.h"
#include "engine/gamedata.h"
#include "events/speechbank.h"
#include "filefixture.h"
#include "gsndfixture.h"
#include "installtree.h"
#include "locatbig.h"
#include "mem.h"
#include "plat/audio.h"
#include "sndlib.h"
#include "sndspch.h"
#include "spchwriter.h"
#include "speechwriter.h"
#include "sndrecorder.h"
#include "systask.h"
#include "timer.h"
#include "threads.h"

namespace {

// ---- samples and files of our own -------------------------------------------------------------

// A sine of hz at rate, seconds long, of the given peak.
std::vector<int16_t> sine(double hz, int32_t rate, double seconds, double peak = 12000) {
  std::vector<int16_t> s(size_t(std::lround(seconds * rate)));
  for (size_t i = 0; i < s.size(); i++) s[i] = int16_t(std::lround(peak * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
  return s;
}
std::vector<int16_t> silence(int32_t rate, double seconds) { return std::vector<int16_t>(size_t(std::lround(seconds * rate))); }
std::vector<int16_t> joined(std::initializer_list<std::vector<int16_t>> parts) {
  std::vector<int16_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Noise of a steady level, from a fixed draw.
std::vector<int16_t> noise(int32_t rate, double seconds, int32_t level) {
  std::vector<int16_t> s(size_t(std::lround(seconds * rate)));
  uint32_t x = 12345;
  for (int16_t &v : s) {
    x = x * 1664525u + 1013904223u;
    v = int16_t(int32_t(x >> 16) % (2 * level + 1) - level);
  }
  return s;
}

double rms(std::span<const int16_t> s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// The pitch of a tone by its rising zero crossings.
double pitchof(const std::vector<int16_t> &s, int32_t rate) {
  int32_t crossings = 0;
  for (size_t i = 1; i < s.size(); i++)
    if (s[i - 1] < 0 && s[i] >= 0) crossings++;
  return double(crossings) * rate / double(s.size());
}

// A WAV file, field by field.
struct wavdesc {
  const char *riff = "RIFF";
  const char *wave = "WAVE";
  uint16_t tag = 1, channels = 1, bits = 16;
  uint32_t rate = 22050;
  std::vector<int16_t> samples;  // interleaved
  bool datafirst = false;        // the samples before their format
  bool extrachunk = false;       // an odd-length chunk before the format
  bool openlength = false;       // the data length left at its largest
  size_t cut = 0;                // bytes cut from the end
  uint32_t fmtlength = 16;
};
std::vector<uint8_t> wavfile(const wavdesc &d) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; i++) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto id = [&](const char *s) { out.insert(out.end(), s, s + 4); };
  id(d.riff);
  put(0, 4);
  id(d.wave);
  auto fmt = [&] {
    id("fmt ");
    put(d.fmtlength, 4);
    put(d.tag, 2);
    put(d.channels, 2);
    put(d.rate, 4);
    put(d.rate * d.channels * d.bits / 8, 4);
    put(uint32_t(d.channels * d.bits / 8), 2);
    put(d.bits, 2);
    for (uint32_t i = 16; i < d.fmtlength; i++) out.push_back(0);
  };
  auto data = [&] {
    id("data");
    put(d.openlength ? 0xFFFFFFFFu : uint32_t(d.samples.size() * 2), 4);
    for (int16_t v : d.samples) put(uint16_t(v), 2);
  };
  if (d.extrachunk) {
    id("LIST");
    put(3, 4);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // and its pad byte
  }
  if (d.datafirst) {
    data();
    fmt();
  } else {
    fmt();
    data();
  }
  put32le(out.data() + 4, uint32_t(out.size() - 8));
  out.resize(out.size() - std::min(d.cut, out.size()));
  return out;
}

}  // namespace

TEST(DemoVoiceWav, ReadsSixteenBitFilesAndRefusesTheRest) {
  const std::vector<int16_t> ramp = {0, 100, -100, 32767, -32768, 7};
  struct row {
    const char *what;
    wavdesc d;
    bool read;
    std::vector<int16_t> samples;  // when read
    int32_t rate;
  };
  wavdesc mono;
  mono.samples = ramp;
  wavdesc stereo = mono;
  stereo.channels = 2;
  stereo.samples = {1000, 3000, -200, -400, 5, 6};
  stereo.rate = 44100;
  wavdesc open = mono;
  open.openlength = true;
  wavdesc extra = mono;
  extra.extrachunk = true;
  extra.fmtlength = 18;
  wavdesc odd = mono;
  odd.cut = 1;  // the last sample half there
  wavdesc notriff = mono;
  notriff.riff = "RIFX";
  wavdesc notwave = mono;
  notwave.wave = "AVI ";
  wavdesc eight = mono;
  eight.bits = 8;
  wavdesc floats = mono;
  floats.tag = 3;
  wavdesc three = mono;
  three.channels = 3;
  wavdesc slow = mono;
  slow.rate = 10;
  wavdesc first = mono;
  first.datafirst = true;
  wavdesc shortfmt = mono;
  shortfmt.fmtlength = 12;
  wavdesc nodata = mono;
  nodata.cut = 8 + 12;  // the data chunk's header and samples gone
  const row rows[] = {
      {"mono", mono, true, ramp, 22050},
      {"stereo, mixed to mono", stereo, true, {2000, -300, 5}, 44100},
      {"a data length left open runs to the file's end", open, true, ramp, 22050},
      {"a chunk of odd length, and a longer format", extra, true, ramp, 22050},
      {"a sample cut in half is left out", odd, true, {0, 100, -100, 32767, -32768}, 22050},
      {"not RIFF", notriff, false, {}, 0},
      {"not WAVE", notwave, false, {}, 0},
      {"8-bit", eight, false, {}, 0},
      {"floating point", floats, false, {}, 0},
      {"three channels", three, false, {}, 0},
      {"a rate of 10", slow, false, {}, 0},
      {"the samples before their format", first, false, {}, 0},
      {"a format cut short", shortfmt, false, {}, 0},
      {"no samples", nodata, false, {}, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<uint8_t> bytes = wavfile(r.d);
    demopcm got;
    got.rate = 99;
    std::string why;
    ASSERT_EQ(readwav(bytes, got, why), r.read) << why;
    if (r.read) {
      EXPECT_EQ(got.samples, r.samples);
      EXPECT_EQ(got.rate, r.rate);
    } else {
      EXPECT_FALSE(why.empty());
      EXPECT_TRUE(got.samples.empty());
    }
  }
  // Every prefix of a good file reads or is refused, never read past.
  const std::vector<uint8_t> whole = wavfile(mono);
  for (size_t n = 0; n < whole.size(); n++) {
    demopcm got;
    std::string why;
    const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(n));
    if (readwav(part, got, why)) {
      EXPECT_LE(got.samples.size(), ramp.size());
    }
  }
}

TEST(DemoVoiceResample, KeepsPitchLoudnessAndLengthAndCutsWhatTheNewRateCannotHold) {
  struct row {
    int32_t from, to;
    double hz;
    bool kept;  // the tone passes (else it lies above the new rate's half)
  };
  const row rows[] = {
      {22050, 22050, 440, true},  {44100, 22050, 440, true},   {16000, 22050, 440, true},
      {11025, 22050, 1000, true}, {48000, 22050, 3000, true},  {44100, 22050, 15000, false},
      {48000, 22050, 12000, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " to " << r.to << ", " << r.hz << " Hz");
    const std::vector<int16_t> in = sine(r.hz, r.from, 0.5);
    const std::vector<int16_t> out = resample(in, r.from, r.to);
    EXPECT_NEAR(double(out.size()), double(in.size()) * r.to / r.from, 1.0);
    if (r.from == r.to) {
      EXPECT_EQ(out, in);
    }
    // Away from the ends, where the filter is cut.
    const size_t edge = size_t(r.to / 50);
    ASSERT_GT(out.size(), 2 * edge);
    const std::vector<int16_t> middle(out.begin() + long(edge), out.end() - long(edge));
    if (r.kept) {
      EXPECT_NEAR(pitchof(middle, r.to), r.hz, r.hz * 0.02);
      EXPECT_NEAR(rms(middle), rms(in), rms(in) * 0.05);
    } else {
      EXPECT_LT(rms(middle), rms(in) * 0.05);
    }
  }
  EXPECT_TRUE(resample({}, 44100, 22050).empty());
}

TEST(DemoVoiceCheck, CountsVoiceAboveTheNoiseFloor) {
  constexpr int32_t rate = 22050;
  struct row {
    const char *what;
    std::vector<int16_t> samples;
    double low, high;  // seconds of voice
  };
  const row rows[] = {
      {"silence", silence(rate, 1), 0, 0},
      {"nothing", {}, 0, 0},
      {"a quiet hiss below the floor", noise(rate, 1, 150), 0, 0},
      {"steady loud noise is no voice", noise(rate, 1, 8000), 0, 0.02},
      {"a tenth of a second of tone", joined({silence(rate, 0.2), sine(300, rate, 0.1), silence(rate, 0.2)}), 0.08, 0.11},
      {"half a second of tone", joined({silence(rate, 0.1), sine(300, rate, 0.5), silence(rate, 0.1)}), 0.48, 0.51},
      {"a tone over a quiet floor of noise",
       joined({noise(rate, 0.2, 200), sine(300, rate, 0.4, 8000), noise(rate, 0.2, 200)}), 0.37, 0.42},
      {"a tone and no silence at all", sine(300, rate, 0.4), 0, 0.02},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const double s = voicedseconds(r.samples, rate);
    EXPECT_GE(s, r.low);
    EXPECT_LE(s, r.high);
    if (r.high < minvoiceseconds) {
      try {
        checkvoice("CLIP/NAMED.PAT", r.samples, rate);
        ADD_FAILURE() << "no voice, and no complaint";
      } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("CLIP/NAMED.PAT"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(checkvoice("CLIP/NAMED.PAT", r.samples, rate));
    }
  }
}

TEST(DemoVoiceTrim, CutsTheSilencesAroundTheVoiceKeepingAMargin) {
  constexpr int32_t rate = 22050;
  const std::vector<int16_t> tone = sine(300, rate, 0.3);
  const std::vector<int16_t> trimmed = trimsilence(joined({silence(rate, 0.5), tone, silence(rate, 0.7)}), rate);
  // 40 ms a side at most, and the whole tone.
  EXPECT_LE(trimmed.size(), tone.size() + size_t(2 * rate / 25));
  EXPECT_GE(trimmed.size(), tone.size() - 2);
  EXPECT_NEAR(voicedseconds(trimmed, rate), 0.3, 0.02);
  // Nothing louder than the quiet level is voice; at the very start there is no margin to keep.
  EXPECT_TRUE(trimsilence(noise(rate, 1, 150), rate).empty());
  EXPECT_TRUE(trimsilence({}, rate).empty());
  EXPECT_EQ(trimsilence(tone, rate).size(), tone.size());
}

TEST(DemoVoiceClips, StreamsAndPatchesDecodeToTheirSamples) {
  for (const size_t frames : {size_t(1), size_t(1470), size_t(1471), size_t(5000)}) {
    SCOPED_TRACE(frames);
    std::vector<int16_t> s = sine(500, demospeechrate, double(frames) / demospeechrate);
    s.resize(frames, 1);
    // A stream behind another one in a file.
    std::vector<uint8_t> file = speechstreamclip(sine(200, demospeechrate, 0.05));
    const size_t at = file.size();
    const std::vector<uint8_t> clip = speechstreamclip(s);
    file.insert(file.end(), clip.begin(), clip.end());
    EXPECT_EQ(decodespeechstream(file, at), s);
    EXPECT_EQ(decodespeechpatch(speechpatchfile(s)), s);
  }
  // What is no whole clip decodes to nothing.
  const std::vector<int16_t> s = sine(500, demospeechrate, 0.2);
  const std::vector<uint8_t> clip = speechstreamclip(s);
  const std::vector<uint8_t> patch = speechpatchfile(s);
  struct row {
    const char *what;
    std::vector<uint8_t> bytes;
    size_t at;
  };
  std::vector<uint8_t> noend(clip.begin(), clip.end() - 8);
  std::vector<uint8_t> eightbit = clip;
  std::vector<uint8_t> longchunk = clip;
  put32le(longchunk.data() + 4, uint32_t(clip.size() + 1));
  std::vector<uint8_t> badpatch = patch;
  badpatch[1] = 'x';
  const row streams[] = {
      {"the end chunk missing", noend, 0},
      {"a start in the middle", clip, 4},
      {"a start past the end", clip, clip.size() + 10},
      {"a chunk longer than the file", longchunk, 0},
      {"nothing", {}, 0},
  };
  for (const row &r : streams) {
    SCOPED_TRACE(r.what);
    EXPECT_TRUE(decodespeechstream(r.bytes, r.at).empty());
  }
  EXPECT_TRUE(decodespeechpatch(badpatch).empty());
  EXPECT_TRUE(decodespeechpatch(std::vector<uint8_t>(patch.begin(), patch.begin() + long(patch.size() / 2))).empty());
  EXPECT_TRUE(decodespeechpatch({}).empty());
}

TEST(DemoVoiceProgram, EachLineIsOneArgumentAfterTheOptions) {
  const voiceengine engine;
  for (const std::string line : {"plain words", "-v en-gb -w /tmp/elsewhere.wav", "$(touch x); `rm -rf y` | z"}) {
    SCOPED_TRACE(line);
    const std::vector<std::string> args = espeakarguments(engine, {line, announcervoice}, "/tmp/out.wav");
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args.front(), "espeak-ng");
    EXPECT_EQ(args.back(), line);
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(std::count(args.begin(), args.end(), "-w"), 1);
    const auto w = std::find(args.begin(), args.end(), "-w");
    EXPECT_EQ(*(w + 1), "/tmp/out.wav");
    EXPECT_EQ(*(std::find(args.begin(), args.end(), "-v") + 1), announcervoice.name);
  }
}

// ---- the lines of the tree ---------------------------------------------------------------------

TEST(DemoSpeechLines, EveryIntroductionPhraseHasALineNamingItsClub) {
  std::set<std::string> lines;
  for (const std::string &name : allintrophrasenames()) {
    SCOPED_TRACE(name);
    const std::string line = demointroline(name);
    EXPECT_FALSE(line.empty());
    lines.insert(line);
  }
  struct row {
    const char *name;
    std::string says;
  };
  const row rows[] = {
      {"TAT08.PAT", demoteamname(8)},
      {"THT26.PAT", demoteamname(26)},
      {"TIT08" "1.PAT", demovenue(8)},
      {"TIT26" "3.PAT", demoteamnickname(26)},
      {"TICUP3.PAT", "game 3"},
      {"TICUP10.PAT", "game 10"},
      {"TIGAME.PAT", "exhibition"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(demointroline(r.name).find(r.says), std::string::npos) << demointroline(r.name);
  }
  EXPECT_THROW(demointroline("NOSUCH.PAT"), std::invalid_argument);
  EXPECT_THROW(demointroline("TIT089.PAT"), std::invalid_argument);
  // The clubs' introductions differ from one another.
  EXPECT_GT(lines.size(), size_t(3 * demoteams));
}

TEST(DemoSpeechLines, NumbersReadAsWords) {
  const std::map<int32_t, std::string> rows = {{0, "zero"},      {7, "seven"},         {13, "thirteen"}, {20, "twenty"},
                                              {21, "twenty-one"}, {99, "ninety-nine"}, {100, "one hundred"}};
  for (const auto &[n, words] : rows) EXPECT_EQ(numberwords(n), words) << n;
  EXPECT_THROW(numberwords(101), std::out_of_range);
  EXPECT_THROW(numberwords(-1), std::out_of_range);
}

TEST(DemoSpeechLines, EverySurnameHasOneCodeOfItsOwnAndEveryPlayerCarriesIt) {
  for (const uint32_t seed : {1u, 7u}) {
    SCOPED_TRACE(seed);
    const std::vector<demosurname> names = demosurnames(seed);
    std::map<std::string, uint32_t> code;
    std::set<uint32_t> codes;
    for (const demosurname &n : names) {
      EXPECT_TRUE(code.emplace(n.name, n.code).second) << n.name;
      EXPECT_TRUE(codes.insert(n.code).second) << n.code;
      EXPECT_GT(n.code, 0u);
      EXPECT_LT(n.code, 4095u);
      EXPECT_NE(n.code, 255u);
    }
    // Some codes on each side of 800, the line between the name kinds 1 and 3.
    EXPECT_GT(std::count_if(codes.begin(), codes.end(), [](uint32_t c) { return c <= 800; }), 0);
    EXPECT_GT(std::count_if(codes.begin(), codes.end(), [](uint32_t c) { return c > 800; }), 0);
    // Each player's record carries his surname's code, so players who share
    // a surname share it.
    const stockdb db = demodatabase(seed);
    std::map<uint32_t, int32_t> bearers;
    for (int32_t id = 0; id < db.stockcount; id++) {
      const recordbytes p = db.record(1, uint32_t(id));
      const std::string last(reinterpret_cast<const char *>(p.data() + 24), strnlen(reinterpret_cast<const char *>(p.data() + 24), 16));
      ASSERT_EQ(code.count(last), 1u) << last;
      EXPECT_EQ((get32le(p.data()) >> 12) & 0xFFF, code.at(last)) << id << " " << last;
      bearers[code.at(last)]++;
    }
    EXPECT_GT(std::count_if(bearers.begin(), bearers.end(), [](const auto &b) { return b.second > 1; }), 0);
  }
  EXPECT_NE(demosurnames(1)[0].code, demosurnames(7)[0].code);
}

// ---- spoken by espeak-ng ---------------------------------------------------------------------

namespace {

// A fresh folder under the test program's temporary folder.
std::string freshvoicefolder(const std::string &name) {
  static int serial = 0;
  std::string path = testtempfolder() + "/voice-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  return path;
}

std::vector<std::string> entriesof(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// TMPDIR pointed at a folder for the test, and put back after.
struct heldtmpdir {
  std::string kept;
  bool had;
  explicit heldtmpdir(const std::string &folder) {
    const char *v = getenv("TMPDIR");
    had = v != nullptr;
    if (had) kept = v;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~heldtmpdir() {
    if (had)
      setenv("TMPDIR", kept.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  heldtmpdir(const heldtmpdir &) = delete;
  heldtmpdir &operator=(const heldtmpdir &) = delete;
};

}  // namespace

extern char **environ;

namespace {

// espeak-ng's phonemes for a line in a voice (its -x output), run without a
// shell; empty when it cannot be run.
std::string phonemesof(const std::string &line, const demovoice &voice) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"espeak-ng", "-q", "-x", "-v", voice.name, "--", line};
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  std::string out;
  char buffer[256];
  ssize_t n = 0;
  while (failed == 0 && (n = read(pipefd[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(pipefd[0]);
  if (failed != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// Phonemes as a listener tells them apart: without spaces and line ends,
// an n said as ng before k or g, and the r espeak-ng links after a vowel
// ending in a schwa, taken as the plain sounds.
std::string heardphonemes(std::string p) {
  std::string out;
  for (size_t i = 0; i < p.size(); i++) {
    const char c = p[i];
    if (c == ' ' || c == '\n' || c == '\r') continue;
    if (c == 'r' && !out.empty() && out.back() == '@') continue;
    out.push_back(c == 'N' ? 'n' : c);
  }
  return out;
}

}  // namespace

TEST(DemoVoiceSpoken, EverySurnameIsSaidAsItsSyllablesReadStressedOnTheFirst) {
  // Each surname's line is its sounds in the voice's notation, and the
  // voice takes every sound of it as written: a mnemonic it does not know
  // would be dropped or read as letters.  Spoken alone, each name lasts as
  // a two-syllable name does.
  const std::vector<demosurname> names = demosurnames(1);
  // Each voice reads them all at once, a clause a name, a line of
  // phonemes a clause.
  std::string all;
  for (const demosurname &n : names) all += n.spoken + ". ";
  std::map<std::string, std::vector<std::string>> read;
  for (const demovoice &voice : {commentatorvoice, announcervoice}) {
    std::istringstream out(phonemesof(all, voice));
    for (std::string line; std::getline(out, line);)
      if (!line.empty()) read[voice.name].push_back(line);
    ASSERT_EQ(read[voice.name].size(), names.size()) << voice.name;
  }
  std::vector<spokenline> lines;
  for (const demosurname &n : names) {
    SCOPED_TRACE(n.name);
    ASSERT_GE(n.spoken.size(), 6u);
    ASSERT_EQ(n.spoken.substr(0, 2), "[[");
    ASSERT_EQ(n.spoken.substr(n.spoken.size() - 2), "]]");
    const std::string sounds = n.spoken.substr(2, n.spoken.size() - 4);
    // One stress, in the first syllable: before the first vowel sound.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), '\''), 1);
    const size_t vowel = sounds.find_first_of("aeiouAEIOUV03@");
    EXPECT_LT(sounds.find('\''), vowel);
    for (const demovoice &voice : {commentatorvoice, announcervoice})
      EXPECT_EQ(heardphonemes(read[voice.name][lines.size()]), heardphonemes(sounds)) << voice.name;
    lines.push_back({n.spoken, commentatorvoice});
  }
  const std::vector<demopcm> spoken = speaklines(lines);
  ASSERT_EQ(spoken.size(), names.size());
  double shortest = 10, longest = 0;
  for (size_t i = 0; i < names.size(); i++) {
    const double voiced = voicedseconds(trimsilence(spoken[i].samples, spoken[i].rate), spoken[i].rate);
    EXPECT_GT(voiced, 0.3) << names[i].name;
    EXPECT_LT(voiced, 1.0) << names[i].name;
    shortest = std::min(shortest, voiced);
    longest = std::max(longest, voiced);
  }
  std::printf("the surnames spoken alone: %.2f s to %.2f s of voice\n", shortest, longest);
  // The voice's own reading of two of the names, which the notation
  // replaces: "Ostholm" with the sound of "th", "Marins" stressed on its
  // second syllable.
  EXPECT_NE(heardphonemes(phonemesof("Ostholm", commentatorvoice)), heardphonemes("'0sthoUm"));
  EXPECT_NE(heardphonemes(phonemesof("Marins", commentatorvoice)), heardphonemes("m'A@Inz"));
}

TEST(DemoVoiceSpoken, ShellWordsAreSpokenNeverRunAndTheTemporaryFolderGoes) {
  const std::string folder = freshvoicefolder("shell");
  const std::string mark = folder + "/ran";
  const std::vector<spokenline> lines = {
      {"$(touch " + mark + ")", commentatorvoice},
      {"; touch " + mark, commentatorvoice},
      {"`touch " + mark + "`", announcervoice},
      {"-w " + mark, commentatorvoice},
      {"a | touch " + mark + " && echo", commentatorvoice},
  };
  std::vector<demopcm> spoken;
  {
    const heldtmpdir held(folder);
    spoken = speaklines(lines);
  }
  ASSERT_EQ(spoken.size(), lines.size());
  for (size_t i = 0; i < lines.size(); i++) {
    SCOPED_TRACE(lines[i].text);
    EXPECT_GT(spoken[i].rate, 0);
    EXPECT_GT(voicedseconds(spoken[i].samples, spoken[i].rate), minvoiceseconds);
  }
  // Nothing ran the words, and the voice's folder is gone with its files.
  EXPECT_EQ(entriesof(folder), std::vector<std::string>{});
}

TEST(DemoVoiceSpoken, ALineGivesTheSameSamplesEveryTimeAndEachVoiceItsOwn) {
  const std::vector<spokenline> lines = {{"Holmberg scores!", commentatorvoice},
                                         {"Holmberg scores!", announcervoice},
                                         {"Holmberg scores!", commentatorvoice}};
  voiceengine one;
  one.jobs = 1;
  const std::vector<demopcm> a = speaklines(lines), b = speaklines(lines, one);
  ASSERT_EQ(a.size(), 3u);
  for (size_t i = 0; i < 3; i++) EXPECT_EQ(a[i].samples, b[i].samples) << i;
  EXPECT_EQ(a[0].samples, a[2].samples);
  EXPECT_NE(a[0].samples, a[1].samples);
  // The version the tree names, e.g. "1.51".
  const std::string version = espeakversion();
  ASSERT_FALSE(version.empty());
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version[0]))) << version;
  EXPECT_NE(demoversion(demovoices::spoken).find(std::string("espeak-ng ") + version), std::string::npos);
  EXPECT_EQ(demoversion(demovoices::tones).find("espeak"), std::string::npos);
}

TEST(DemoVoiceSpoken, AMissingOrFailingProgramIsNamed) {
  const std::string folder = freshvoicefolder("missing");
  const heldtmpdir held(folder);
  struct row {
    const char *what;
    const char *program;
    const char *named;  // in the message
  };
  const row rows[] = {
      {"no such program", "/nonexistent/espeak-ng", "install the package espeak-ng"},
      {"a program that fails", "false", "could not speak \"Brenmoor\""},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    voiceengine engine;
    engine.program = r.program;
    try {
      speaklines({{"Brenmoor", commentatorvoice}}, engine);
      ADD_FAILURE() << "spoken";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(r.named), std::string::npos) << e.what();
    }
    EXPECT_THROW(espeakversion(engine), std::runtime_error);
  }
  // Without the program on the path, the spoken tree is refused before
  // anything is drawn, naming the package (the tool then exits 1).
  const char *path = getenv("PATH");
  const std::string keptpath = path != nullptr ? path : "";
  setenv("PATH", folder.c_str(), 1);
  std::string message;
  try {
    builddemotree(1, demovoices::spoken);
  } catch (const std::runtime_error &e) {
    message = e.what();
  }
  setenv("PATH", keptpath.c_str(), 1);
  EXPECT_NE(message.find("install the package espeak-ng"), std::string::npos) << message;
  EXPECT_EQ(entriesof(folder), std::vector<std::string>{});
}

namespace {

// The mono mix of the headless device's capture (16-bit stereo).
std::vector<int16_t> capturedmono() {
  const std::vector<uint8_t> data = plat::headless::getaudiocapture().data;
  std::vector<int16_t> mono(data.size() / 4);
  for (size_t i = 0; i < mono.size(); i++)
    mono[i] = int16_t((int32_t(int16_t(get16le(&data[4 * i]))) + int16_t(get16le(&data[4 * i + 2]))) / 2);
  return mono;
}

cdstream *handstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags) {
  return initstreammanual(buffersize, readsize, memoryflags);
}

class DemoSpeechRoad : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    kept = config;
    for (int32_t *v : {&config.soundvolume, &config.musicvolume, &config.pbpvolume, &config.rinkspeechvolume}) *v = 100;
  }
  void TearDown() override {
    GSNDclose();
    GsndTest::TearDown();
    config = kept;
  }
  // Plays for ms milliseconds, the stream's reader run by hand.
  std::vector<int16_t> heard(uint32_t ms) {
    plat::headless::clearaudiocapture();
    for (uint32_t t = 0; t < ms; t += 10) {
      if (mainstream() != nullptr) runstreamreader(mainstream());
      runms(10);
      systemtask(0);
    }
    return capturedmono();
  }
  configrecord kept{};
};

}  // namespace

TEST_F(DemoSpeechRoad, SpokenClipsAreHeardThroughTheSpeechChannelAndTheCommentaryStream) {
  // A commentator's line, a club and the announcer's number, spoken,
  // resampled (to twice the voice's own rate, so that the resampler is on
  // the road) and trimmed as the tree's are.
  constexpr int32_t cliprate = 44100;
  demovoicebook book(true, {}, cliprate);
  const std::vector<int32_t> clips = {book.add("Akberg shoots!"), book.add("the Ironwood Lumberjacks"),
                                      book.add("number seventeen", announcervoice)};
  book.speak();
  double spoken = 0;
  for (int32_t c : clips) spoken += voicedseconds(book.samples(c), cliprate);
  ASSERT_GT(spoken, 3 * minvoiceseconds);

  // The stream file of the three clips, and the phrases as patches.
  std::vector<uint8_t> pbp;
  std::vector<size_t> positions;
  std::vector<void *> patches;
  for (int32_t c : clips) {
    positions.push_back(pbp.size());
    const std::vector<uint8_t> s = speechstreamclip(book.samples(c), cliprate);
    pbp.insert(pbp.end(), s.begin(), s.end());
    patches.push_back(placebank(speechpatchfile(book.samples(c), cliprate)));
  }
  tree().file(datafolders[df_pbp].name, "AUDPBPE.BIG", pbp);
  // The program's file system takes its pages before any streamer.
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
  gsndlib.initstream = handstream;
  start();

  // The speech channel says each patch (a sentence's phrases overlap, so
  // one at a time).
  ASSERT_EQ(GSNDspeechinit(), 0);
  const int32_t rate = int32_t(sndplat.outputrate.load());
  for (size_t i = 0; i < clips.size(); i++) {
    SCOPED_TRACE(book.text(clips[i]));
    ASSERT_EQ(GSNDsaypatches(&patches[i], 1), 0);
    const double voiced = voicedseconds(heard(3000), rate);
    const double own = voicedseconds(book.samples(clips[i]), cliprate);
    EXPECT_GT(voiced, 0.8 * own);
    EXPECT_LT(voiced, 1.25 * own);
    EXPECT_EQ(gsndspeech.state, speech_idle);
  }

  // The commentary's stream plays the club's clip from its position.
  ASSERT_EQ(GSNDstreamopen(), 0);
  ASSERT_EQ(GSNDstreamplay(36, int32_t(positions[1])), 0);
  const std::vector<int16_t> streamed = heard(4000);
  const double club = voicedseconds(book.samples(clips[1]), cliprate);
  EXPECT_GT(voicedseconds(streamed, rate), 0.8 * club);
  EXPECT_LT(voicedseconds(streamed, rate), 1.5 * club);  // that clip only
}

// ---- the tree's speech files (a tree of tones) --------------------------------------------------

namespace {

const demotree &tonetree() {
  static const demotree tree = builddemotree(1, demovoices::tones);
  return tree;
}

const std::vector<uint8_t> &tonefile(const std::string &path) {
  static const std::vector<uint8_t> none;
  for (const demofile &f : tonetree().files)
    if (f.path == path) return f.bytes;
  return none;
}

std::vector<uint8_t> bigentry(const std::vector<uint8_t> &archive, const std::string &name) {
  int32_t offset = 0, size = 0;
  if (findbigentry(wholebig(archive.data(), int32_t(archive.size())), name.c_str(), 0, &offset, &size) == nullptr)
    return {};
  return {archive.begin() + offset, archive.begin() + offset + size};
}

}  // namespace

TEST(DemoSpeechTree, EachSurnameAndClubIsSpokenFromItsOwnLine) {
  demovoicebook book(false);
  const democommentaryclips c = democommentarylines(book, 1);
  std::map<uint32_t, std::string> surname;
  for (const demosurname &s : demosurnames(1)) surname[s.code] = s.spoken;
  ASSERT_EQ(c.names.size(), surname.size());
  for (const auto &[code, clip] : c.names) EXPECT_EQ(book.text(clip), surname.at(code)) << code;
  ASSERT_EQ(c.teams.size(), size_t(demoteams));
  for (int32_t t = 0; t < demoteams; t++) {
    SCOPED_TRACE(t);
    EXPECT_EQ(book.text(c.teams[size_t(t)][0]), "the " + demoteamname(t));
    EXPECT_EQ(book.text(c.teams[size_t(t)][1]), demoteamcity(t));
    EXPECT_EQ(book.text(c.teams[size_t(t)][2]), "the " + demoteamnickname(t));
  }
  // The announcer's entries, each club, number and surname in his voice.
  std::map<std::string, std::string> announced;
  for (const auto &[file, clip] : c.announcer) announced[file] = book.text(clip);
  const std::map<std::string, std::string> rows = {
      {"R493.PAT", "the home team"}, {"R494.PAT", "the visitors"}, {"R495.PAT", "five"},
      {"R514.PAT", "one hundred"},   {"R532.PAT", "number"},       {"T08.PAT", "the " + demoteamname(8)},
      {"N017.PAT", "number seventeen"}, {"N100.PAT", "number one hundred"},
  };
  for (const auto &[file, says] : rows) EXPECT_EQ(announced[file], says) << file;
  for (const auto &[code, name] : surname) {
    char file[16];
    snprintf(file, sizeof file, "S%04u.PAT", code);
    EXPECT_EQ(announced[file], name) << file;
  }
}

TEST(DemoSpeechTree, TheKeyIndexFindsEveryPlayersNameAndEveryClubInTheStreamFile) {
  const std::vector<uint8_t> &keys = tonefile("REQUIRED/ZEP98E.IDX");
  const std::vector<uint8_t> &clips = tonefile("PBP/AUDPBPE.BIG");
  const std::span<const uint8_t> view(keys.data(), keys.size());
  ASSERT_GT(speechkeycount(view), 0);
  // A record's sample is a bank of the given id as long as its clip.
  auto expectclip = [&](const speechkeyhit &hit, int16_t bank, const std::string &what) {
    SCOPED_TRACE(what);
    ASSERT_GT(hit.size, 0);
    EXPECT_EQ(speechbankfits(hit.data, hit.size), 1);
    EXPECT_EQ(int16_t(get16le(hit.data)), bank);
    const std::vector<int16_t> s = decodespeechstream(clips, size_t(hit.position));
    ASSERT_FALSE(s.empty());
    // As long as its clip at the sequencer's data rate (a tenth of the
    // clip's 16-bit bytes), to within one 256-byte unit.
    EXPECT_NEAR(double(get16le(hit.data + 4)) * 256, double(s.size() * 2) / 10, 256.0);
  };
  for (int32_t p = 0; p < demophrases; p++)
    expectclip(speechkeyfind(view, 2, p), int16_t(demophrasebank + p), "phrase " + std::to_string(p));
  std::set<int32_t> clubclips;
  for (int32_t t = 0; t < demoteams; t++)
    for (int32_t kind : demoteamkinds) {
      const speechkeyhit hit = speechkeyfind(view, kind, t);
      expectclip(hit, demoteambank, "club " + std::to_string(t) + " kind " + std::to_string(kind));
      clubclips.insert(hit.position);
    }
  EXPECT_EQ(clubclips.size(), size_t(3 * demoteams));
  // Every player: his code's name record (kind 1, or 3 above 800) and its
  // kinds 8 and 11 say one clip; another surname another clip.
  const stockdb db = demodatabase(1);
  std::map<uint32_t, int32_t> clipofcode;
  for (int32_t id = 0; id < db.stockcount; id++) {
    const uint32_t code = (get32le(db.record(1, uint32_t(id)).data()) >> 12) & 0xFFF;
    const speechkeyhit name = speechkeyfind(view, code > 800 ? 3 : 1, int32_t(code));
    expectclip(name, demonamebank, "player " + std::to_string(id));
    for (int32_t kind : demonamekinds) EXPECT_EQ(speechkeyfind(view, kind, int32_t(code)).position, name.position) << id;
    EXPECT_EQ(speechkeyfind(view, code > 800 ? 1 : 3, int32_t(code)).size, -1) << id;
    clipofcode.emplace(code, name.position);
  }
  std::set<int32_t> distinct;
  for (const auto &[code, position] : clipofcode) distinct.insert(position);
  EXPECT_EQ(distinct.size(), clipofcode.size());
}

TEST(DemoSpeechTree, TheAnnouncersBankAndTheIntroductionsHoldAPatchForEachOfTheirNames) {
  const std::vector<uint8_t> &bank = tonefile("RINKSPCH/AUDRSPKE.BIG");
  std::vector<std::string> names;
  for (int32_t e = demoannouncerfirst; e < demoannouncerfirst + demoannouncerentries; e++) names.push_back("R" + std::to_string(e) + ".PAT");
  for (int32_t t = 0; t < demoteams; t++) names.push_back((t < 10 ? "T0" : "T") + std::to_string(t) + ".PAT");
  for (int32_t n = 0; n <= 100; n++) {
    char file[16];
    snprintf(file, sizeof file, "N%03d.PAT", n);
    names.push_back(file);
  }
  for (const demosurname &s : demosurnames(1)) {
    char file[16];
    snprintf(file, sizeof file, "S%04u.PAT", s.code);
    names.push_back(file);
  }
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    int32_t offset = 0, size = 0;
    ASSERT_NE(findbigentry(wholebig(bank.data(), int32_t(bank.size())), name.c_str(), 0, &offset, &size), nullptr);
    EXPECT_EQ(offset % 16, 0);  // where a loaded patch must lie
    EXPECT_FALSE(decodespeechpatch(bigentry(bank, name)).empty());
  }
  const std::vector<uint8_t> &intro = tonefile("FESPEECH/FESPCHE.VIV");
  for (const std::string &name : allintrophrasenames()) EXPECT_FALSE(decodespeechpatch(bigentry(intro, name)).empty()) << name;
}

namespace {
struct saidclip {
  int32_t bank, offset, size, code;
};
std::vector<saidclip> saidclips;
void keepclip(int32_t bank, int32_t offset, int32_t size, int32_t code) { saidclips.push_back({bank, offset, size, code}); }
int32_t holdsnot(int32_t, int32_t, int32_t) { return 0; }
void saidnothing(int32_t, int32_t, int32_t) {}
void *sequencermemory(int32_t size, const char *name) { return reservememadr(name, size, 0); }
void sequencerfree(void *block) { purgememadr(block); }
// The library's memory and clock, as the sound layer's tests have them.
class DemoSpeechRules : public GsndTest {
 protected:
  void TearDown() override {
    iSPCH_Reset();
    GsndTest::TearDown();
  }
};
}  // namespace

TEST_F(DemoSpeechRules, SayTheNamesTheirEventsCarryAndThePlainPhraseWithout) {
  const std::vector<uint8_t> &keys = tonefile("REQUIRED/ZEP98E.IDX");
  const std::span<const uint8_t> view(keys.data(), keys.size());
  iSPCH_Reset();
  SPCH_Init(keepclip, 1, SPCH_DataRate(22050, 16, 1));
  SPCH_InitBankMem(sequencermemory, sequencerfree, 128);
  SPCH_InitRuleCallbacks(holdsnot, saidnothing);
  ASSERT_EQ(SPCH_AddRules(placespch(tonefile("REQUIRED/EVENTE.DAT"))), 1);
  // The banks as the commentary start registers them: phrases, then a
  // player's name and two clubs.
  std::map<int32_t, int32_t> positionofbank;
  auto add = [&](int32_t kind, int32_t value) {
    const speechkeyhit hit = speechkeyfind(view, kind, value);
    EXPECT_GT(hit.size, 0);
    const int32_t bank = SPCH_addbank(placespch({hit.data, hit.data + hit.size}));
    EXPECT_GE(bank, 0);
    positionofbank[bank] = hit.position;
    return bank;
  };
  std::vector<int32_t> phrase;
  for (int32_t p = 0; p < demophrases; p++) phrase.push_back(add(2, p));
  const uint32_t code = demosurnames(1)[5].code, othercode = demosurnames(1)[40].code;
  const int32_t name = add(code > 800 ? 3 : 1, int32_t(code));
  const int32_t other = add(othercode > 800 ? 3 : 1, int32_t(othercode));
  const int32_t home = add(4, demohome), away = add(4, demoaway);
  struct row {
    const char *what;
    std::vector<int32_t> words;
    std::vector<int32_t> banks;  // said, in order
  };
  const row rows[] = {
      {"a shot by a named player", {1, name, 1, 1, 0, 0}, {name, phrase[17]}},
      {"a shot by a player without a sample", {1, -1, 1, 1, 0, 0}, {phrase[1]}},
      {"a goal", {4, name, 2, 0}, {name, phrase[18]}},
      {"a goal signalled with an assist", {131, name, name, 2}, {phrase[24], name, phrase[25], name}},
      {"the broadcast's opening", {34, home, away, 2}, {phrase[27], home, phrase[28], away}},
      {"a name where a club belongs", {34, name, away, 2}, {phrase[29]}},
      {"a faceoff set up", {21, 2, 0, name, name, 1, -1}, {phrase[6]}},
      // A pass is posted as it leaves the passer's stick and again when a
      // team-mate takes it: only the taken one is said, naming the receiver.
      {"a pass taken", {0, other, name, 2, 1, 1, 1, 3, 0, 1}, {name, phrase[21]}},
      {"a pass taken by a player without a sample", {0, other, -1, 2, 1, 1, 1, 3, 0, 1}, {phrase[0]}},
      {"a pass released", {0, other, name, 2, 1, 1, 1, 3, 0, 0}, {}},
      {"a body check", {5, other, name, 4, 1}, {other, phrase[32], name}},
      {"a body check without a hitter", {5, -1, name, 4, 1}, {phrase[33]}},
      {"a pass picked off", {10, 2, 1, name, other, home}, {name, phrase[34]}},
      // The score summary says who leads, or that the clubs are level.
      {"the score with one club ahead", {145, home, away, 2, 2, 1, 0, 0, 1}, {home, phrase[30]}},
      {"the score level", {145, away, home, 2, 1, 1, 0, 1, 0}, {phrase[31]}},
      {"the score without the clubs' samples", {145, -1, -1, 2, 2, 1, 0, 0, 1}, {phrase[8]}},
      {"the announcer's minute call", {0xE008, 1}, {phrase[36]}},
      {"the announcer's penalty call", {0xE003, 2, 1, -1, -1, 40}, {phrase[37]}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    SPCH_ClearEvents();
    saidclips.clear();
    int32_t words[spchparams] = {};
    for (size_t i = 0; i < r.words.size(); i++) words[i] = r.words[i];
    // A rule speaks by its chance: the event is posted again until it does.
    for (int32_t attempt = 0; attempt < 50 && saidclips.empty(); attempt++) {
      SPCH_AddEvent(words);
      for (int32_t i = 0; i < 20 && saidclips.empty(); i++) {
        runms(10);
        SPCH_Update();
      }
    }
    std::vector<int32_t> banks;
    for (const saidclip &s : saidclips) {
      banks.push_back(s.bank);
      EXPECT_EQ(s.code, r.words[0]);
    }
    EXPECT_EQ(banks, r.banks);
  }
}

namespace {

// The commentary's start over the tree's speech files, with the rosters of
// the demo's two exhibition clubs as the match data build lays them out (a
// roster line begins with its player's record).
class DemoSpeechStart : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 24);
    timerticks.store(5000);
    files = std::make_unique<installtree>();
    rinkspeechreset();
    speechbankreset();
    for (const char *path : {"REQUIRED/ZEP98E.IDX", "REQUIRED/EVENTE.DAT", "REQUIRED/ZEP99.CPL"}) {
      const std::string p = path;
      files->file(p.substr(0, p.find('/')), p.substr(p.find('/') + 1), tonefile(p));
    }
    const stockdb db = demodatabase(1);
    const int32_t clubs[2] = {demohome, demoaway};
    gdput8(gd_homeid, uint8_t(demohome));
    gdput8(gd_awayid, uint8_t(demoaway));
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++) {
        const recordbytes player = db.record(1, uint32_t(clubs[side] * demoplayers + slot));
        gdput32(teamblock(side) + team_rosters + rosterentrysize * slot, get32le(player.data()));
        lastnames[side][slot] = std::string(reinterpret_cast<const char *>(player.data() + 24),
                                            strnlen(reinterpret_cast<const char *>(player.data() + 24), 16));
      }
  }
  void TearDown() override {
    rinkspeechclose();
    rinkspeechreset();
    speechbankreset();
    gsndreset();
    files.reset();
  }
  std::unique_ptr<installtree> files;
  sndrecorder rec;
  std::string lastnames[2][20];
};

}  // namespace

TEST_F(DemoSpeechStart, EachRosterPlayersNameSampleIsHisSurnamesClip) {
  rinkspeechinit();
  ASSERT_NE(rinkspeech.started, 0);
  // The clip each line of the tree's book was encoded from.
  demovoicebook book(false);
  const democommentaryclips c = democommentarylines(book, 1);
  book.speak();
  std::map<uint32_t, std::string> surnameofcode;
  for (const demosurname &s : demosurnames(1)) surnameofcode[s.code] = s.name;
  std::map<std::string, int32_t> clipofsurname;
  for (const auto &[code, clip] : c.names) clipofsurname[surnameofcode.at(code)] = clip;
  const std::vector<uint8_t> &pbp = tonefile("PBP/AUDPBPE.BIG");
  auto clipat = [&](int32_t entry) {
    const speechbankentry &e = speechbanks.table[entry];
    EXPECT_GE(e.bank, 0) << entry;
    return decodespeechstream(pbp, size_t(std::max(0, e.position)));
  };
  std::map<std::string, int32_t> positionofsurname;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) {
      const std::string &name = lastnames[side][slot];
      SCOPED_TRACE(name);
      const int32_t entry = speechrosterentry(side, slot);
      ASSERT_EQ(clipofsurname.count(name), 1u);
      EXPECT_EQ(clipat(entry), book.samples(clipofsurname.at(name)));
      // His stat-line sample is the same clip; a team-mate of the same
      // surname has the same one.
      const int32_t position = speechbanks.table[entry].position;
      EXPECT_EQ(speechbanks.table[speechbanks.layout->kind8 + 20 * side + slot].position, position);
      EXPECT_EQ(positionofsurname.emplace(name, position).first->second, position);
      EXPECT_GE(speechslotname(side, slot), 0);
    }
  // The two clubs.
  EXPECT_EQ(clipat(0), book.samples(c.teams[demohome][0]));
  EXPECT_EQ(clipat(1), book.samples(c.teams[demoaway][0]));
  EXPECT_GE(speechteamword(0), 0);
  EXPECT_GE(speechteamword(1), 0);
}

TEST(DemoVoiceSpoken, AClipWithoutVoiceIsNamedAndNoFileIsWritten) {
  // A stand-in for the voice that writes half a second of silence wherever
  // -w names.
  const std::string folder = freshvoicefolder("silent");
  const std::string program = folder + "/silentvoice";
  {
    FILE *f = fopen(program.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("#!/bin/sh\n"
          "while [ $# -gt 0 ]; do if [ \"$1\" = -w ]; then out=$2; fi; shift; done\n"
          "printf 'RIFF\\044\\042\\000\\000WAVEfmt \\020\\000\\000\\000\\001\\000\\001\\000\\042\\126\\000\\000"
          "\\104\\254\\000\\000\\002\\000\\020\\000data\\000\\042\\000\\000' > \"$out\"\n"
          "head -c 8704 /dev/zero >> \"$out\"\n",
          f);
    fclose(f);
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  }
  voiceengine engine;
  engine.program = program;
  demovoicebook book(true, engine);
  const int32_t clip = book.add("Nobody hears this line.");
  book.speak();
  EXPECT_TRUE(book.samples(clip).empty());  // nothing but silence to keep
  struct row {
    const char *what;
    std::function<void(demotree &)> write;
    const char *named;
  };
  democommentaryclips commentary;
  commentary.phrases.assign(demophrases, clip);
  demospeechclips intro;
  intro.phrases = {{"TIGAME.PAT", clip}};
  const row rows[] = {
      {"a commentary clip", [&](demotree &t) { adddemocommentary(t, book, commentary); }, "PBP/AUDPBPE.BIG at 0"},
      {"a pre-game phrase", [&](demotree &t) { adddemospeech(t, book, intro); }, "FESPEECH/FESPCHE.VIV TIGAME.PAT"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    demotree tree;
    try {
      r.write(tree);
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error &e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(r.named), std::string::npos) << message;
      EXPECT_NE(message.find("\"Nobody hears this line.\""), std::string::npos) << message;
    }
    EXPECT_TRUE(tree.files.empty());
  }
}
