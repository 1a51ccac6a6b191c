// Playing a patch: the play options, the timbre parameters of the tag list,
// choosing the timbres that cover the key and velocity, and starting each on
// its channels.
#include <algorithm>
#include "errors.h"
#include "sndlib.h"

namespace {
// Turns a patch's tag list into running voices. SNDplay validates the bank and patch under the
// audio lock and passes a copy of the patch record to iSNDplaytaggedpatch, which walks the tags
// and gathers parameters until a timbre closes. A timbre with a sample whose key and velocity
// windows fit goes to playtaggedtimbre, which allocates channels, fills the channel record and
// starts the platform voice. If a timbre fails to start, the voices started before it are stopped.
// Otherwise several voices are joined in a group and the handle of the last is returned.
constexpr const char *module = "cmn\\splay";
constexpr int paramcount = 38;

// value[i] and where[i] belong to tag i. The position is kept because table offsets count from the
// place where the value itself is stored.
struct timbreparams {
  std::array<int32_t, paramcount> value;
  std::array<const uint8_t *, paramcount> where;  // the value's first byte, null when not given
};

// Indexed by tag number, so an inserted entry would shift the meaning of those after it.
constexpr std::array<int32_t, paramcount> defaults = {
    1,    // 0 play type (per patch)
    0,    // 1 lowest velocity
    127,  // 2 highest velocity
    0,    // 3 lowest key
    127,  // 4 highest key
    -1,   // 5 channel mask
    0,    // 6 priority
    60,   // 7 root key
    -1,   // 8 stored only
    1,    // 9 envelope segments
    0,    // 10 bend range in semitones
    1,    // 11 channels to take
    64,   // 12 timbre pan
    0,    // 13 pan spread
    127,  // 14 timbre volume
    0,    // 15 volume spread
    0,    // 16 fine tune
    0,    // 17 pitch spread
    0,    // 18 volume curve
    0,    // 19 effects send
    0,    // 20 (per patch)
    0,    // 21 pan curve
    0,    // 22 (per patch)
    0,    // 23 bend curve
    0,    // 24 (per patch)
    0,    // 25 envelope (0: the default one)
    0,    // 26 (per patch)
    15,   // 27 stream byte (per patch)
    127,  // 28 initial envelope level
    0,    // 29 tremolo table
    0,    // 30 tremolo length
    0,    // 31 random tremolo phase
    0,    // 32 vibrato table
    0,    // 33 vibrato length
    0,    // 34 vibrato depth
    0,    // 35 random vibrato phase
    0,    // 36 patch detune spread (per patch)
    1,    // 37 pan width
};

// These parameters carry over from one timbre of the patch to the next, while the others fall back
// to their defaults.
constexpr bool perpatch(int i) { return i == 0 || i == 20 || i == 22 || i == 24 || i == 26 || i == 27 || i == 36; }

void resettimbre(timbreparams &p, bool wholepatch) {
  for (int i = 0; i < paramcount; i++) {
    if (!wholepatch && perpatch(i)) continue;
    p.value[i] = defaults[i];
    p.where[i] = nullptr;
  }
}

// A value of 20 whose first byte is byte 100 of the patch points to byte 120. A tag that was not
// given yields null.
template <typename T>
const T *table(const timbreparams &p, int i) {
  if (p.where[i] == nullptr) return nullptr;
  return reinterpret_cast<const T *>(p.where[i] + p.value[i]);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

void checkrange(const char *function, int32_t line, const char *format, int32_t value)
    __attribute__((format(printf, 3, 0)));
void checkrange(const char *function, int32_t line, const char *format, int32_t value) {
  if (value >= 0 && value <= 127) return;
  seterrorcontext(module, function, line);
  abortmessage(format, value);
}

void reportvalue(const char *format, int32_t value) __attribute__((format(printf, 1, 0)));
void reportvalue(const char *format, int32_t value) { abortmessage(format, value); }

uint8_t lastgroup = 0;

// Groups are numbered 1..255, as 0 marks a channel in no group, and 255 is followed by 1. Numbers
// carried by a channel in use are passed over. If all are taken, the last one tried is returned
// anyway.
uint8_t newgroup() {
  for (int tries = 0; tries < 255; tries++) {
    lastgroup = static_cast<uint8_t>(lastgroup == 255 ? 1 : lastgroup + 1);
    bool used = false;
    for (const sndchannel &c : sndchans) used = used || (c.state != chan_free && c.group == lastgroup);
    if (!used) return lastgroup;
  }
  return lastgroup;
}

int32_t playtaggedtimbre(const sndpatchref &ref, const uint8_t *descriptor, const playopts &o, const timbreparams &p,
                         int32_t key, int32_t detune) {
  checkrange("iSNDplaytaggedtimbre", __LINE__, "iSNDplaytaggedtimbre - VOLUME OF %i OUT OF RANGE.\n", o.volume);
  checkrange("iSNDplaytaggedtimbre", __LINE__, "iSNDplaytaggedtimbre - PAN OF %i OUT OF RANGE.\n", o.pan);
  checkrange("iSNDplaytaggedtimbre", __LINE__, "iSNDplaytaggedpatch - FXLEVEL0 OF %i OUT OF RANGE.\n", o.fxlevel0);
  checkrange("iSNDplaytaggedtimbre", __LINE__, "iSNDplaytaggedpatch - PITCH BEND OF %i OUT OF RANGE.\n", o.pitchbend);

  int32_t timbrepan = p.value[12];
  // A spread of 10 draws from -10..9, so the sum can leave the pan range and is clamped
  // afterwards.
  if (p.value[13] != 0) timbrepan += iSNDrandomspread(p.value[13]);
  timbrepan = clamp(timbrepan, 0, 127);

  // The default of -1 for parameter 5 turns into a mask with all 32 bits set.
  int32_t channel = iSNDallocchannels(clamp(p.value[11], 1, 5), static_cast<uint32_t>(p.value[5]),
                                      clamp(p.value[6], 0, 255));
  if (channel < 0) return channel;
  sndchannel &c = sndchans[channel];
  c.timbrepan = static_cast<uint8_t>(timbrepan);
  c.panwidth = static_cast<int8_t>(p.value[37]);
  // Worked in 64 bits: a patch's root key and tuning are words of the file.
  int64_t base = int64_t{p.value[16]} - (int64_t{p.value[7]} - key) * 100;
  // The detune was drawn once by the tag walk and is shared between timbres, whereas the pitch
  // spread is drawn anew for this one.
  if (p.value[36] != 0) base += detune;
  if (p.value[17] != 0) base += iSNDrandomspread(p.value[17]);
  // A semitone is 100 units: key 64 on root key 60 gives 0 - (60 - 64) * 100 = 400. The clamp
  // makes the 64-bit sum fit the 16-bit field.
  c.basepitch = static_cast<int16_t>(std::clamp<int64_t>(base, -8191, 8191));
  c.volumecurve = table<uint8_t>(p, 18);
  c.pancurve = table<int8_t>(p, 21);
  c.bendcurve = table<int8_t>(p, 23);
  c.playtype = static_cast<uint8_t>(p.value[0]);
  c.volume = o.volume * 65536;
  c.userpan = static_cast<uint8_t>(o.pan);
  c.fadestep = 0;
  c.fadetarget = 0;
  c.pan = static_cast<uint8_t>(iSNDeffectivepan(c));

  int32_t v = p.value[14];
  if (p.value[15] != 0) v += iSNDrandomspread(p.value[15]);
  v = clamp(v, -128, 127);
  // Velocity scales the timbre volume: velocity 100 with volume 64 gives 6400 / 127 = 50.
  c.timbrevolume = static_cast<int8_t>(o.velocity * v / 127);
  // The limit of 327 semitones keeps the product within 32700, which fits 16 bits.
  c.bendrange = static_cast<int16_t>(clamp(p.value[10], -327, 327) * 100);
  c.bend = static_cast<uint8_t>(o.pitchbend);

  // An offset of 0 counts as no envelope even when the tag was given. The voice then has a null
  // envelope and a single segment.
  bool ownenvelope = p.where[25] != nullptr && p.value[25] != 0;
  c.envelope = ownenvelope ? p.where[25] + p.value[25] : nullptr;
  c.segindex = 0;
  c.envlevel = clamp(p.value[28], 0, 127) * 65536;
  c.segcount = static_cast<uint8_t>(ownenvelope ? clamp(p.value[9], 1, 255) : 1);
  c.param8 = static_cast<uint8_t>(p.value[8]);
  sndenvseg first = iSNDsegment(c, 0);
  c.envcountdown = first.ticks < 0 ? 2147483647 : first.ticks;
  // The step spreads the level change over the segment's ticks: from 127 down to 0 in 100 ticks it
  // is -8323072 / 100 = -83230. The difference is taken in 64 bits before the division.
  c.envstep = static_cast<int32_t>((int64_t(first.level) * 65536 - c.envlevel) / c.envcountdown);

  c.tremololength = static_cast<uint8_t>(p.value[30]);
  // The length is cut to a byte first, and a length of 0 drops the table. The phase lines below
  // test the table, so their modulo cannot divide by 0.
  c.tremolo = c.tremololength != 0 ? table<int8_t>(p, 29) : nullptr;
  c.vibratolength = static_cast<uint8_t>(p.value[33]);
  c.vibrato = c.vibratolength != 0 ? table<int8_t>(p, 32) : nullptr;
  c.vibratodepth = static_cast<int16_t>(clamp(p.value[34], -32768, 32767));
  c.tremolophase = c.tremolo != nullptr && p.value[31] != 0 ? static_cast<uint8_t>(iSNDrandom() % c.tremololength) : 0;
  c.vibratophase = c.vibrato != nullptr && p.value[35] != 0 ? static_cast<uint8_t>(iSNDrandom() % c.vibratolength) : 0;

  c.pitch = static_cast<int16_t>(iSNDeffectivepitch(c));
  c.streambyte = static_cast<uint8_t>(p.value[27]);
  c.fxsend = static_cast<uint8_t>(clamp(p.value[19], 0, 127));
  c.fxlevel = static_cast<uint8_t>(o.fxlevel0);
  c.bank = static_cast<int8_t>(o.banknum);
  c.patchnum = static_cast<int16_t>(o.patchnum);
  c.group = 0;
  c.mainmember = 0;
  iSNDupdatevolume(channel);

  int32_t fx = sndfxbus.masterlevel * c.fxsend * c.fxlevel / 16129;
  int32_t r = iSNDplatformplay(sndsample{descriptor, &ref}, c.playtype, channel, c.pan, c.effvolume, c.pitch, fx,
                               o.azimuth, o.elevation, o.is3d == 0 ? 1 : 0);
  // The error goes back to the tag walk, which stops the patch's earlier voices. This channel is
  // freed here unless it is free already.
  if (r < 0) {
    if (c.state != chan_free) iSNDfreechan(channel);
    return r;
  }
  return c.handle;
}

}  // namespace

// The braces fill playopts by position, so its declared member order and this list have to change
// together.
int32_t SNDplaysetdef(playopts *o) {
  if (o == nullptr) {
    seterrorcontext(module, "SNDplaysetdef", __LINE__);
    abortmessage("SNDplaysetdef - POINTER PASSED WAS NULL.\n");
    return snderr_invalid;
  }
  *o = playopts{-1, 255, 60, 127, 64, 127, 64, 127, 0, 0, 0};
  return 0;
}

void iSNDcheckplayopts(const playopts *o) {
  // The line comes in as an argument because __LINE__ inside the lambda would give the lambda's
  // own line.
  auto report = [](int32_t line, const char *format, int32_t value) {
    seterrorcontext(module, "iSNDcheckplayopts", line);
    reportvalue(format, value);
  };
  if (o->keynum < 0) report(__LINE__, "iSNDcheckplayopts - KEYNUM OF %i OUT OF RANGE 0..127.\n", o->keynum);
  if (o->velocity < 0) report(__LINE__, "iSNDcheckplayopts - VELOCITY OF %i OUT OF RANGE 0..127.\n", o->velocity);
  if (o->volume < 0) report(__LINE__, "iSNDcheckplayopts - VOL OF %i OUT OF RANGE 0..127.\n", o->volume);
  if (o->pitchbend < 0) report(__LINE__, "iSNDcheckplayopts - BEND OF %i OUT OF RANGE 0..127.\n", o->pitchbend);
  if (o->fxlevel0 < 0) report(__LINE__, "iSNDcheckplayopts - FXLEVEL0 OF %i OUT OF RANGE 0..127.\n", o->fxlevel0);
  // A 3D voice has its elevation checked in place of its pan.
  if (o->is3d != 0) {
    if (o->elevation < -16384 || o->elevation > 16383)
      report(__LINE__, "iSNDcheckplayopts - ELEVATION OF %i OUT OF RANGE -16384..16383.\n", o->elevation);
  } else if (o->pan < 0) {
    report(__LINE__, "iSNDcheckplayopts - PAN OF %i OUT OF RANGE 0..127.\n", o->pan);
  }
}

int32_t SNDplay(const playopts *o) {
  if (o == nullptr) {
    seterrorcontext(module, "SNDplay", __LINE__);
    abortmessage("SNDplaysetdef - POINTER PASSED WAS NULL.\n");
    return snderr_invalid;
  }
  if (!sndlib.initialised.load()) return snderr_notinit;
  // The bank number is read as a signed byte, so 255 becomes -1 and is refused below.
  int32_t bank = static_cast<int8_t>(o->banknum);
  iSNDenteraudio();
  // The order matters: the bank number is tested before it indexes, the header before its patch
  // count is read, and the patch number against the table before its entry is read. A bank still
  // loading is refused.
  if (bank < 0 || bank >= sndmaxbanks || sndbanks[bank].header == nullptr || sndbanks[bank].loading != 0 ||
      o->patchnum < 0 || o->patchnum >= iSNDbankpatchcount(sndbanks[bank].header) ||
      static_cast<size_t>(o->patchnum) >= sndbanks[bank].patches.size() ||
      sndbanks[bank].patches[o->patchnum].patch == nullptr) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  // The record is copied: the patch's tables stay where they are.
  const sndpatchref ref = sndbanks[bank].patches[o->patchnum];
  // Still under the lock, so no other holder of it can change the bank while its tags are read.
  int32_t handle = iSNDplaytaggedpatch(ref, o);
  iSNDleaveaudio();
  return handle;
}

int32_t iSNDplaytaggedpatch(const sndpatchref &ref, const playopts *o) {
  int32_t key = o->keynum, velocity = o->velocity;
  if (key < 0) {
    seterrorcontext(module, "iSNDplaytaggedpatch", __LINE__);
    abortmessage("iSNDplaytaggedpatch - KEYNUM OF %i OUT OF RANGE.\n", key);
  }
  if (velocity < 0) {
    seterrorcontext(module, "iSNDplaytaggedpatch", __LINE__);
    abortmessage("iSNDplaytaggedpatch - VELOCITY OF %i OUT OF RANGE.\n", velocity);
  }

  timbreparams p;
  resettimbre(p, true);
  uint8_t group = newgroup();
  int32_t detune = 0;
  const uint8_t *descriptor = nullptr;
  std::array<int32_t, 64> started{};
  int32_t count = 0, failure = 0;
  // Bit 1 of the patch's fourth byte selects the longer head, after which the tags begin at byte 8
  // instead of 4.
  const uint8_t *tags = ref.patch + ((ref.patch[3] & 2) != 0 ? 8 : 4);
  sndtagcursor c{tags, ref.listend, false};
  // Both windows include their limits, so the defaults admit any key and velocity of 0..127.
  auto covers = [&]() {
    return velocity >= p.value[1] && velocity <= p.value[2] && key >= p.value[3] && key <= p.value[4];
  };
  auto playone = [&]() {
    // After a failure the walk still runs to the end of the list but starts nothing more.
    if (!covers() || failure != 0) return;
    if (descriptor == nullptr) return;  // no sample: nothing to play
    int32_t h = playtaggedtimbre(ref, descriptor, *o, p, key, detune);
    if (h < 0) {
      failure = h;
    } else if (count < static_cast<int32_t>(started.size())) {
      started[count++] = h;
    }
  };
  bool ended = false;
  while (!ended) {
    sndtag t = iSNDnexttag(c);
    switch (t.id) {
      case tag_end:
        // A list may end without closing its last timbre, so a pending one is played here. After a
        // closed timbre the descriptor is null, which keeps it from being played twice.
        playone();
        ended = true;
        break;
      case tag_sample:
        descriptor = c.at;
        break;
      case tag_timbreend:
        playone();
        resettimbre(p, false);
        descriptor = nullptr;
        break;
      default:
        // Tags beyond the table are ignored, and a repeated tag replaces the earlier value.
        if (t.id < paramcount) {
          p.value[t.id] = t.value;
          p.where[t.id] = t.where;
          // Drawn as the tag is read, so the timbres played after it share one detune.
          if (t.id == 36) detune = iSNDrandomspread(t.value);
        }
        break;
    }
  }
  if (failure != 0) {
    // The patch is not left half started: its earlier voices are stopped before the error is
    // returned.
    for (int32_t i = 0; i < count; i++) SNDstop(started[i]);
    return failure;
  }
  // This is also the answer when no timbre covers the key and velocity, or none that does has a
  // sample.
  if (count == 0) return snderr_nochannel;
  // A single voice keeps group 0. Of three voices the third becomes the main member, and its
  // handle is also the one returned.
  if (count > 1) {
    for (int32_t i = 0; i < count; i++) {
      int32_t ch = iSNDhandlechan(started[i]);
      if (ch < 0) continue;
      sndchans[ch].group = group;
      sndchans[ch].mainmember = i == count - 1 ? 1 : 0;
    }
  }
  return started[count - 1];
}
