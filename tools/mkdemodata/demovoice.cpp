// The demo's voices: espeak-ng as a child program, its WAV files, the
// resampler and the voice check.
#include "demovoice.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <deque>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "asfwriter.h"
#include "bankwriter.h"
#include "sndlib.h"

// Turns lines of English into 16-bit mono clips by running espeak-ng as child processes, and packs
// clips into two kinds of speech file and reads them back. demovoicebook gathers lines; its speak
// hands them to speaklines, whose WAV files go through readwav, resample and trimsilence to reach
// the book's rate. A book of tones skips all of that and computes sines. pcmbytes and pcmsamples
// are the byte steps both file kinds share, so a finished file can be decoded again and measured
// by checkvoice. Clips exist only after speak has run, and a line added later has none until it
// runs again.
extern char **environ;

namespace {

// Built from single bytes, so p needs no alignment and the host's byte order does not matter. Each
// byte is widened before its shift, because a top byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

std::string missing(const voiceengine &engine) {
  return "cannot run " + engine.program + " (the demo's voice): install the package " + voicepackage;
}

// A child program with its standard input from /dev/null, its output into
// the given descriptor (or /dev/null when it is -1) and its errors dropped.
pid_t startprogram(const std::vector<std::string> &args, int output, char *const *environment = environ) {
  // These pointers lead into the strings of args, which must outlive the spawn call. The null
  // pointer added last marks the end of the list.
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  // The actions are carried out in the child, in the order they are added, so the parent's own
  // descriptors 0 to 2 stay as they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copy dup2 makes on descriptor 1 is not close-on-exec, so a pipe end opened with O_CLOEXEC
  // still reaches the child as its standard output.
  if (output >= 0)
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // Returns the error number itself instead of setting errno. A program that is not installed may
  // show up here or as a child that exits with 127, so callers check both the pid and the exit
  // status.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The child's exit status, or -1 when it did not exit of itself.
int waitprogram(pid_t pid) {
  int status = 0;
  // A signal can break off the wait with EINTR while the child still runs; waiting again keeps it
  // from being left unreaped.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child killed by a signal has no exit status; -1 cannot be mistaken for one, as those run
  // from 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> readfile(const std::string &path) {
  std::vector<uint8_t> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  // A file that cannot be opened looks like an empty one; speaklines leaves it to readwav to
  // refuse both.
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

// A temporary folder of our own, removed with what it holds.
struct tempfolder {
  std::string path;
  tempfolder() {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/rinkvoice-XXXXXX";
    // mkdtemp replaces the six X's in place, so it gets a writable copy with its own terminating
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder for the voice");
    path = name.data();
  }
  // With all the program left in it (its sound library's own folder).
  ~tempfolder() {
    std::error_code ignored;
    // With the error code given, a file that cannot be removed does not throw out of the
    // destructor, which may be running while another exception unwinds.
    std::filesystem::remove_all(path, ignored);
  }
  // A copy would remove the same folder a second time, and the first removal would take it from
  // under the other owner.
  tempfolder(const tempfolder &) = delete;
  tempfolder &operator=(const tempfolder &) = delete;
  std::string file(size_t index) const {
    char name[32];
    // Index 7 gives "/000007.wav", so lines spoken at the same time write to different files. The
    // longest 64-bit index has 20 digits, which makes 26 of the 32 bytes with the slash, the
    // ending and the null.
    snprintf(name, sizeof name, "/%06zu.wav", index);
    return path + name;
  }
};

// The program's environment: ours, with its temporary folder in ours.
struct childenvironment {
  std::vector<std::string> strings;
  std::vector<char *> pointers;
  explicit childenvironment(const std::string &tmpdir) {
    // An inherited TMPDIR is left out, since with two entries of one name it would be up to the
    // program which one it reads.
    for (char **e = environ; *e != nullptr; e++)
      if (std::strncmp(*e, "TMPDIR=", 7) != 0) strings.emplace_back(*e);
    strings.push_back("TMPDIR=" + tmpdir);
    // The pointers are taken only once strings is complete: a later push_back could move the
    // strings and leave the earlier pointers dangling.
    for (std::string &s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

// At 0 the quotient would be 0 / 0, a NaN that would spoil the whole sum in resample; 1 is its
// limit there.
double sinc(double x) { return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Clamping comes first: a filter peak of 40000 becomes 32767, where a plain conversion would wrap
// it to -25536.
int16_t clamp16(double v) { return int16_t(std::lround(std::clamp(v, -32768.0, 32767.0))); }

}  // namespace

std::string espeakversion(const voiceengine &engine) {
  const tempfolder folder;
  const childenvironment environment(folder.path);
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) throw std::runtime_error(missing(engine));
  const pid_t pid = startprogram({engine.program, "--version"}, pipefd[1], environment.pointers.data());
  // The parent's write end must be closed before the loop reads, or read would never report the
  // end of the output and the loop would wait for ever.
  close(pipefd[1]);
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  while (pid > 0 && (n = read(pipefd[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    // Output past about 4 KB is still read but dropped, so the child cannot block on a full pipe
    // and waitprogram gets its exit.
    if (text.size() < 4096) text.append(buffer, size_t(n));
  }
  close(pipefd[0]);
  if (pid <= 0 || waitprogram(pid) != 0) throw std::runtime_error(missing(engine));
  // "eSpeak NG text-to-speech: 1.51  Data at: ..."
  const std::string mark = "text-to-speech:";
  size_t at = text.find(mark);
  if (at == std::string::npos) throw std::runtime_error(engine.program + " names no version: install the package " + voicepackage);
  at += mark.size();
  while (at < text.size() && text[at] == ' ') at++;
  size_t end = at;
  while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t') end++;
  // Reached when only blanks or a line end follow the mark.
  if (end == at) throw std::runtime_error(engine.program + " names no version: install the package " + voicepackage);
  return text.substr(at, end - at);
}

std::vector<std::string> espeakarguments(const voiceengine &engine, const spokenline &line, const std::string &wav) {
  // "--" ends the options, so a line is only ever words.
  return {engine.program,
          "-v",
          line.voice.name,
          "-s",
          std::to_string(line.voice.speed),
          "-p",
          std::to_string(line.voice.pitch),
          "-a",
          std::to_string(line.voice.amplitude),
          "-w",
          wav,
          "--",
          line.text};
}

std::vector<demopcm> speaklines(const std::vector<spokenline> &lines, const voiceengine &engine) {
  std::vector<demopcm> out(lines.size());
  if (lines.empty()) return out;
  const tempfolder folder;
  const childenvironment environment(folder.path);
  struct running {
    pid_t pid;
    size_t index;
    std::string wav;
  };
  std::deque<running> queue;
  std::string failure;
  auto finish = [&](const running &r) {
    const int status = waitprogram(r.pid);
    // After a first failure the other children are still waited for but not read, so the first
    // failure is the one reported.
    if (!failure.empty()) return;
    std::string why = "it did not finish";
    if (status == 0 && readwav(readfile(r.wav), out[r.index], why)) {
      unlink(r.wav.c_str());
      return;
    }
    failure = engine.program + " could not speak \"" + lines[r.index].text + "\": " + why;
  };
  // A job count of 0 would make the loop below take the front of an empty queue, so it is raised
  // to 1.
  const size_t jobs = size_t(std::max(1, engine.jobs));
  for (size_t i = 0; i < lines.size() && failure.empty(); i++) {
    while (queue.size() >= jobs) {
      finish(queue.front());
      queue.pop_front();
    }
    const std::string wav = folder.file(i);
    const pid_t pid = startprogram(espeakarguments(engine, lines[i], wav), -1, environment.pointers.data());
    if (pid <= 0) {
      failure = missing(engine);
      break;
    }
    queue.push_back({pid, i, wav});
  }
  // Runs after a failure too: the children must have ended before the folder they write to is
  // removed.
  while (!queue.empty()) {
    finish(queue.front());
    queue.pop_front();
  }
  if (!failure.empty()) throw std::runtime_error(failure);
  return out;
}

bool readwav(std::span<const uint8_t> bytes, demopcm &out, std::string &why) {
  out = demopcm{};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return false;
  }
  int32_t channels = 0, bits = 0, rate = 0;
  bool format = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t *chunk = bytes.data() + at;
    const size_t left = bytes.size() - at - 8;
    size_t length = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || length > left) {
        why = "its format is cut short";
        return false;
      }
      const uint16_t tag = le16(chunk + 8);
      channels = le16(chunk + 10);
      rate = int32_t(le32(chunk + 12));
      bits = le16(chunk + 22);
      // Tag 1 is plain PCM. Checking the channels here also keeps the frame count below from
      // dividing by zero.
      if (tag != 1 || bits != 16 || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000) {
        why = "not 16-bit PCM in one or two channels";
        return false;
      }
      format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) {
        why = "its samples come before their format";
        return false;
      }
      // A writer that could not go back to its header leaves the length
      // open: the samples then run to the file's end.
      if (length > left) length = left;
      // An incomplete last frame is dropped: 10 bytes of stereo make 10 / 4 = 2 frames.
      const size_t frames = length / size_t(2 * channels);
      out.rate = rate;
      out.samples.resize(frames);
      const uint8_t *p = chunk + 8;
      for (size_t i = 0; i < frames; i++) {
        int32_t sum = 0;
        // Summed in 32 bits, as two channels at 32767 make 65534, which halves back to 32767.
        for (int32_t c = 0; c < channels; c++) sum += int16_t(le16(p + 2 * (i * size_t(channels) + size_t(c))));
        out.samples[i] = int16_t(sum / channels);
      }
      return true;
    }
    if (length > left) break;
    // RIFF pads a chunk to an even length without counting the pad byte: a chunk of 5 bytes moves
    // on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  why = "it holds no samples";
  return false;
}

std::vector<int16_t> resample(const std::vector<int16_t> &samples, int32_t from, int32_t to) {
  // Equal rates give the samples back unfiltered, and so does a rate of 0 or less, which the
  // divisions below could not take.
  if (from <= 0 || to <= 0 || from == to || samples.empty()) return samples;
  const double step = double(from) / double(to);                // input samples an output sample
  // Below the lower rate's half, with room for the filter's slope.
  const double cutoff = 0.9 * std::min(1.0, double(to) / double(from));  // of the input's half rate
  constexpr double crossings = 16.0;
  // From 44100 to 22050 the cutoff is 0.45 and half about 35.6, so an output sample draws on some
  // 71 input samples. Going up in rate, the cutoff stays 0.9 and half is about 17.8.
  const double half = crossings / cutoff;  // the kernel's half width in input samples
  // Rounded to the nearest count: 1001 samples from 44100 to 22050 make 501. The product needs 64
  // bits, since 100000 samples times 22050 already passes the 32-bit range.
  const size_t count = size_t((int64_t(samples.size()) * to + from / 2) / from);
  std::vector<int16_t> out(count);
  const auto last = int64_t(samples.size()) - 1;
  for (size_t i = 0; i < count; i++) {
    const double t = double(i) * step;
    const auto first = int64_t(std::ceil(t - half)), end = int64_t(std::floor(t + half));
    double sum = 0, weights = 0;
    for (int64_t k = std::max<int64_t>(first, 0); k <= std::min(end, last); k++) {
      const double x = t - double(k);
      // Falls from 1 at the centre to 0 at a distance of half, so the sinc is cut off without a
      // jump.
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / half);
      const double w = cutoff * sinc(cutoff * x) * window;
      sum += w * samples[size_t(k)];
      weights += w;
    }
    // Near the ends the kernel is cut: its weights are made whole again.
    out[i] = clamp16(weights > 0.5 ? sum / weights : sum);
  }
  return out;
}

std::vector<int16_t> trimsilence(const std::vector<int16_t> &samples, int32_t rate) {
  constexpr int32_t quiet = 200;
  const size_t margin = size_t(std::max(1, rate / 25));  // 40 ms
  size_t first = 0, last = samples.size();
  while (first < samples.size() && std::abs(int32_t(samples[first])) <= quiet) first++;
  while (last > first && std::abs(int32_t(samples[last - 1])) <= quiet) last--;
  if (first >= last) return {};
  // Compared before subtracting, because size_t would wrap below zero. At 22050 Hz the margin is
  // 882 samples: voice that begins at 5000 is kept from 4118, voice that begins at 500 from 0.
  first = first > margin ? first - margin : 0;
  last = std::min(samples.size(), last + margin);
  return {samples.begin() + long(first), samples.begin() + long(last)};
}

double voicedseconds(std::span<const int16_t> samples, int32_t rate) {
  constexpr double fixedfloor = 300.0;  // about -40 dB of full scale
  // 220 samples at 22050 Hz. A remainder shorter than one window is not measured.
  const size_t window = size_t(std::max(1, rate / 100));
  std::vector<double> energy;
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; i++) sum += double(samples[i]) * double(samples[i]);
    energy.push_back(std::sqrt(sum / double(window)));
  }
  if (energy.empty()) return 0;
  // A quietest window of 50 leaves the floor at 300, one of 100 lifts it to 400. A steady sine has
  // no window far above its quietest, so the tones of an unspoken book would not pass checkvoice.
  const double floor = std::max(fixedfloor, 4.0 * *std::min_element(energy.begin(), energy.end()));
  size_t voiced = 0;
  for (double e : energy)
    if (e > floor) voiced++;
  return double(voiced * window) / double(rate);
}

int32_t demovoicebook::add(const std::string &text, const demovoice &voice) {
  // A clip's number is its position in lines, and lines only grows, so numbers handed out earlier
  // stay valid.
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i].text == text && std::strcmp(lines[i].voice.name, voice.name) == 0 &&
        lines[i].voice.speed == voice.speed && lines[i].voice.pitch == voice.pitch)
      return int32_t(i);
  lines.push_back({text, voice});
  return int32_t(lines.size() - 1);
}

