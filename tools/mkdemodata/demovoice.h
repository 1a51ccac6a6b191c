// The demo's voices: lines of our own English spoken by espeak-ng, run as a
// program of its own (never through a shell: each line is one argument),
// its WAV files read back, resampled to the rate a clip wants, and checked
// to hold voice.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A voice: espeak-ng's voice name, words a minute, pitch (0-99) and
// amplitude; fixed, so the same line always gives the same samples.
struct demovoice {
  const char *name;
  int32_t speed;
  int32_t pitch;
  int32_t amplitude;
};
constexpr demovoice commentatorvoice{"en-us", 165, 45, 150};
constexpr demovoice announcervoice{"en-gb", 140, 32, 150};

// 16-bit mono samples at a rate.
struct demopcm {
  int32_t rate = 0;
  std::vector<int16_t> samples;
};

// One line to speak, and the voice that speaks it.
struct spokenline {
  std::string text;
  demovoice voice = commentatorvoice;
};

// The program and how many copies of it run at once.
struct voiceengine {
  std::string program = "espeak-ng";
  int32_t jobs = 4;
};

// The package that brings the program.
constexpr const char *voicepackage = "espeak-ng";

// The installed espeak-ng's version ("1.51"); throws std::runtime_error,
// naming the package, when the program cannot be run.
std::string espeakversion(const voiceengine &engine = {});

// The arguments one line is spoken with (the program's name first).
std::vector<std::string> espeakarguments(const voiceengine &engine, const spokenline &line, const std::string &wav);

// Speaks every line into samples, in the lines' order, several programs at
// once, in a temporary folder of our own that is removed afterwards.
// Throws std::runtime_error naming the line when a line cannot be spoken.
std::vector<demopcm> speaklines(const std::vector<spokenline> &lines, const voiceengine &engine = {});

// A WAV file's samples: 16-bit PCM, mono or stereo (mixed to mono).  False,
// with the reason, for anything else or a file cut short.
bool readwav(std::span<const uint8_t> bytes, demopcm &out, std::string &why);

// The samples at another rate (a windowed-sinc filter, low-passed below the
// lower rate's half).
std::vector<int16_t> resample(const std::vector<int16_t> &samples, int32_t from, int32_t to);

// The samples without the silence before and after the voice, keeping a
// short margin.
std::vector<int16_t> trimsilence(const std::vector<int16_t> &samples, int32_t rate);

// Seconds of voice: 10 ms windows whose energy stands above the noise floor
// (a fixed floor of about -40 dB of full scale, or four times the quietest
// window's energy when that is louder, so that a clip of steady noise holds
// none).
double voicedseconds(std::span<const int16_t> samples, int32_t rate);
// Every clip the tool writes holds at least this much voice.
constexpr double minvoiceseconds = 0.15;

// The clip rate of every speech file of the tree.
constexpr int32_t demospeechrate = 22050;

// Every line the tree's speech files hold, gathered first and then spoken
// at once: by espeak-ng, or, for the tests' quick trees, each as a short
// tone of its own pitch (the fixtures' tones: clip k a sine of 220 + 110 k
// Hz, k counted modulo 20, 0.3 s long for the first 20 clips, 0.1 s after).
class demovoicebook {
 public:
  explicit demovoicebook(bool spoken, voiceengine engine = {}, int32_t rate = demospeechrate)
      : spokenlines(spoken), engine(std::move(engine)), cliprate(rate) {}
  // The clip of a line (one clip for a line said twice by one voice).
  int32_t add(const std::string &text, const demovoice &voice = commentatorvoice);
  // Speaks every line added: trimmed of its silences and at the clips'
  // rate (the book's).  Throws std::runtime_error naming a line that cannot
  // be spoken.
  void speak();
  bool spoken() const { return spokenlines; }
  const std::vector<int16_t> &samples(int32_t clip) const { return clips.at(size_t(clip)); }
  const std::string &text(int32_t clip) const { return lines.at(size_t(clip)).text; }
  int32_t count() const { return int32_t(lines.size()); }
  int32_t rate() const { return cliprate; }

 private:
  bool spokenlines;
  voiceengine engine;
  int32_t cliprate;
  std::vector<spokenline> lines;
  std::vector<std::vector<int16_t>> clips;
};

// Throws std::runtime_error naming the clip when its decoded samples hold
// less voice than every clip must.
void checkvoice(const std::string &clip, std::span<const int16_t> samples, int32_t rate);

// 16-bit little-endian bytes of samples, and back.
std::vector<uint8_t> pcmbytes(std::span<const int16_t> samples);
std::vector<int16_t> pcmsamples(std::span<const uint8_t> bytes);

// A clip as one stream of the commentary's stream file (16-bit mono PCM, in
// data chunks of a fifteenth of a second).
std::vector<uint8_t> speechstreamclip(std::span<const int16_t> samples, int32_t rate = demospeechrate);
// The samples of the stream that starts at a byte of a file, decoded by its
// header's format; empty when no whole 16-bit mono stream starts there.
std::vector<int16_t> decodespeechstream(std::span<const uint8_t> file, size_t at);
// A clip as a phrase patch file (one 16-bit mono sample at the rate).
std::vector<uint8_t> speechpatchfile(std::span<const int16_t> samples, int32_t rate = demospeechrate);
// The sample of a patch file, read through the sound library's tag reader;
// empty when the patch does not check or holds no 16-bit PCM sample.
std::vector<int16_t> decodespeechpatch(std::span<const uint8_t> patch);
