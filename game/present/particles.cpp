// Fireworks and ice spray: emitters and particles from fixed pools linked
// through free lists, stepped in whole simulation steps of particle time.
#include "present/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/gameclock.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "events/gsnd3d.h"
#include "fileio.h"
#include "fillpoly.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "prim3d.h"
#include "primlist.h"
#include "randnum.h"
#include "setbig.h"
#include "present/dirshots.h"
#include "present/drawprim.h"
#include "present/figure.h"
#include "present/figureparts.h"
#include "present/glows.h"
#include "present/palregion.h"
#include "present/puck.h"
#include "present/texgroup.h"
#include "shape.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/sceneobj.h"

// Runs short-lived particles for two effects, free-standing firework bursts and sprays that follow
// the skaters' feet, and draws them on a software or a 3D path. particleinit builds fixed pools
// and links the slots into free lists; emittercreate and particlespawn take slots from them,
// emitterfree and particlestep give them back. Fireworks are stepped by particleupdate and drawn
// through the scene callbacks emitterdepth and emitterdraw, while figuresprayupdate steps and
// draws sprays through spraymove and spraydraw. The shared state is particles, whose raw pool
// pointers belong to the unique_ptrs below, so emitters are valid only between particleinit and
// particlefree.
particlestate particles;

namespace {

// These own the memory; particles holds plain pointers into it. Both must be reset together, as
// releasepools does.
std::unique_ptr<particle[]> particlepool;
std::unique_ptr<emitter[]> emitterpool;
std::unique_ptr<screenvertex[]> vertexpool;
std::unique_ptr<uint8_t[]> outcodepool;

// A ramp entry of 0xFFFFFFFF would read as -1, the mark of a puff, once stored in a particle's
// colour. The near-white key 0xFFFEFEFE keeps the ramps clear of that value.
constexpr std::array<uint32_t, 6> keycolours{0xFFFEFEFE, 0xFFFF6464, 0xFF64FF64, 0xFFFFFF64, 0xFFFF64FF, 0xFF6464FF};
// Each row names four keycolours entries, and the same row of rampat gives the places on a 0 to
// 240 scale where they are reached. Places must rise strictly, because buildcolourramp divides by
// their differences.
constexpr std::array<std::array<int32_t, 4>, 4> rampkeys{{{0, 3, 1, 3}, {0, 2, 4, 0}, {0, 5, 0, 4}, {0, 1, 0, 5}}};
constexpr std::array<std::array<int32_t, 4>, 4> rampat{{{0, 50, 180, 240}, {0, 40, 150, 240}, {0, 60, 170, 240}, {0, 50, 140, 240}}};

uint32_t indexof(const emitter *e) { return uint32_t(e - particles.emitters); }
emitter *emitterat(uint32_t i) { return i == particlenone ? nullptr : &particles.emitters[i]; }

int32_t randombyte() { return int32_t(randomnum() & 0xFFu); }

// particleinit reserves the vertex and outcode pools only if this holds at that moment;
// draw3dparticles draws no particles when they are absent.
bool path3d() { return renderabout != nullptr; }

// The current view rotation (world into camera space).
const matrix3 *viewrotation() { return reinterpret_cast<const matrix3 *>(scenecamera.m); }

// A software pixel value: 5-6-5 (or 1-5-5-5 with bit 15 set, 0 staying 0)
// on the 16-bit path by the display's depth, else the palette's index.
uint32_t softcolour(uint32_t argb) {
  if (sceneparams.soft16 != 0) {
    const uint32_t r = (argb >> 16) & 0xFFu, g = (argb >> 8) & 0xFFu, b = argb & 0xFFu;
    // Light red 0xFFFF6464 becomes 0xFD8C at depth 15 and 0xFB2C otherwise. Opaque black at depth
    // 15 gives 0x8000, since only an argb of 0 stays 0.
    if (displaydepth.load() == 15) {
      const uint32_t v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
      return argb == 0 ? 0 : v | 0x8000u;
    }
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
  }
  return getcolour(argb);
}

// Blends four key colours into 80 entries, one for each eightieth of a particle's life, channel by
// channel. Entry 20 of the first ramp sits at 60, between stops 50 and 180, so f is 10/130, about
// 0.077, and green falls from 255 towards 100, giving 243.
void buildcolourramp(std::array<uint32_t, 80> &ramp, const std::array<int32_t, 4> &keys,
                     const std::array<int32_t, 4> &at) {
  for (int32_t k = 0; k < 80; k++) {
    const int32_t p = 3 * k;
    // Stopping at 2 keeps i + 1 inside the four stops. The last position is 237, below the final
    // stop of 240, so f stays under 1.
    int32_t i = 0;
    while (i < 2 && p >= at[size_t(i + 1)]) i++;
    const float f = float(p - at[size_t(i)]) / float(at[size_t(i + 1)] - at[size_t(i)]);
    const uint32_t a = keycolours[size_t(keys[size_t(i)])], b = keycolours[size_t(keys[size_t(i + 1)])];
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
      const float ca = float((a >> shift) & 0xFFu), cb = float((b >> shift) & 0xFFu);
      out |= (uint32_t(int32_t(ca + f * (cb - ca))) & 0xFFu) << shift;
    }
    ramp[size_t(k)] = path3d() ? out : softcolour(out);
  }
}

