// Animation playback: banks, the pools of animation states, decoding,
// chains, poses and root motion.
//
// A bank is the loaded .4da file as it stands: its offsets stay offsets,
// checked against the block when it is loaded and resolved through the
// accessors below.  States link to one another and are named by slots as
// record indices of their pool, so that the stored part of a state (and the
// slots) holds no address.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// ---- banks -------------------------------------------------------------------------

constexpr int32_t animentrysize = 28;
constexpr int32_t maxanimchannels = 83;
constexpr int32_t animhandlercount = 65;

// Entry flags (byte 12).
enum : uint8_t {
  ae_nodouble = 0x01,  // an overlay that is not added twice
  ae_cyclic = 0x10,
  ae_oneshot = 0x20,
};

// 28 bytes inside a bank; never dereferenced as a record, only through the accessors.
struct animentry;

// The file's bytes; a bank pointer is the loaded block itself.
int32_t animbankcount(const uint8_t *bank);
animentry *animbankentry(uint8_t *bank, int32_t index);  // null out of range

const char *animentryname(const animentry *e);  // 8 characters, not terminated
uint32_t animentrydata(const animentry *e);     // key data offset from the bank's start
uint8_t animentryflags(const animentry *e);
void setanimentryflags(animentry *e, uint8_t flags);
int16_t animentryframetime(const animentry *e);
int32_t animentrychannels(const animentry *e);
int32_t animentryframes(const animentry *e);
uint8_t animentryaction(const animentry *e);
uint8_t animentryhandler(const animentry *e);
void setanimentrytuning(animentry *e, uint8_t action, uint8_t handler);
uint8_t animentrymask(const animentry *e);
uint32_t animentrysound(const animentry *e);

// Loads "<name>.4da" whole into a block of the class and checks it; a file
// that is missing or damaged is a fatal error.
uint8_t *loadanim(const char *name, uint32_t memclass);
// Zero when every table, entry and key stream lies inside the size bytes.
int32_t checkanimbank(const uint8_t *bank, int32_t size);
animentry *findanim(uint8_t *bank, const char *name);

// ---- skeletons as the pose reads them ------------------------------------------

struct animmask {
  int32_t anchor;  // the group the position groups are placed from
  uint32_t bits;   // bit g: group g (positions), bit P + g: rotation group g
};

struct skeleton;

// The pose layout of a skeleton: positions groups first, then rotations,
// 3 floats a group; masks for partial overlays; every group's left/right twin;
// and the loaded skeleton whose joints a pose places (null for a layout alone).
struct animskeleton {
  int32_t positions;
  int32_t rotations;
  std::span<const animmask> masks;
  std::span<const uint8_t> mirror;
  skeleton *joints;
};

// ---- states ------------------------------------------------------------------------

// Play flags (low byte of the flag word).
enum : uint8_t {
  ap_mirror = 0x01,
  ap_loop = 0x02,
  ap_holdlast = 0x04,
  ap_held = 0x08,
  ap_everyframe = 0x10,
  ap_frameevent = 0x20,
  ap_endevent = 0x40,
};
// Blend flags (high byte of the flag word).
enum : uint8_t {
  ab_ended = 0x02,
  ab_cascade = 0x04,
  ab_fadeout = 0x08,
  ab_ramp = 0x10,
  ab_partial = 0x20,
};

constexpr int32_t animstatesavesize = 60;

struct animstate {
  // The stored part (60 bytes).
  int32_t entryindex;  // index of the entry in its bank, -1 none
  int16_t frame;
  int16_t frametime;
  int32_t due;
  float weight;
  float weightstep;
  float scale;
  uint8_t playflags;
  uint8_t blendflags;
  uint16_t eventmask;
  int32_t next, prev;  // records of the pool, -1 none
  int32_t row;         // set x 256 + index, -1 outside the match sets
  int32_t owner;       // actor (match) or figure (bench), -1 none
  int32_t handler;     // index into animhandlers, -1 none
  int32_t flagindex;   // the frame whose flag word is current
  int32_t bitpos;      // the current delta record in the key stream
  int32_t deltabits;   // bits per delta record
  // Rebuilt by decoding.
  uint8_t *bank;
  animentry *entry;
  std::array<float, maxanimchannels> values;
  std::array<int32_t, maxanimchannels> biases;  // negated
  std::array<uint8_t, maxanimchannels> widths;
};

struct animrequest {
  int32_t row;
  int32_t owner;
  uint8_t *bank;
  animentry *entry;
  uint16_t flags;  // play flags low, blend flags high
  uint16_t eventmask;
  int32_t startframe;
  float scale;
  float timescale;
  int32_t handler;  // index into animhandlers
};