void demovoicebook::speak() {
  clips.assign(lines.size(), {});
  if (!spokenlines) {
    // A sine of its own pitch, 220 Hz and 110 Hz up a clip, as the
    // fixtures' marked clips are: three tenths of a second for the first
    // twenty, a tenth for the rest.
    for (size_t i = 0; i < lines.size(); i++) {
      // Clip 21 sounds at 220 + 110 = 330 Hz like clip 1, but lasts 2205 samples at 22050 Hz
      // instead of 6615.
      const double hz = 220.0 + 110.0 * double(i % 20);
      const int32_t frames = (i < 20 ? 3 : 1) * cliprate / 10;
      std::vector<int16_t> &s = clips[i];
      s.resize(size_t(frames));
      for (int32_t n = 0; n < frames; n++)
        s[size_t(n)] = int16_t(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * hz * n / cliprate)));
    }
    return;
  }
  std::vector<demopcm> spoken = speaklines(lines, engine);
  for (size_t i = 0; i < lines.size(); i++)
    clips[i] = trimsilence(resample(spoken[i].samples, spoken[i].rate, cliprate), cliprate);
}

void checkvoice(const std::string &clip, std::span<const int16_t> samples, int32_t rate) {
  const double seconds = voicedseconds(samples, rate);
  if (seconds >= minvoiceseconds) return;
  char text[64];
  snprintf(text, sizeof text, "%.3f s of voice (at least %.2f s)", seconds, minvoiceseconds);
  throw std::runtime_error("the speech clip " + clip + " holds " + text);
}