void loadspray() {
  for (int32_t i = 0; i < 16; i++) {
    // Red and green climb from 210 to 255 in steps of 3 under full blue, giving pale blue to
    // white. The alpha of 0xA0 is replaced when a streak is drawn.
    const uint32_t e = uint32_t(210 + i * 45 / 15);
    const uint32_t argb = 0xA0000000u | (e << 16) | (e << 8) | 0xFFu;
    particles.spraycolours[size_t(i)] = path3d() ? argb : softcolour(argb);
  }
  particles.sprayslots.fill(nullptr);
  // The puck's shape file carries the splat picture and the spray's sprite.
  const void *file = puckpresent.shapes;
  particles.splat = file != nullptr ? trylocateshape(file, "SPRA") : nullptr;
  particles.spraysprite = file != nullptr ? trylocateshape(file, "POOF") : nullptr;
  if (const void *splat = particles.splat) {
    // The last texel, width or height less one, is used for the far corners. Without the picture
    // the corners keep the defaults from particlestate.
    const float u0 = shapetexu(splat, 0.0f), v0 = shapetexv(splat, 0.0f);
    const float u1 = shapetexu(splat, float(shapewidth(splat) - 1));
    const float v1 = shapetexv(splat, float(shapeheight(splat) - 1));
    particles.sprau = {u0, u1, u1, u0};
    particles.sprav = {v0, v0, v1, v1};
  }
}

// Pushes the slot onto the free list and overwrites its next, so a caller walking an emitter's
// list must read or unlink next beforehand.
void freeparticle(uint32_t i) {
  particles.particles[i].next = particles.freeparticles;
  particles.freeparticles = i;
}

// The truncated whole-number rate of a spray of the given speed.
int32_t sprayrate(float speed) {
  // The added 1 keeps the rate at 1 or more for any speed from zero up. A setting of 128 with
  // speed 0.5 gives 3.5, cut to 3 particles per time unit.
  return int32_t(float(config.onplayplayer) / 255.0f * speed * 10.0f + 1.0f);
}

}  // namespace

void loadfireworks() {
  // Lets this be called again without leaking the previous group or its file.
  fireworksfree();
  for (size_t r = 0; r < 4; r++) buildcolourramp(particles.ramps[r], rampkeys[r], rampat[r]);
  particles.showon = 0;
  particles.lastburst = 0;
  // The art takes the match picture's colours.
  paletteselect(sceneregions[0]);
  opengamebigbyname("arena.viv");
  // The art is loaded between texgroupcreate and texgroupdone. fireworksfree later expects explo
  // to be the first set of this group.
  particles.fireworksgroup = texgroupcreate("Fireworks", path3d() ? 78 : 0);
  if (canopenfile("explo.fsh") != 0) particles.explo = texgroupload("explo", 0);
  setbig(nullptr);
  if (const void *file = particles.explo) {
    for (int32_t k = 1; k <= 7; k++) particles.burstframes[size_t(k - 1)] = getshape(file, k);
    particles.fireworkssprite = trylocateshape(file, "POOF");
  }
  texgroupdone();
}

void fireworksfree() {
  // The group deletes its own file while it still holds it (a scene teardown
  // may have freed every group first; then the file goes alone).
  const int32_t g = particles.fireworksgroup;
  // A group number may have been handed to another group after a teardown, so the slot must be in
  // use, carry the right name and, when explo is loaded, hold it as its first set. Exactly one
  // path then releases the file, which avoids freeing it twice.
  bool ours = false;
  if (g >= 0 && g < texgroupslots) {
    const texgroup &slot = texgroups.slots[size_t(g)];
    ours = (slot.flags & tg_inuse) != 0 && std::memcmp(slot.name.data(), "Firework", 8) == 0 &&
           (particles.explo == nullptr ||
            (slot.setcount > 0 && slot.firstset >= 0 && slot.firstset < texsetmax &&
             texgroups.sets[size_t(slot.firstset)] == particles.explo));
  }
  if (ours)
    texgroupdelete(g);
  else if (particles.explo != nullptr)
    purgememadr(particles.explo);
  // Clearing the number and the pointers makes a second call harmless: it finds no group and no
  // file. The frames and sprite point into the file and must go with it.
  particles.fireworksgroup = -1;
  particles.explo = nullptr;
  particles.burstframes.fill(nullptr);
  particles.fireworkssprite = nullptr;
}

// Both ends are reachable but only half as likely as the values between. With n = 3, a draw of
// 65,535 gives (196,605 + 32,768) >> 16 = 3, and 0 and 3 each come up about one time in six, 1 and
// 2 one in three.
int32_t randomupto(int32_t n) {
  const int64_t r = int64_t(randomnum() & 0xFFFFu);
  return int32_t((r * n + 32768) >> 16);
}

namespace {
void releasepools() {
  // Must come before particles is reset, because it finds the group and file to free through that
  // state.
  fireworksfree();
  particlepool.reset();
  emitterpool.reset();
  vertexpool.reset();
  outcodepool.reset();
  particles = particlestate{};
}
}  // namespace