struct animpool {
  int32_t count;
  int32_t freecount;
  int32_t lowestfree;
  int32_t head;  // free list, record indices
  int32_t tail;
  int32_t base;  // index of the first record
};

// The animation code's match switch: the match start sets it to 1; nothing
// in this build reads it.
extern int32_t animmatchswitch;
extern const animrequest animtemplate;
extern animrequest animwork;
extern animpool animctl;       // the active pool
extern animstate *animrecords; // its records

void initanimstates(int32_t count, uint32_t memclass);
void initaltanimstates(int32_t count, uint32_t memclass);
void resetaltanimpool();
void initanimfreelist(animpool *pool, animstate *records);
void selectanimpool(int32_t alternate);
void freeanimstates();
animstate *animalloc();
animstate *animfree(animstate *state);
animstate *animallocafter(animstate *state);
animstate *animallocbefore(animstate *state);

// Record index and record of the active pool (-1 / null for none).
int32_t animindex(const animstate *state);
animstate *animat(int32_t index);
animstate *animnext(const animstate *state);
animstate *animprev(const animstate *state);

void rewindanim(animstate *state);
void stepanim(animstate *state);
int32_t seekanim(animstate *state, int32_t frame);
void fillanimstate(animstate *state, const animrequest *request);

// A slot holds the record index of a chain's head, -1 when empty.
animstate *startanim(int32_t *slot, const animrequest *request);
animstate *blendanim(int32_t *slot, const animrequest *request, int32_t frames);
animstate *appendanim(animstate *head, const animrequest *request, float weight);
void endanimblend(animstate *state);
void updateanims(int32_t *slot);
void updateanimstate(int32_t *link);

void setanimflags(animstate *state, uint16_t bits);
void clearanimflags(animstate *state, uint16_t bits);
void setanimweight(animstate *state, float weight);
void setanimtimescale(animstate *state, float factor);
int32_t animframeflags(const animstate *state);
// The match sound effect of the current frame (flag bits 6-7 choose A, B or C), 0 none.
int32_t animframesoundnumber(const animstate *state);
void animframesound(const animstate *state);
// Calls the state's handler, when it has one.
void callanimhandler(animstate *state);

void animpose(const animstate *head, const animskeleton *skeleton, float *out);
void animposeinterp(const animstate *head, const animskeleton *skeleton, float *out, int32_t time);
void mirrorpose(float *out, const animskeleton *skeleton);
void animrootmotion(const animstate *state, float *out);
int32_t animrootpath(uint8_t *bank, animentry *entry, float *out, int16_t *flags);
void animgroupatframe(uint8_t *bank, animentry *entry, int32_t steps, int32_t group, float *out);

void restoreanimstates();

// ---- routines nothing in the match calls ---------------------------------------

// Frees every partial overlay of the chain.
void dropanimoverlays(animstate *head);
// Re-uses the chain's partial overlay whose entry has the request's partial
// mask index, else appends one that ramps from weight 0 over frames; null
// when no record is free.
animstate *overlayanim(animstate *head, const animrequest *request, int32_t frames);
// With both entries of the same frame count: the request in phase with the
// state, in the record after it (its cascade partner when it has one), as a
// fade-out partner at weight x, the state at 1 - x.  Null otherwise.
animstate *crossanim(animstate *state, const animrequest *request, float x);
// Fades the state out over frames without events or handler.  With frames
// below 1 the record is freed (a slot naming it takes its next) and null returned.
animstate *fadeoutanim(animstate *state, int32_t frames, int32_t *slot = nullptr);
// Root motion at a game-clock time between frames.
void animrootinterp(const animstate *state, float *out, int32_t time);

struct animframerecord {
  int32_t flags;    // the frame's flag word, sign-extended
  int32_t root[3];  // the root channels at the frame, truncated
};
// The frame's flag word and root channels, in one static record (null when
// the frame is outside the entry).
const animframerecord *animframeinfo(uint8_t *bank, animentry *entry, int32_t frame);
// Group `group`'s 3 floats at every frame 0..count-1; the frame count.
int32_t animjointpath(uint8_t *bank, animentry *entry, int32_t group, float *out);
animentry *getanimentry(uint8_t *bank, int32_t index);  // null out of range
animentry *animentryat(uint8_t *bank, int32_t index);   // index must be in range
// Frame time in game-clock units, at least 1.
void setanimframetime(animstate *state, int32_t frametime);
// All records of the active pool free.
void resetanimpool();
// What restoring adds to the active pool's links: its live base less the restored one (0 with record indices).
int32_t animpooldelta();
void zerovector(float *v);
