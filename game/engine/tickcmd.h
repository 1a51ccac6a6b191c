// The tick command, the 68-byte controller record of one simulation tick, and
// the controller ring that carries tick commands from the sampler on the
// secondary timer thread to the match frame on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "bytes.h"

constexpr int32_t tickcommandsize = 68;
constexpr int32_t tickcontrollers = 12;  // word k = side x 6 + slot

// The record is kept as its bytes: the same 68 bytes travel through the ring,
// sit in the current tick command and go into replay records, and an in-game
// command's argument block overlays the controller words.
struct tickcommand {
  std::array<uint8_t, tickcommandsize> bytes;

  uint16_t mask() const { return get16le(&bytes[0]); }  // bit k: word k present
  void setmask(uint16_t v) { put16le(&bytes[0], v); }
  uint8_t commandflags() const { return bytes[3]; }  // bit 0 home, bit 1 away command
  void setcommandflags(uint8_t v) { bytes[3] = v; }
  int16_t elapsed() const { return int16_t(get16le(&bytes[4])); }  // timer ticks since the last sample
  void setelapsed(int16_t v) { put16le(&bytes[4], uint16_t(v)); }
  uint8_t homecode() const { return bytes[6]; }
  uint8_t awaycode() const { return bytes[7]; }
  void sethomecode(uint8_t v) { bytes[6] = v; }
  void setawaycode(uint8_t v) { bytes[7] = v; }
  uint32_t word(int32_t k) const { return get32le(&bytes[8 + 4 * k]); }
  void setword(int32_t k, uint32_t v) { put32le(&bytes[8 + 4 * k], v); }
  // The argument block of commands 26, 27 and 28: offsets 8..67.
  uint8_t *args() { return &bytes[8]; }
  const uint8_t *args() const { return &bytes[8]; }
  void clear() { bytes.fill(0); }
};
static_assert(sizeof(tickcommand) == tickcommandsize);

// Command flags of byte 3.
enum : uint8_t { tc_homecommand = 0x01, tc_awaycommand = 0x02 };

// In-game command codes that carry an argument block or reach the tick.
enum : uint8_t {
  cmd_pause = 1,
  cmd_replayscreen = 2,
  cmd_goaliepull = 13,
  cmd_strategy = 26,
  cmd_options = 27,
  cmd_linecards = 28,
  cmd_instantreplay = 31,
};

// Fields of a controller word.
enum : uint32_t {
  cw_rinkdirection = 0x000000FF,  // stick direction relative to the rink, 1/256 turns
  cw_screendirection = 0x0000FF00,
  cw_deflection = 0x00030000,     // 0 centred, 1 part way, 2 full
  cw_actions = 0x0FFC0000,        // ten action bits, bits 18-27
  cw_mapped = 0x10000000,
  cw_positionlock = 0x20000000,
};

// ---- the controller ring ----------------------------------------------------

constexpr int32_t ringslots = 8;
constexpr int32_t ringpaced = 100;  // takes paced at one per 3 timer ticks after attach

using ringsampler = void (*)(tickcommand *slot);
using ringoperation = void (*)();
using ringpopoperation = int32_t (*)(tickcommand *destination);

// One per program.  The producer (the secondary timer thread) writes only the
// slot after head and then head; the consumer (the main thread) reads slots up
// to head and then writes tail.
struct inputring {
  std::array<tickcommand, ringslots> slots{};
  std::atomic<int32_t> head{0};      // last published slot
  std::atomic<int32_t> tail{0};      // last consumed slot
  std::atomic<int32_t> filling{0};   // slot being filled
  std::atomic<int32_t> running{0};   // 1 between ringstart and ringstop
  std::atomic<int32_t> attached{0};  // 1 while the producer is registered with the timer
  std::atomic<int32_t> period{4};    // timer ticks between two samples
  std::atomic<int32_t> countdown{0}; // producer runs left before the next sample
  std::atomic<ringsampler> sampler{nullptr};
  int32_t consumed = 0;   // tick commands taken since the producer was attached
  uint32_t pacetick = 0;  // timer tick of the last paced take
  std::atomic<ringoperation> start{nullptr}, stop{nullptr};
  std::atomic<ringpopoperation> pop{nullptr};
};

extern inputring controllerring;
// The match's current tick command, the input of matchtick.
extern tickcommand currenttick;

// The producer, a low-timer callback.
void sampleinputtask();
// 1 when a tick command was copied to destination, else 0.
int32_t popinputrecord(tickcommand *destination);
void ringstart();
void ringstop();
int32_t ringstopped();
void ringclear();
void ringdetach();
// Puts the match's own start, stop and pop operations in place.
void ringinstall();
void ringsetsampler(ringsampler sampler);
int32_t ringperiod();
// Present for the developer tools; the match does not call them.
void ringsetperiod(int32_t period);
int32_t ringsetcountdown(int32_t countdown);  // 0 while running
void ringremovesampler(ringsampler sampler);
void ringattachproducer();
void ringdetachproducer();