int32_t particleinit(int32_t count, int32_t emitters) {
  // The old pools go before the counts are checked, so a refused call still leaves the system
  // empty. particles.emitters is then null, which makes particleupdate and sprayattach return
  // early.
  releasepools();
  if (count < 1 || count > particlemaxcount || emitters < 1) return 0;
  particlepool = std::make_unique<particle[]>(size_t(count));
  emitterpool = std::make_unique<emitter[]>(size_t(emitters));
  particles.particles = particlepool.get();
  particles.emitters = emitterpool.get();
  if (path3d()) {
    vertexpool = std::make_unique<screenvertex[]>(size_t(3 * count));
    outcodepool = std::make_unique<uint8_t[]>(size_t(3 * count));
    particles.vertices = vertexpool.get();
    particles.outcodes = outcodepool.get();
  }
  particles.particlecount = count;
  particles.emittercount = emitters;
  for (int32_t i = 0; i < count; i++) {
    particle &p = particles.particles[i];
    p = {};
    // Each particle owns three consecutive vertices for good. The last of 5,461 starts at 16,380
    // and ends at 16,382, which fits under the 14-bit mask of 16,383.
    p.vertex = uint16_t(3 * i);
    p.next = i + 1 < count ? uint32_t(i + 1) : particlenone;
  }
  particles.freeparticles = 0;
  for (int32_t i = 0; i < emitters; i++) {
    emitter &e = particles.emitters[i];
    e = {};
    e.previous = particlenone;
    e.next = i + 1 < emitters ? uint32_t(i + 1) : particlenone;
    e.particles = particlenone;
  }
  particles.freeemitters = 0;
  particles.activeemitters = particlenone;
  particles.haze = particles.hazerate = 0.0f;
  particles.lasthaze = 0;
  // The loaders fill fields of particles, so they have to follow releasepools, which resets the
  // whole struct.
  loadfireworks();
  loadspray();
  return 1;
}

void particlefree() {
  scenehooknote("particlefree");
  releasepools();
}

// Moves one slot from the free list to the head of the emitter's list and fills it from the
// emitter's current fields. With the pool exhausted it does nothing, and the caller isn't told.
void particlespawn(emitter *e, int32_t now) {
  if (particles.freeparticles == particlenone) return;
  const uint32_t i = particles.freeparticles;
  particle &p = particles.particles[i];
  particles.freeparticles = p.next;
  p.next = e->particles;
  e->particles = i;
  p.velocity = e->velocity;
  if (e->spread > 0) {
    const uint32_t s = uint32_t(e->spread);
    const uint32_t r1 = randomnum(), r2 = randomnum(), r3 = randomnum();
    // A spread of 60 adds a whole number from -30 to 29 on each axis.
    p.velocity.x += float(int32_t(r1 % s) - e->spread / 2);
    p.velocity.y += float(int32_t(r2 % s) - e->spread / 2);
    p.velocity.z += float(int32_t(r3 % s) - e->spread / 2);
  }
  // The floor of 1 guards the modulo against a zero life. Lifetimes run from half of life to just
  // under one and a half times it: 120 to 359 units for a firework's 240, 40 to 119 for a spray's
  // 80.
  const int32_t life = std::max(e->life, 1);
  p.death = now + int32_t(randomnum() % uint32_t(life)) + e->life / 2;
  // Only sprays on the 3D path make puffs. About 4 in 100 become one (10 of 256 byte values); with
  // the player setting below 255 half of the rest join them, about 52 in 100 altogether.
  bool puff = false;
  if (path3d() && e->kind == 1) {
    if (randombyte() < 10)
      puff = true;
    else if (config.onplayplayer < 255 && (randomnum() & 1u) != 0)
      puff = true;
  }
  if (puff) {
    p.colour = -1;
  } else {
    // Lies between 0.5 and 1.5 times the emitter's size, so streaks of one emitter differ in
    // length. Puffs leave the slot's old value, which particlestep doesn't read for them.
    p.trailfactor = e->size * (float(randombyte()) / 255.0f) + e->size * 0.5f;
    p.colour = e->colour;
  }
  p.birth = now;
  p.position = e->position;
  // The tail starts on the head, so an unstepped particle has no streak. pv_new makes the draw
  // skip it once.
  p.trail = e->position;
  p.age = 0.0f;
  // Keeps the vertex index and drops pv_stuck left by the slot's previous use.
  p.vertex = uint16_t((p.vertex & pv_index) | pv_new);
  if (particles.outcodes != nullptr) {
    const size_t at = p.vertex & pv_index;
    particles.outcodes[at] = particles.outcodes[at + 1] = particles.outcodes[at + 2] = 1;
  }
}

// Takes a free slot, puts it at the head of the active list and fills every setting before the
// first spawn, which reads them. Returns null when no slot is free. An endoffset of -1 means it
// emits until stopped; otherwise emission ends at start + endoffset.
emitter *emittercreate(const vector3 &position, const vector3 &velocity, int32_t kind, int32_t spread,
                       int32_t endoffset, int32_t rate, int32_t life, int32_t colour, float size, float drag,
                       float gravity, int32_t start) {
  emitter *e = emitterat(particles.freeemitters);
  if (e == nullptr) return nullptr;
  particles.freeemitters = e->next;
  e->previous = particlenone;
  e->next = particles.activeemitters;
  if (emitter *head = emitterat(particles.activeemitters)) head->previous = indexof(e);
  particles.activeemitters = indexof(e);
  e->burstframe = 0;
  e->kind = kind;
  e->position = e->target = position;
  e->velocity = velocity;
  e->spread = spread;
  if (endoffset == -1) {
    e->continuous = 1;
    // An end time of 0 takes effect once continuous is cleared: emitterupdate then takes the
    // smaller of 0 and now, so emission ceases at once for any time from zero up.
    e->endtime = 0;
  } else {
    e->continuous = 0;
    e->endtime = start + endoffset;
  }
  e->particles = particlenone;
  e->starttime = e->lastemit = e->lastupdate = start;
  e->rate = rate;
  e->life = life;
  e->colour = colour;
  e->size = size;
  e->drag = drag;
  e->gravity = gravity;
  e->handle = 0;
  // emitterupdate frees an emitter that has no particles, so this first one keeps it alive until
  // its first update. If the particle pool is empty, that update frees the emitter.
  particlespawn(e, start);
  if (kind == 0)
    e->handle = sceneadd("KAPOW", &e->position.x, emitterdepth, emitterdraw, so_other, 12, e);
  return e;
}

