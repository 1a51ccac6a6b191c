// Idle, goalie stance and bench animations: the goalie's stance and idle
// choosers, the stick and look animations of a waiting skater, the queued
// idle animations a figure plays without an actor, and the bench group with
// its own animation pool.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animentry;

// ---- the goalie idle records ---------------------------------------------------------

// One per side, kept in the state block "AIGIDLE".
struct goalieidlerecord {
  int32_t nextidle;             // clock time of the next idle animation
  std::array<uint8_t, 3> bits;  // see gi_ below
  int16_t pending;              // an idle row to play at the next chance, 0 none
};
// Bits: byte 0, byte 1, byte 2.
enum : uint8_t {
  gi0_ceremony = 0x02,
  gi0_ceremonyidle = 0x20,
  gi1_standupmate = 0x01,
  gi1_standup = 0x80,
  gi2_react = 0x40,
};
extern std::array<goalieidlerecord, 2> goalieidles;

// Registers "AIGIDLE" (after the match's own blocks) and clears the records.
void registeridleblock();
void cleargoalieidles();

// The goalie's random idle rows and the waiting skater's stick and look rows.
extern const std::array<int16_t, 7> goalieidlerows;
extern const std::array<int16_t, 4> stanceidlerows;
extern const std::array<int16_t, 4> skateridlerows;

// ---- choosers ------------------------------------------------------------------------

// 1 when the goalie keeps or started an idle or stance animation, 0 when the
// controller goes on.
int32_t chooseidleanim(actor *goalie);
// The goalie's base row.
int32_t chooseskaterow(actor *goalie);
// The option word of the goalie's side (his team's word in the game data),
// whose bits his rows and his skating plan follow.
uint32_t goaliesideword(const actor *goalie);
enum : uint32_t {
  sw_fastskate = 1u << 0,  // live play: the fast skating pair, and no spin on the spot
  sw_nearnet = 1u << 4,    // the goalie's own plan near his net
  sw_ready = 1u << 17,     // away from the crease: the ready row
  sw_crouch = 1u << 22,    // near the crease: the crouch
  sw_spin = 1u << 23,      // near the net: a spin on the spot toward a near target
};
// A random stick or look animation for a skater holding a position.
void positionidleanim(actor *a);

// ---- idle queues of figures ------------------------------------------------------------

// An animation of a bank (the bench bank for the bench figures).
struct idleentry {
  uint8_t *bank = nullptr;
  animentry *entry = nullptr;
};
using idlerefill = void (*)(int32_t figure);

constexpr int32_t idlefigurecount = 42;
constexpr int32_t idlequeuesize = 6;

// The idle queue of a drawn figure.
struct idlequeue {
  int32_t slot = -1;  // its chain head in the active pool, -1 empty
  idlerefill refill = nullptr;
  int32_t lastupdate = 0;
  std::array<idleentry, idlequeuesize> ring{};
  uint8_t read = 0;
  uint8_t write = 0;
};
extern std::array<idlequeue, idlefigurecount> idlequeues;

void playqueuedanim(int32_t figure, idleentry entry, int32_t blendframes);
void queueidleanim(int32_t figure, idleentry entry, idlerefill refill);
void setidleanim(int32_t figure, idleentry entry, idlerefill refill);
// The end event of a queued animation.
void queuedanimend(int32_t figure);
// Once per drawn frame for a figure with a queue.
void idlequeueupdate(int32_t figure);

// ---- the bench group --------------------------------------------------------------------

constexpr int32_t benchentrycount = 11;
extern const std::array<const char *, benchentrycount> benchentrynames;
extern uint8_t *benchbank;
extern std::array<animentry *, benchentrycount> benchentries;

void loadbenchanims();
void freebenchanims();
void benchidle(int32_t figure);
void benchrefill(int32_t figure);
void restartbenchidles();
// The bench loops' own random numbers (0..n-1), outside the match's generator.
int32_t benchrand(int32_t n);
void seedbenchrand(uint32_t seed);
