// The sound output device of the stand-in platform and the switches of the
// sound driver module built over it.
//
// One output device at a time: a rate, 8 or 16 bits, 1 or 2 channels, played
// in buffers of 512 frames.  The producer (the sound driver) writes frames
// into a ring of 4,096 frames; the device's consumer takes them from it.  The
// ring is single-producer, single-consumer, kept with atomics only, so the
// consumer never waits on a lock; it may be reset only while the device is
// paused.
//
// Back ends:
// - sdl: the system's default output device through SDL (SDL converts for
//   the hardware); its callback only copies from the ring, plays silence when
//   the ring runs dry and counts the underrun.  Calls are made on the calling
//   thread, never through the window thread.
// - headless: no device; the platform clock drains the ring at the device
//   rate into a capture (bytes, a hash, optionally a WAV file) that tests read.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/ui.h"

namespace plat {

constexpr uint32_t audioringframes = 4096;
constexpr uint32_t audiobufferframes = 512;

struct audioformat {
  uint32_t rate;     // frames a second
  uint8_t bits;      // 8 (unsigned) or 16 (signed)
  uint8_t channels;  // 1 or 2
};

// The back end that the audio calls use: the user interface's unless set.
backendkind audiobackend();
void setaudiobackend(backendkind kind);
void clearaudiobackend();  // follow the user interface again

// True when an output device exists (always, headless).
bool audioavailable();
// Opens the device paused with an empty ring; false when it cannot be opened.
// An open device is closed first.
bool openaudio(const audioformat &format);
void closeaudio();
bool audioopen();
audioformat audiocurrentformat();
void pauseaudio(bool paused);
bool audiopaused();
// Empties the ring; refused (false) while the device plays.
bool resetaudio();

// Producer side.  Frames queued in the ring, and room left in it.
uint32_t audioqueued();
uint32_t audioroom();
// Copies up to frames frames into the ring; returns how many went in.
uint32_t writeaudio(const void *data, uint32_t frames);
// Times the consumer found the ring short and played silence.
uint64_t audiounderruns();

// ---- the headless capture ---------------------------------------------------

namespace headless {

// What the headless device has played since the capture was cleared.
struct audiocapture {
  uint64_t bytes;                  // bytes played
  uint64_t hash;                   // FNV-1a over every byte played
  uint64_t underruns;              // drains that found the ring short
  std::vector<uint8_t> data;       // the first bytes played (up to capturelimit)
};
constexpr size_t audiocapturelimit = 16u << 20;

// Drains what the clock says has been played, then copies the capture.
audiocapture getaudiocapture();
void clearaudiocapture();
// From this call on, what the device plays also goes to a WAV file at path
// as it plays, however long (the capture keeps only its first bytes); the
// call drains what the clock owes first, so a stretch starts and ends at the
// calls.  The file's sizes are written at every close of the device and when
// the path changes, so it is whole at those points; a device opened again in
// the same format goes on writing to it, one opened in another format ends
// its data (the header names one format).  A later call finishes the file
// before; empty: no file.
void setaudiowav(const std::string &path);

}  // namespace headless

// ---- the sound driver module's switches ----------------------------------------

// Faults and answers of the sound driver stand-in (platform/vkrsnd), kept in
// the platform library so that tests reach the module they load by name.
struct sounddriverswitches {
  std::atomic<int32_t> version{0x100002};  // what the version entry answers
  std::atomic<int32_t> startresult{0};     // non-zero: the start entry answers it and starts nothing
  std::atomic<int64_t> caps{-1};           // -1: the natural answer, else this value
  std::atomic<int32_t> capszerofrom{0};    // n > 0: the n-th caps call and every later one answer 0
  std::atomic<int32_t> capscalls{0};       // caps calls so far
  std::atomic<bool> give3dbuffers{false};  // create3dbuf hands out handles
  std::atomic<int32_t> play3dresult{-1};   // the play3d entry's answer
  std::atomic<uint32_t> requestframes{512};  // frames asked of the mix callback per request
};
sounddriverswitches &sounddriver();
// Puts every switch back and empties the call log.
void resetsounddriver();

// The driver's log of the calls that tests inspect (3D buffers and voices,
// starts and stops), one line each, e.g. "play3d 7 2 1 44100 100 0 0".
void sounddriverlog(const std::string &line);
std::vector<std::string> sounddrivercalls();
void clearsounddrivercalls();

}  // namespace plat