std::vector<uint8_t> pcmbytes(std::span<const int16_t> samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); i++) {
    // Going through uint16_t gives a negative sample its two's complement bits: -2 is FFFE and is
    // stored as FE FF.
    out[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
    out[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  return out;
}

std::vector<int16_t> pcmsamples(std::span<const uint8_t> bytes) {
  // An odd last byte is dropped.
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); i++) out[i] = int16_t(le16(bytes.data() + 2 * i));
  return out;
}

std::vector<uint8_t> speechstreamclip(std::span<const int16_t> samples, int32_t rate) {
  asfformat f;
  f.rate = rate;
  f.frames = int32_t(samples.size());
  const int32_t perchunk = std::max(1, rate / f.chunkrate);
  // Rounded up: with 1470 samples a chunk, 3000 samples make chunks of 1470, 1470 and 60. An empty
  // clip still gets one data chunk, of no samples.
  const int32_t chunks = std::max<int32_t>(1, (f.frames + perchunk - 1) / perchunk);
  asfwriter w;
  w.header(f).count(chunks);
  for (int32_t c = 0; c < chunks; c++) {
    const size_t first = size_t(c) * size_t(perchunk);
    const size_t n = std::min(samples.size() - std::min(samples.size(), first), size_t(perchunk));
    w.data(int32_t(n), pcmbytes(samples.subspan(std::min(first, samples.size()), n)));
  }
  w.end();
  return w.bytes;
}