// Returns the particles, the scene entry and the slot itself. The emitter must be on the active
// list, since unlinking trusts previous and next. A spray's entry in sprayslots isn't cleared
// here; spraymove and sprayfree do that.
void emitterfree(emitter *e) {
  if (e == nullptr) return;
  for (uint32_t i = e->particles; i != particlenone;) {
    const uint32_t next = particles.particles[i].next;
    freeparticle(i);
    i = next;
  }
  e->particles = particlenone;
  if (e->kind == 0 && e->handle != 0) sceneremove(e->handle);
  e->handle = 0;
  // No predecessor means this was the head, so the list start moves on instead.
  if (emitter *p = emitterat(e->previous))
    p->next = e->next;
  else
    particles.activeemitters = e->next;
  if (emitter *n = emitterat(e->next)) n->previous = e->previous;
  e->previous = particlenone;
  e->next = particles.freeemitters;
  particles.freeemitters = indexof(e);
}

// Frees fireworks only. Sprays are also referred to from sprayslots and are left for sprayfree.
void emitterclear() {
  for (uint32_t i = particles.activeemitters; i != particlenone;) {
    emitter *e = &particles.emitters[i];
    // Read before the free, which reuses next for the free list.
    i = e->next;
    if (e->kind == 0) emitterfree(e);
  }
}

// Particles already out live on; the emitter goes when an update finds none left. Nothing sets
// continuous again, so a stopped emitter can't be restarted.
void emitterstop(emitter *e) {
  if (e != nullptr) e->continuous = 0;
}

int32_t emitterparticlecount(const emitter *e) {
  int32_t n = 0;
  for (uint32_t i = e->particles; i != particlenone; i = particles.particles[i].next) n++;
  return n;
}

// Ages, moves, bounces and recolours the emitter's particles, and frees those whose time is up. s
// is the number of whole steps to cover in one move, while ages come from now itself.
void particlestep(emitter *e, int32_t now, int32_t s) {
  const float board = float(rinkboardx - 10);
  // Pointing at the link rather than the particle lets an entry be cut out of the singly linked
  // list without tracking its predecessor.
  uint32_t *link = &e->particles;
  while (*link != particlenone) {
    const uint32_t i = *link;
    particle &p = particles.particles[i];
    const bool stuck = (p.vertex & pv_stuck) != 0;
    // Cuts off the corners of the rink: at the end board, z = 4790, a spray particle this close to
    // the side, |x| of rinkboardx - 960 or more, is ended rather than stuck to a flat board.
    if (e->kind == 1 && !stuck && std::fabs(p.position.x) + std::fabs(p.position.z) >= float(rinkboardx + 3830))
      p.death = now - 1;
    if (now >= p.death) {
      *link = p.next;
      // The list has to skip the particle first, because freeparticle overwrites next.
      freeparticle(i);
      continue;
    }
    if (!stuck) {
      const float fs = float(s);
      p.position.x += p.velocity.x * fs;
      p.position.y += p.velocity.y * fs;
      p.position.z += p.velocity.z * fs;
      if (p.colour != -1) {
        // Puts the tail 3 to 9 steps of motion behind the head at size 1. With a factor of 1 and a
        // velocity of 20 the tail trails by 120 units.
        const float t = p.trailfactor * -6.0f;
        p.trail = {p.position.x + p.velocity.x * t, p.position.y + p.velocity.y * t,
                   p.position.z + p.velocity.z * t};
      }
      p.velocity.y -= fs * e->gravity;
      // The exponent is s + 1, so a single step at 0.95 scales the velocity by 0.9025.
      const float d = std::pow(e->drag, float(s + 1));
      p.velocity.x *= d;
      p.velocity.y *= d;
      p.velocity.z *= d;
      // The ice: height is held at 2 and three tenths of the vertical speed is kept, reversed, so
      // a fall at 10 rebounds at 3.
      if (p.position.y < 2.0f) {
        p.position.y = 2.0f;
        p.velocity.y = -p.velocity.y * 0.3f;
      }
      if (e->kind == 1) {
        const float x = std::clamp(p.position.x, -board, board);
        const float z = std::clamp(p.position.z, -4790.0f, 4790.0f);
        // A changed coordinate means a board was crossed; the particle is pinned there and moves
        // no more.
        if (x != p.position.x || z != p.position.z) {
          p.position.x = x;
          p.position.z = z;
          p.vertex |= pv_stuck;
          // Stretches the lifetime sixfold around now without a jump in age. Born at 100, due at
          // 200 and hitting at 150, it becomes -150 and 450: the age is 300/600, still 0.5, and
          // 300 units remain instead of 50.
          p.birth = 6 * p.birth - 5 * now;
          p.death = 6 * p.death - 5 * now;
        }
      }
    }
    p.age = float(now - p.birth) / float(p.death - p.birth);
    if (e->kind == 0) {
      // The clamp keeps the index valid if the clock has gone back past the birth, which makes the
      // age negative. An age of 0.5 picks entry 40.
      const int32_t k = std::clamp(int32_t(p.age * 80.0f), 0, 79);
      p.colour = int32_t(particles.ramps[size_t(e->colour & 3)][size_t(k)]);
    } else if (p.colour != -1) {
      // A new random shade at each step makes the spray glitter.
      p.colour = int32_t(particles.spraycolours[randomnum() & 15u]);
    }
    link = &p.next;
  }
}

