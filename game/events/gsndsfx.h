// Sound-effect voices and bank slots: 29 numbered slots, each with its bank
// file, and the 12 voices of the "SFX Queue" that every short effect of the
// front end and the match plays on.
#pragma once

#include <cstdint>

struct playopts;

constexpr int32_t gsndslotcount = 29;   // 0..27 loadable, 28 never
constexpr int32_t gsndvoicecount = 12;

struct GSNDbankslot {
  void *block;   // the loaded bank (or its header copy); null when empty
  int32_t bank;  // the library's bank number; -1 when empty
};
extern GSNDbankslot gsndslots[gsndslotcount];
// The game file of each slot (slot 27's is the chant archive).
extern const int32_t gsndslotfile[gsndslotcount];

// A followed object as the voices see it: its position (three 32-bit rink
// values) and its velocity (three 16.16 values).  An actor gives &x and &vx.
struct gsndsource {
  const int32_t *position;
  const int32_t *velocity;
};

enum : uint8_t { gsndplain = 0, gsndatpoint = 1, gsndfollowing = 2 };

struct GSNDvoice {
  uint8_t slot;
  uint8_t sound;
  uint8_t kind;     // gsndplain, gsndatpoint, gsndfollowing
  uint8_t volume;   // the library volume it started with
  int32_t handle;   // -1 free; 0 when nothing was started (volume 0)
  int32_t where[3]; // the point of a voice at a point
  gsndsource object;
};
// The voice table in its "SFX Queue" block; null while the effects are off.
extern GSNDvoice *gsndvoices;

// The deferred effect: its slot and sound and its state (-2 idle, -1 armed,
// 0 or more the voice it started on).
struct gsnddeferred {
  int32_t slot;
  int32_t sound;
  int32_t state;
};
extern gsnddeferred gsnddefer;
// The chant number of slot 27's entry "bank%d.bnk".
extern int32_t gsndchant;
// Empty slots, no voice table (its block is forgotten, not freed), an idle
// deferred effect (tests start from it).
void gsndsfxreset();

int32_t GSNDsfxinit();
int32_t GSNDfreeallbanks();
int32_t GSNDloadbank(int32_t slot, int32_t memclass);
int32_t GSNDloadchantbank(int32_t slot, int32_t chant, int32_t memclass);
int32_t GSNDfreebank(int32_t slot);
// The slot to play a bank group from, -1 none.
int32_t GSNDfindbank(int32_t group);
int32_t GSNDsfxvol(int32_t level);
// Plain play: the voice index (0 as well for a refused play), -1 off, -4 a
// slot out of range, -6 no free voice or the library failed.
int32_t GSNDplay(int32_t slot, int32_t sound);
// Pitched play at value 0..100 (key 42..74); the library handle.
int32_t GSNDplaypitch(int32_t slot, int32_t sound, int32_t value);
int32_t GSNDplaydeferred(int32_t slot, int32_t sound);
int32_t GSNDisplaying(int32_t slot, int32_t sound);
// Stops the voices holding that slot and sound.
int32_t GSNDstop(int32_t slot, int32_t sound);
int32_t GSNDstopslot(int32_t slot);
int32_t GSNDstopall();
void GSNDsweepvoices();

// The effects level of a slot: the crowd level for the crowd-reaction and
// chant slots, the effects level for the others.
int32_t gsndslotlevel(int32_t slot);
// A voice's sound has ended: nothing was started for it, or the library says so.
bool gsndvoicefinished(const GSNDvoice &v);
// The first free voice, -1 none.
int32_t gsndfreevoice();
// Starts the options on voice n (volume 0: nothing started, handle 0) and
// records it; the handle, or the library's negative answer.
int32_t gsndstartvoice(int32_t n, int32_t slot, int32_t sound, uint8_t kind, const playopts &options);
// The service's step of the deferred effect.
void gsnddeferredstep();