std::vector<int16_t> decodespeechstream(std::span<const uint8_t> file, size_t at) {
  std::vector<int16_t> out;
  bool header = false;
  hdrinfo format{};
  while (at <= file.size() && file.size() - at >= 8) {
    const uint8_t *chunk = file.data() + at;
    const uint32_t length = le32(chunk + 4);
    // The length counts the chunk's own 8 bytes of head, so a smaller one is refused; a length of
    // 0 would keep the loop in the same place for ever.
    if (length < 8 || length > file.size() - at) return {};
    if (std::memcmp(chunk, "SCHl", 4) == 0) {
      if (header) return {};
      iSNDextracthdrinfo(chunk + 8, int32_t(length - 8), &format);
      if (format.bits != 16 || format.channels != 1 || format.compression != 0) return {};
      header = true;
    } else if (std::memcmp(chunk, "SCDl", 4) == 0) {
      if (!header || length < 12) return {};
      const uint32_t frames = le32(chunk + 8);
      // The room is halved rather than frames doubled, as a huge count times 2 could wrap in 32
      // bits and pass.
      if (frames > (length - 12) / 2) return {};
      const std::vector<int16_t> s = pcmsamples(std::span<const uint8_t>(chunk + 12, size_t(frames) * 2));
      out.insert(out.end(), s.begin(), s.end());
    } else if (std::memcmp(chunk, "SCEl", 4) == 0) {
      // Only an end chunk hands the samples over; a stream that runs out without one gives an
      // empty result.
      return header ? out : std::vector<int16_t>{};
    } else if (std::memcmp(chunk, "SCCl", 4) != 0) {
      return {};
    }
    at += length;
  }
  return {};
}