// Emits what is due since the last call, then steps the particles. Returns 0 after freeing an
// emitter found empty; the pointer must then be dropped.
int32_t emitterupdate(emitter *e, int32_t now) {
  if (e->particles == particlenone) {
    emitterfree(e);
    return 0;
  }
  const int32_t h = e->continuous != 0 ? now : std::min(e->endtime, now);
  // A burst started at 1000 with end offset 15 and rate 20 emits 300 particles in all, however the
  // updates fall. Past the end time h stays put and the count is 0.
  int32_t count = e->lastemit < h ? (h - e->lastemit) * e->rate : 0;
  e->lastemit = h;
  // Limits a spray after a long gap. The capped number is still spread over the whole way to the
  // target.
  if (e->kind == 1) count = std::min(count, 20);
  if (count > 0) {
    const float n = float(count);
    // Spawning along the line from the old place to the target leaves an even trail behind a
    // moving foot instead of one clump per update.
    const vector3 step{(e->target.x - e->position.x) / n, (e->target.y - e->position.y) / n,
                       (e->target.z - e->position.z) / n};
    for (int32_t k = 0; k < count; k++) {
      e->position.x += step.x;
      e->position.y += step.y;
      e->position.z += step.z;
      particlespawn(e, now);
    }
  }
  if (now >= e->lastupdate) {
    // Four time units make one step. With less than that, and nothing emitted, lastupdate stays so
    // the time adds up; after a real step the remainder is dropped, so 7 units give one step.
    const int32_t s = int32_t(float(now - e->lastupdate) * 0.25f);
    if (s == 0) {
      if (count > 0) particlestep(e, now, 1);
    } else {
      particlestep(e, now, s);
      e->lastupdate = now;
    }
  } else {
    // The clock has gone back: take one step and pick up again from the new time.
    particlestep(e, now, 1);
    e->lastupdate = now;
  }
  return 1;
}

// Has to run before emitterdraw, which uses the view and screen positions stored here. The scene
// gets the view depth as the result.
int32_t emitterdepth(void *user) {
  emitter *e = static_cast<emitter *>(user);
  screenpoint sp{};
  sceneviewpos(&e->position, &e->viewposition, &sp);
  e->screen[0] = int32_t(sp.x);
  e->screen[1] = int32_t(sp.y);
  return int32_t(e->viewposition.z);
}

