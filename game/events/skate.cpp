// Skate sounds.
#include "events/skate.h"

#include <cstdlib>

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/flow.h"
#include "engine/pass.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"

namespace {

constexpr skatevoiceset startset() {
  return {skatevoice{-1, 0, 23, 0, 0}, skatevoice{-1, 0, 24, 0, 0}, skatevoice{-1, 0, 0, 0, 0}};
}
constexpr int32_t turnvoice = 2;

constexpr float speedscale = 50.0f;
constexpr int32_t hardturn = 0x6666;   // 144 degrees
constexpr int32_t carveturn = 0x1555;  // 30 degrees
constexpr float stopslowabove = 3.0f;
constexpr float stopfastfrom = 17.0f;
constexpr float stopfastbelow = 46.0f;
constexpr float carveabove = 17.0f;
constexpr float stridefastabove = 95.0f;
constexpr float stridemediumabove = 55.0f;
constexpr float footdown = 2.0f;  // a foot above this is off the ice
constexpr float footup = 40.0f;   // a foot this high has lifted

// The speed of the skater's current animation: the speed his playing row
// was started at (the motion record's speed request), as a byte; 0 while
// no animation plays.
uint8_t figureanimspeed(const actor *a) {
  if (a == nullptr || a->index >= animatedcount || animat(animslots[size_t(a->index)]) == nullptr) return 0;
  const float speed = actormotion(a).speedrequest;
  if (!(speed > 0.0f)) return 0;
  return speed >= 255.0f ? 255 : uint8_t(speed);
}

// The foot joints of the stride voices: 23 the left ankle, 24 the right.
constexpr int32_t leftfootjoint = 23, rightfootjoint = 24;

// The height of a foot above the figure's own ground, from the skater's
// posed points of this tick (no figure skeleton: both feet on the ice).
float figurejointheight(const actor *a, int32_t joint) {
  const int32_t point = joint == leftfootjoint ? fp_lankle : joint == rightfootjoint ? fp_rankle : -1;
  if (point < 0 || !hasfigurepoints(a)) return 0.0f;
  float p[3];
  figurepointcached(&actors[size_t(a->index)], point, p);
  return p[1];
}

bool finished(int32_t handle) { return handle == -1 || gsndlib.SNDfinished(handle) != 0; }

// Plays a skate sound on the skater; the handle, -1 when nothing started.
int32_t play(const actor *a, int32_t sound) {
  const int32_t handle = GSNDplayobject(skateslot, sound, gsndsource{&a->x, &a->vx});
  return handle > 0 ? handle : -1;
}

}  // namespace

skatevoiceset skatevoices = startset();
skatevoiceset skatevoicesspare = startset();
const skatereaders skatereadfigure = {figureanimspeed, figurejointheight};
skatereaders skateread = skatereadfigure;

void skatesoundreset() {
  skatevoices = startset();
  skatevoicesspare = startset();
  skateread = skatereadfigure;
}

void skatesoundtask() {
  if (skatesoundson == 0) return;
  const actor *nearest = nullptr;
  for (int32_t i = 0; i < playercount; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    if (nearest == nullptr || a.puckdist < nearest->puckdist) nearest = &a;
  }
  if (nearest != nullptr) skatesounds(nearest, skatevoices);
}

void skatestridestop(skatevoiceset &set) {
  for (int32_t n = 0; n < 2; n++) {
    skatevoice &v = set[size_t(n)];
    if (v.handle != -1) gsndlib.SNDstop(v.handle);
    v.played = 0;
    v.lifted = 1;
    v.handle = -1;
  }
}

void skatesounds(const actor *a, skatevoiceset &set) {
  for (int32_t n = 0; n < 2; n++)
    if (set[size_t(n)].handle != -1 && finished(set[size_t(n)].handle)) set[size_t(n)].handle = -1;
  const float s = float(skateread.animspeed(a)) * speedscale;
  if (s == 0.0f) return;

  skatevoice &turn = set[turnvoice];
  if (turn.handle == -1 || (turn.played == 0 && finished(turn.handle))) {
    const int32_t t = std::abs(int32_t(a->heading) - int32_t(a->facing));
    const float v = a->speed;
    if (t > hardturn) {
      if (v > stopslowabove && v < stopfastfrom) {
        skatestridestop(set);
        turn.handle = play(a, skate_stopslow);
      } else if (v >= stopfastfrom && v < stopfastbelow) {
        skatestridestop(set);
        turn.handle = play(a, skate_stopfast);
      }
      turn.played = 0;
    } else if (v > carveabove && t > carveturn) {
      skatestridestop(set);
      turn.handle = play(a, skate_carve);
      turn.played = 0;
    }
  }

  for (int32_t n = 0; n < 2; n++) {
    skatevoice &foot = set[size_t(n)];
    const float height = skateread.jointheight(a, foot.joint);
    if (foot.lifted == 0) {
      if (foot.played == 0 && height > footdown) {
        const int32_t sound = s > stridefastabove     ? skate_stridefast
                              : s > stridemediumabove ? skate_stridemedium
                                                      : skate_strideslow;
        foot.handle = play(a, sound);
        foot.played = 1;
      }
      if (height >= footup) foot.lifted = 1;
    } else if (height < footdown) {
      foot.lifted = 0;
      foot.played = 0;
      foot.handle = -1;
    }
  }
}
