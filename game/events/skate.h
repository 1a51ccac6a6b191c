// Skate sounds: the skater nearest the puck strides with a sound each time a
// foot lifts off the ice, and carves or stops with one when he turns
// sharply.  The sounds are patches 0..5 of the skate bank (slot 24), played
// on the skater so that they follow him.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// A skate voice: two stride voices (one a foot) and a turn voice.
struct skatevoice {
  int32_t handle;    // library sound handle, -1 none
  int32_t reserved;  // 0
  int16_t joint;     // the foot's joint in the figure: 23 and 24, 0 for the turn voice
  uint8_t lifted;    // the foot is in the air (a stride is armed again only once it is down)
  uint8_t played;    // this lift's stride has started / the turn sound may not be cut
};
using skatevoiceset = std::array<skatevoice, 3>;
// The set the selection uses, and a second set beside it that nothing uses.
extern skatevoiceset skatevoices;
extern skatevoiceset skatevoicesspare;
// Both sets as at start (tests start from it).
void skatesoundreset();

constexpr int32_t skateslot = 24;
// The skate bank's sounds.
enum : int32_t {
  skate_stridefast = 0,
  skate_stridemedium = 1,
  skate_strideslow = 2,
  skate_carve = 3,
  skate_stopslow = 4,
  skate_stopfast = 5,
};

// What the sound step reads of a skater's figure through the presentation:
// the speed byte of his current animation state and the height (y) of a
// joint of his figure.  A test may put its own readers here.
struct skatereaders {
  uint8_t (*animspeed)(const actor *a);
  float (*jointheight)(const actor *a, int32_t joint);
};
extern skatereaders skateread;
extern const skatereaders skatereadfigure;

// The selection: with the engine's skate-sound switch on, the sound step for
// the present player nearest the puck, on the first set.  Nothing calls it.
void skatesoundtask();
// The sound step of a skater on a set.
void skatesounds(const actor *a, skatevoiceset &set);
// Stops both stride sounds and marks both feet lifted.
void skatestridestop(skatevoiceset &set);