namespace {

bool onscreen(float x, float y) {
  return x >= 0.0f && x <= float(scenewidth) && y >= 0.0f && y <= float(sceneheight);
}

// Software path: each streak a thin triangle from its tail to its head.
void drawsoftparticles(emitter *e) {
  for (uint32_t i = e->particles; i != particlenone; i = particles.particles[i].next) {
    particle &p = particles.particles[i];
    // Clears the mark and skips the particle for this one draw, whether or not it would be on
    // screen.
    if ((p.vertex & pv_new) != 0) {
      p.vertex &= uint16_t(~pv_new);
      continue;
    }
    vector3 view{}, tailview{};
    screenpoint head{}, tail{};
    sceneviewpos(&p.position, &view, &head);
    if (view.z <= 100.0f || !onscreen(head.x, head.y)) continue;
    sceneviewpos(&p.trail, &tailview, &tail);
    const screenpointint h{int32_t(head.x), int32_t(head.y)}, t{int32_t(tail.x), int32_t(tail.y)};
    // The head narrows with age, from 0.042 of the streak's extent on each side to 0.012.
    const float c = (1.4f - p.age) * 0.03f;
    int32_t ox = int32_t(c * float(h.y - t.y)), oy = int32_t(c * float(h.x - t.x));
    // Keeps very short streaks from collapsing to a triangle of no width.
    if (ox == 0 && oy == 0) ox = 1;
    const screenpointint tri[3] = {t, {h.x + ox, h.y + oy}, {h.x - ox, h.y - oy}};
    fillpoly(uint32_t(p.colour), 3, tri, 0, fillsolid);
  }
}

uint32_t withalpha(uint32_t colour, float alpha) {
  return (colour & 0x00FFFFFFu) | (uint32_t(std::clamp(alpha, 0.0f, 255.0f)) << 24);
}

std::array<uint32_t, particletrimax * 3> trilist{};
int32_t tricount = 0;

// 3D path: streaks into one indexed mesh, puffs and board splats as quads.
void draw3dparticles(emitter *e) {
  screenvertex *verts = particles.vertices;
  uint8_t *codes = particles.outcodes;
  if (verts == nullptr || codes == nullptr) return;
  // The streaks' sprite, its page bound unless the burst's page is that one.
  const void *sprite = e->kind == 0 ? particles.fireworkssprite : particles.spraysprite;
  if (sprite != nullptr)
    facesetstate(4u | uint32_t(shapepage(sprite) & 0xFF) << 8);
  else
    texnone();
  std::array<float, 3> su{0.0f, 0.0f, 0.0f}, sv{0.0f, 0.0f, 0.0f};
  if (sprite != nullptr) {
    su = {shapetexu(sprite, 10.0f), shapetexu(sprite, 0.0f), shapetexu(sprite, 19.0f)};
    sv = {shapetexv(sprite, 58.0f), shapetexv(sprite, 0.0f), shapetexv(sprite, 0.0f)};
  }
  pushdepthmode(1);
  MORVEL_setstate(106, 0);
  MORVEL_setstate(206, 1);
  if (e->kind == 0) MORVEL_setstate(104, 1);
  setcullmode(0);
  tricount = 0;
  for (uint32_t i = e->particles; i != particlenone; i = particles.particles[i].next) {
    particle &p = particles.particles[i];
    if ((p.vertex & pv_new) != 0) {
      p.vertex &= uint16_t(~pv_new);
      continue;
    }
    vector3 view{};
    screenpoint head{};
    sceneviewpos(&p.position, &view, &head);
    if (view.z <= 100.0f || !onscreen(head.x, head.y)) continue;
    const bool stuck = (p.vertex & pv_stuck) != 0;
    if (p.colour == -1) {
      std::array<screenvertex, 4> q{};
      if (stuck) {
        // A splat in the plane of the board the particle hit.
        std::array<vector3, 4> corners{};
        const float c[4][2] = {{-64, -64}, {64, -64}, {64, 64}, {-64, 64}};
        for (size_t k = 0; k < 4; k++) {
          // particlestep clamps z to exactly 4790 or -4790, so this test finds the end boards.
          // Anything else stuck is on a side board, and its splat lies in the y-z plane.
          if (p.position.z >= 4790.0f || p.position.z <= -4790.0f)
            corners[k] = {c[k][0], c[k][1], 0.0f};
          else
            corners[k] = {0.0f, c[k][1], c[k][0]};
        }
        const uint32_t colour = withalpha(0xFFFFFFFFu, (1.0f - p.age) * 0.25f * 255.0f);
        for (size_t k = 0; k < 4; k++) {
          vector3 turned{};
          // The corners are offsets in world axes, so they need only the camera's rotation before
          // being added to the particle's view position.
          transformpoint(&corners[k], viewrotation(), &turned);
          vector3 at{view.x + turned.x, view.y + turned.y, view.z + turned.z};
          // Keeps the division by depth below from meeting zero or a negative value.
          if (at.z <= 1.0f) at.z = 1.0f;
          screenpoint sp{};
          projectpointsxy(1, &at, &sp);
          // Depth is taken 20 units nearer than the corner, so the splat isn't lost in the board
          // it lies on.
          q[k] = {sp.x, sp.y, (at.z - 20.0f) / 64000.0f, 1.0f / at.z, colour, 0, particles.sprau[k], particles.sprav[k]};
        }
      } else {
        // A puff grows from nothing to 64 units either side of its centre while its alpha falls
        // from 127 to 0.
        const float h = projectsize(view.z) * p.age * 64.0f;
        const uint32_t colour = withalpha(0xFFFFFFFFu, (1.0f - p.age) * 0.5f * 255.0f);
        const float xs[4] = {head.x - h, head.x + h, head.x + h, head.x - h};
        const float ys[4] = {head.y - h, head.y - h, head.y + h, head.y + h};
        for (size_t k = 0; k < 4; k++)
          q[k] = {xs[k], ys[k], view.z / 64000.0f, 1.0f / view.z, colour, 0, particles.sprau[k], particles.sprav[k]};
      }
      drawquad3d(&q[0], &q[1], &q[2], &q[3]);
      continue;
    }
    // Streaks that hit a board vanish; only puffs leave a splat.
    if (stuck) continue;
    vector3 tailview{};
    screenpoint tail{};
    sceneviewpos(&p.trail, &tailview, &tail);
    const uint32_t at = p.vertex & pv_index;
    const float dx = head.x - tail.x, dy = head.y - tail.y;
    // Half the head's width as a share of the streak's length, drawn afresh each time so it
    // flickers. A byte of 200 at age 0.5 gives 0.042, about 2 pixels on a 50-pixel streak.
    const float w = float(randombyte()) * 0.0003f * (1.2f - p.age);
    // Possible only past an age of about 0.63; at 0.8 the byte must exceed about 200, roughly one
    // draw in five.
    const bool sparkle = p.age * float(randombyte()) > 160.0f;
    const uint32_t headcolour =
        sparkle ? 0xBFFFFFFFu : withalpha(uint32_t(p.colour), (1.0f - p.age) * 255.0f);
    const float z = view.z / 64000.0f, rhw = 1.0f / view.z;
    // The tail has alpha 0, so the streak fades out towards it. It shares the head's depth.
    verts[at] = {tail.x, tail.y, z, rhw, uint32_t(p.colour) & 0x00FFFFFFu, 0, su[0], sv[0]};
    verts[at + 1] = {head.x + w * dy, head.y + w * dx, z, rhw, headcolour, 0, su[1], sv[1]};
    verts[at + 2] = {head.x - w * dy, head.y - w * dx, z, rhw, headcolour, 0, su[2], sv[2]};
    for (uint32_t k = 0; k < 3; k++) outcode(&verts[at + k], &codes[at + k]);
    // Streaks beyond the size of trilist are left out of the mesh.
    if (tricount < particletrimax) {
      trilist[size_t(3 * tricount)] = at;
      trilist[size_t(3 * tricount + 1)] = at + 1;
      trilist[size_t(3 * tricount + 2)] = at + 2;
      tricount++;
    }
  }
  if (tricount > 0) drawtrimesh3d(tricount, verts, trilist.data(), codes);
  if (hasgouraud != 0 && e->kind == 0) {
    // A light flash over the first seven or so time units: 0.7 at the start, 0.4 after three.
    const float g = 0.7f - float(e->lastupdate - e->starttime) * 0.1f;
    if (g > 0.0f) {
      texnone();
      setvertextype(3);
      glowrecord glow{};
      glow.point = e->viewposition;
      glow.size = 1200.0f;
      glow.intensity = g;
      glow.colour = particles.ramps[size_t(e->colour & 3)][50];
      glow.reserved = int32_t(0xFF808080u);
      glow.flags = glow_omni;
      drawlightglow(glow);
      setvertextype(0);
    }
  }
  MORVEL_setstate(206, 0);
  MORVEL_setstate(104, 0);
  MORVEL_setstate(106, 1);
  popdepthmode();
}

}  // namespace