std::vector<uint8_t> speechpatchfile(std::span<const int16_t> samples, int32_t rate) {
  sampledesc s;
  s.rate = rate;
  s.frames = int32_t(samples.size());
  s.data = pcmbytes(samples);
  patchwriter p;
  p.sample(s);
  return patchfile(p);
}

std::vector<int16_t> decodespeechpatch(std::span<const uint8_t> patch) {
  if (patch.size() < 8 || patch.size() > size_t(INT32_MAX) || patch[0] != 'P' || patch[1] != 'T') return {};
  // The library's check wants the patch where it reads it: a copy of its
  // own, on a boundary as a loaded file is.
  std::vector<uint32_t> room((patch.size() + 3) / 4);
  auto *bytes = reinterpret_cast<uint8_t *>(room.data());
  std::memcpy(bytes, patch.data(), patch.size());
  const uint8_t *end = bytes + patch.size();
  if (!iSNDcheckpatch(bytes, end)) return {};
  sndtagcursor c{bytes + ((bytes[3] & 2) != 0 ? 8 : 4), end, false};
  // Bits and compression start as 16-bit and uncompressed, for a patch that does not name them.
  // The -1 marks a length or an offset that was never given, and such a patch is refused below.
  int32_t bits = 16, compression = 0, frames = -1, offset = -1;
  bool sample = false;
  // Ends at tag 0xFF or when the cursor breaks. Tags ahead of the first 0xFD are passed over, as
  // they do not belong to a sample.
  for (sndtag t = iSNDnexttag(c); t.id != 0xFF && !c.broken; t = iSNDnexttag(c)) {
    if (t.id == 0xFD) {
      if (sample) break;  // the first sample only
      sample = true;
    } else if (sample && t.id == tag_bits) {
      bits = t.value;
    } else if (sample && t.id == tag_compression) {
      compression = t.value;
    } else if (sample && t.id == tag_length) {
      frames = t.value;
    } else if (sample && t.id == tag_dataoffset) {
      offset = t.value;
    }
  }
  if (!sample || bits != 16 || compression != 0 || frames < 0 || offset < 0) return {};
  // The offset is checked first, so that the subtraction in the second test cannot wrap.
  if (size_t(offset) > patch.size() || size_t(frames) > (patch.size() - size_t(offset)) / 2) return {};
  return pcmsamples(patch.subspan(size_t(offset), size_t(frames) * 2));
}