void emitterdraw(void *user) {
  emitter *e = static_cast<emitter *>(user);
  // Nothing is drawn behind or right at the camera, and the burst's frames don't advance either.
  if (e->viewposition.z <= 10.0f) return;
  if (path3d()) texgroupuse(e->kind == 0 ? particles.fireworksgroup : puckpresent.group);
  // The burst: its seven frames once, one a drawn frame, fading out, 256
  // units wide about the emitter.
  if (e->kind == 0 && e->burstframe < 7) {
    const float f = projectsize(e->viewposition.z);
    const void *frame = particles.burstframes[size_t(e->burstframe)];
    drawsprite3d(frame, float(e->screen[0]) - 128.0f * f, float(e->screen[1]) - 128.0f * f, 256.0f * f, 256.0f * f,
                 e->viewposition.z, 1.0f - float(e->burstframe) / 7.0f);
    e->burstframe++;
  }
  if (path3d())
    draw3dparticles(e);
  else
    drawsoftparticles(e);
}

void fireworksstart() {
  particles.showon = 1;
  particles.lastburst = getgameclock() / 83;
}

void fireworksstop() { particles.showon = 0; }

void fireworksburst(int32_t now) {
  const float x = float(randomupto(2000) - 1000);
  const float y = float(1500 + randomupto(1000) - 500);
  const float z = float(randomupto(2000) - 1000);
  const int32_t spread = 60 + randomupto(30);
  const int32_t end = 10 + randomupto(10);
  const int32_t rate = 30 - randomupto(20);
  const int32_t ramp = randomupto(3);
  emittercreate({x, y, z}, {0.0f, 20.0f, 0.0f}, 0, spread, end, rate, 240, ramp, 1.0f, 0.95f, 1.0f, now);
  // Each burst thickens the haze faster, up to a limit; particleupdate takes 0.001 off again per
  // call, so one burst's share lasts ten calls.
  particles.hazerate = std::min(particles.hazerate + 0.01f, 0.08f);
  static constexpr std::array<int32_t, 3> variants{2, 3, 4};
  const int32_t position[3] = {int32_t(x), int32_t(y), int32_t(z)};
  GSNDplay3d(26, variants[randomnum() % 3u], position);
}

void particleupdate(int32_t now) {
  scenehooknote(std::string("particleupdate ") + std::to_string(now));
  if (particles.emitters == nullptr) return;
  if (particles.showon != 0) {
    // A higher arena setting shortens the pause: 200 gives (610 - 400) / 6 = 35 time units. After
    // that each update has a one in four chance, so bursts don't fall into a beat. A clock that
    // went back counts as due.
    const int32_t gap = (610 - 2 * config.offplayarena) / 6;
    if ((now < particles.lastburst || now >= particles.lastburst + gap) && (randomnum() & 3u) == 3u) {
      fireworksburst(now);
      particles.lastburst = now;
    }
  }
  for (uint32_t i = particles.activeemitters; i != particlenone;) {
    emitter *e = &particles.emitters[i];
    // Taken first, since the update may free this emitter and relink it.
    i = e->next;
    if (e->kind == 0) emitterupdate(e, now);
  }
  if (particles.haze > 0.0f || particles.hazerate > 0.0f) {
    const int32_t before = int32_t(particles.haze);
    particles.haze = std::clamp(particles.haze + particles.hazerate * float(now - particles.lasthaze), 0.0f, 100.0f);
    // The fog is set only when its whole-number level changes.
    if (int32_t(particles.haze) != before) setarenafog(int32_t(particles.haze));
  }
  particles.hazerate = std::max(particles.hazerate - 0.001f, -0.02f);
  // Updated even while there is no haze, so idle time isn't charged to the next burst.
  particles.lasthaze = now;
}

// Starts a continuous spray in the first free slot and returns the slot, or -1 when the spray
// can't start. The caller's point is changed: its height is set to 0, on the ice.
int32_t sprayattach(int32_t now, vector3 &point, const vector3 &velocity, float speed) {
  if (israge == 0 && alphamod1555 == 0) return -1;
  if (particles.emitters == nullptr || point.y > 500.0f) return -1;
  int32_t slot = 0;
  while (slot < sprayslotcount && particles.sprayslots[size_t(slot)] != nullptr) slot++;
  if (slot == sprayslotcount) return -1;
  point.y = 0.0f;
  emitter *e = emittercreate(point, velocity, 1, 15, -1, sprayrate(speed), 80, 0, 0.1f, 0.95f, 0.9f, now);
  if (e == nullptr) return -1;
  particles.sprayslots[size_t(slot)] = e;
  return slot;
}

namespace {
emitter *sprayat(int32_t slot) {
  if (slot < 0 || slot >= sprayslotcount) return nullptr;
  return particles.sprayslots[size_t(slot)];
}
}  // namespace

// Moves a spray towards the new point and steps it. The result replaces the caller's slot: -1
// means the spray has died out and its slot is free again.
int32_t spraymove(int32_t slot, vector3 &point, const vector3 &velocity, float speed, int32_t now) {
  emitter *e = sprayat(slot);
  if (e == nullptr) return -1;
  // A foot above 500 ends the emission, yet the update below still runs so the remaining particles
  // can age and die.
  if (point.y > 500.0f) spraystop(slot);
  point.y = 0.0f;
  e->target = point;
  e->velocity = velocity;
  e->rate = sprayrate(speed);
  if (emitterupdate(e, now) == 0) {
    particles.sprayslots[size_t(slot)] = nullptr;
    return -1;
  }
  return slot;
}

void spraystop(int32_t slot) {
  if (emitter *e = sprayat(slot)) e->continuous = 0;
}

void spraydraw(int32_t slot) {
  if (emitter *e = sprayat(slot)) {
    emitterdepth(e);
    emitterdraw(e);
  }
}

void sprayfree(int32_t slot) {
  if (emitter *e = sprayat(slot)) {
    emitterfree(e);
    particles.sprayslots[size_t(slot)] = nullptr;
  }
}

namespace {

// The world point of a figure's ankle and the direction its spray leaves in:
// the figure's facing turned onto the side's foot, rising.
void figuresprayorigin(figure &f, int32_t side, float speed, vector3 &point, vector3 &velocity) {
  const int32_t joint = figurejointindex[size_t(side == 0 ? fj_lankle : fj_rankle)];
  // Without that joint the figure's own position stands in.
  const vector3 v = joint >= 0 ? f.viewjoints[size_t(joint)] : f.viewposition;
  matrix3 inverse{};
  // The transpose of a rotation is its inverse, so it takes the camera-space joint back to world
  // axes; the camera's position is then added.
  mattranspose(viewrotation(), &inverse);
  vector3 world{};
  transformpoint(&v, &inverse, &world);
  point = {scenecamera.x + world.x, scenecamera.y + world.y, scenecamera.z + world.z};
  // The figure's own x axis stands for the foot's.
  const vector3 foot{60.0f, 0.0f, 0.0f};
  vector3 d{};
  transformpoint(&foot, reinterpret_cast<const matrix3 *>(f.rotation.data()), &d);
  // Flips a direction that points down, so the spray rises: d.y = -12 at speed 0.5 gives k = -0.5
  // and an upward velocity of 6.
  const float k = d.y < 0.0f ? -speed : speed;
  velocity = {d.x * k, d.y * k, d.z * k};
}

}  // namespace

void figurespray(int32_t n, float left, float right) {
  if (!path3d()) return;
  figure *f = figureat(n);
  if (f == nullptr || (f->flags & ff_visible) == 0) return;
  if (viewmode == 0 && (config.onplayplayer < 50 || config.offplayplayer < 50)) return;
  f->leftspeed = left;
  f->rightspeed = right;
  const int32_t clock = getgameclock();
  f->spraytime = clock;
  for (int32_t side = 0; side < 2; side++) {
    const float speed = side == 0 ? left : right;
    int32_t &slot = side == 0 ? f->leftspray : f->rightspray;
    vector3 &point = side == 0 ? f->leftspraypoint : f->rightspraypoint;
    vector3 &velocity = side == 0 ? f->leftsprayvelocity : f->rightsprayvelocity;
    if (speed > 0.4f) {
      // A spray still dying out blocks a new one on that foot until figuresprayupdate sets the
      // slot to -1.
      if (slot != -1) continue;
      figuresprayorigin(*f, side, speed, point, velocity);
      slot = sprayattach(clock / 83, point, velocity, speed);
      // The director remembers a left spray for its replay shot, attached or not.
      if (side == 0) directorspraynote(clock, n, point.x, point.z, velocity.x, velocity.z);
    } else if (slot != -1) {
      spraystop(slot);
    }
  }
}

void figuresprayupdate() {
  scenehooknote("figuresprayupdate");
  const int32_t clock = getgameclock();
  for (figure &f : figures()) {
    if (figuremodeof(f) != 2) continue;
    // A spray also ends when figurespray hasn't been called for the figure for over 3000 clock
    // units, about 36 of particle time.
    const bool stop = (f.flags & ff_visible) == 0 || clock - f.spraytime > 3000;
    for (int32_t side = 0; side < 2; side++) {
      int32_t &slot = side == 0 ? f.leftspray : f.rightspray;
      if (slot == -1) continue;
      float &speed = side == 0 ? f.leftspeed : f.rightspeed;
      vector3 &point = side == 0 ? f.leftspraypoint : f.rightspraypoint;
      vector3 &velocity = side == 0 ? f.leftsprayvelocity : f.rightsprayvelocity;
      // Stopping comes before the move, so no more is emitted, but the move and draw continue
      // until the last particle is gone.
      if (stop) spraystop(slot);
      figuresprayorigin(f, side, speed, point, velocity);
      slot = spraymove(slot, point, velocity, speed, clock / 83);
      if (slot == -1)
        speed = 0.0f;
      else
        spraydraw(slot);
    }
  }
}

void figurespraysclear() {
  for (figure &f : figures()) {
    // Frees at once, particles included, where spraystop lets them fade. A slot of -1 is ignored.
    sprayfree(f.leftspray);
    sprayfree(f.rightspray);
    f.leftspray = f.rightspray = -1;
    f.leftspeed = f.rightspeed = 0.0f;
  }
}
