// The audio library: start-up and shutdown over the sound driver, sound
// banks, playing sounds on 16 channels and controlling them.  Calls answer 0
// or more on success and a negative code on failure.
#pragma once

#include <cstdint>

// ---- error codes ---------------------------------------------------------------

enum : int32_t {
  snderr_missing = -1,      // driver or entry missing; a patch without sample data
  snderr_method = -7,       // unsupported 3D playback method
  snderr_invalid = -8,      // bad handle, bank, patch or argument; no valid rate
  snderr_nochannel = -9,    // no free channel; bank table full
  snderr_notinit = -10,     // the library is not initialised
  snderr_version = -11,     // driver version mismatch
  snderr_queuefull = -13,   // queue full, notification already armed
  snderr_notsetup = -14,    // not set up
  snderr_unknowndata = -15, // unrecognised data
  snderr_state = -16,       // wrong state (timer or window missing at start)
  snderr_loading = -18,     // bank still loading
};

// ---- mode words ------------------------------------------------------------------

enum : int32_t {
  sndmode_8mono = 0x1,
  sndmode_8stereo = 0x2,
  sndmode_16mono = 0x4,
  sndmode_16stereo = 0x8,
  sndmode_rateother = 0x100,
  sndmode_11025 = 0x200,
  sndmode_16000 = 0x400,
  sndmode_22050 = 0x800,
  sndmode_32000 = 0x1000,
  sndmode_44100 = 0x2000,
  sndmode_caps = 0x10000,
  sndmode_bit17 = 0x20000,
};

// ---- start-up ----------------------------------------------------------------------

int32_t SNDcaps(int32_t reserved);
int32_t SNDinit(int32_t mode, int32_t reserved);
int32_t SNDrestore();
int32_t SNDreinit(int32_t mode, int32_t reserved);
int32_t SNDsetplayoffset(int32_t offset);
int32_t SNDobtainhardware();
int32_t SNDreleasehardware();

// ---- banks ---------------------------------------------------------------------------

constexpr int sndmaxbanks = 24;

int32_t SNDbankadd(int32_t *banknumber, void *header);
int32_t SNDbankremove(int32_t bank);
int32_t cSNDbankremove(int32_t bank, int32_t unused);
int32_t SNDbankheadersize(int32_t bank);
int32_t SNDbankheadercopy(void *memory, int32_t bank);
int32_t SNDbankremovepat(int32_t bank, int32_t patch);
// Created banks: the bytes of a header of n patch slots (-8 unless n is
// 1..65535), and the header written into memory and entered in the table.
int32_t SNDbankcreatesize(int32_t patches);
int32_t SNDbankcreate(int32_t patches, void *memory);
// A loaded patch file into the first empty slot of a created bank; the slot
// goes to patchindex.  The resolution's result (8), or -8 / -9 / negative.
int32_t SNDbankaddpat(int32_t bank, int32_t *patchindex, void *patch);

// ---- playing -------------------------------------------------------------------------

// The play options, filled by the caller (usually after SNDplaysetdef).
struct playopts {
  int32_t patchnum;   // patch within the bank
  uint8_t banknum;    // read as signed: 255 is -1
  int8_t keynum;      // 0..127
  int8_t velocity;    // 0..127
  int8_t pan;         // 0 left, 64 centre, 127 right
  int8_t volume;      // 0..127
  int8_t pitchbend;   // 64 = none
  int8_t fxlevel0;    // effects level for bus 0
  uint8_t is3d;       // non-zero: position by azimuth and elevation
  uint16_t azimuth;   // 0x10000 = a full turn
  int16_t elevation;  // -16384..16383
};
static_assert(sizeof(playopts) == 16);

int32_t SNDplaysetdef(playopts *options);
int32_t SNDplay(const playopts *options);
int32_t SNDstop(int32_t handle);
int32_t SNDfinished(int32_t handle);
int32_t SNDvol(int32_t handle, int32_t volume);
int32_t SNDautovol(int32_t handle, int32_t ticks, int32_t target);
int32_t SNDpitchbend(int32_t handle, int32_t bend);
int32_t SNDpan(int32_t handle, int32_t pan);
int32_t SNDmastervol(int32_t volume);
// The remaining play time of a sound in hundredths of a second (a group's
// longest); -7 for a hardware voice or a sound of unknown length.
int32_t SNDsoundtimeleft(int32_t handle);

// ---- the audio streamer -----------------------------------------------------------------

struct cdstream;
// Streamed files, one after another on one stream voice: set up on a stream
// of the stream reader with play options (volume, pan, bend, effects level).
int32_t SNDstreamsetup(cdstream *stream, const playopts *options);
int32_t SNDstreamrestore();
int32_t SNDstreamqueue(const char *name, int32_t offset);
int32_t SNDstreaminterrupt(const char *name, int32_t offset);
int32_t SNDstreampurge();
int32_t SNDstreamchunksleft();
int32_t SNDstreambuftime();
int32_t SNDstreamnotify(int32_t threshold);
int32_t SNDstreamqueued(int32_t *files, int32_t *ms);
int32_t SNDstreamautovol(int32_t ticks, int32_t volume);
int32_t SNDstreamfilesended();

// ---- the effects bus ------------------------------------------------------------------

// Bus 0's effect type (0 none; 5, 10, 20, 30, 40, 50, 100, 110, 120 the
// reverb), its two parameters (-1 for 127) and master level; a sound's
// effects level on the bus.
int32_t SNDfxinitbus(int32_t bus, int32_t masterlevel, int32_t type, int32_t param1, int32_t param2);
int32_t SNDfxmasterlevel(int32_t bus, int32_t level);
int32_t SNDfxlevel(int32_t handle, int32_t bus, int32_t level);

// ---- the speech player ----------------------------------------------------------------

int32_t SNDspeechinit(int32_t volume);
int32_t SNDspeechautovol(int32_t volume, int32_t ticks);
int32_t SNDphraseadd(int32_t bank, int32_t patch, int32_t overlap);
int32_t SNDphrasestatus(int32_t index);
int32_t SNDphrasesqueued();
int32_t SNDsentencestart();
int32_t SNDsentencestop();
int32_t SNDsentencestatus();
int32_t SNDspeechrestore();
// Forgets the player (tests start from it).
void iSNDresetspeech();

// ---- the crowd ------------------------------------------------------------------------

// The crowd of a crowd file ("CRDl", version 2) over a bank of its layers.
int32_t SNDcrowdinit(int32_t bank, void *crowdfile);
int32_t SNDcrowdstart(int32_t volume);
int32_t SNDcrowdevent(int32_t event);
int32_t SNDcrowdcontrol(int32_t controllerlevel);
int32_t SNDcrowdvol(int32_t volume);
int32_t SNDcrowdpause(int32_t ticks);
int32_t SNDcrowdresume(int32_t ticks);
int32_t SNDcrowdstop();
int32_t SNDcrowdrestore();

// ---- positional sound ---------------------------------------------------------------

// Sets the direction of a sound (azimuth 0x10000 a full turn, clockwise seen
// from above; elevation clamped to -16384..16383).
int32_t SNDpos3d(int32_t handle, int32_t azimuth, int32_t elevation);

// Integer vectors of three int32 (x right, y up, z ahead).
int32_t iSNDveclen(const int32_t *v);
// v scaled to the length (a zero vector stays zero).
void iSNDvecsetlen(const int32_t *v, int32_t length, int32_t *result);
void iSNDvecsub(const int32_t *a, const int32_t *b, int32_t *result);
void iSNDvecadd(const int32_t *a, const int32_t *b, int32_t *result);
// The part of v along the axis and the rest across it.
void iSNDvecproject(const int32_t *v, const int32_t *axis, int32_t *along, int32_t *across);
// The angle between a and b in 1,024-per-turn units, 0..512.
int32_t iSNDvecangle(const int32_t *a, const int32_t *b);
// Each component x the 16.16 factor, rounded half up; returns result.
int32_t *iSNDvecscale(const int32_t *v, int32_t factor, int32_t *result);
int32_t iSNDvecdist(const int32_t *a, const int32_t *b);
// The arcsine of a 16.16 value in 1,024-per-turn units (-256..256), and of y / r.
int32_t iSNDarcsine(int32_t k);
int32_t iSNDarcsineratio(int32_t y, int32_t r);

// ---- the packet player ------------------------------------------------------------

// A caller's packets played on a voice of its own: the player lives in memory
// the caller provides (SNDPKTPLAY_size bytes for a ring of n entries).
using sndpktrelease = void (*)(const void *data);
using sndpktplayed = void (*)(int32_t slot, int32_t frames);

// A packet as submitted: its frame count, the bytes of its data and the data.
struct sndpacket {
  int32_t reserved;
  int32_t frames;
  int32_t bytes;
  const void *data;
};

// The voice of a packet player: the channels it may take and its priority,
// its pitch in cents, its effects send (0..127) and quality (0..100).
struct sndpktvoice {
  uint32_t channelmask;
  int32_t priority;
  int32_t pitch;
  int32_t fxsend;
  int32_t quality;
};

int32_t SNDPKTPLAY_size(int32_t entries);
int32_t SNDPKTPLAY_platformsize(int32_t entries);
int32_t SNDPKTPLAY_create(void *memory, int32_t size, sndpktrelease release, sndpktplayed played);
int32_t SNDPKTPLAY_destroy(int32_t slot);
// The packet format: the sample rate, then the format word (channels in bits
// 0..1, the representation 0, 8, 12 or 16 above them).
int32_t SNDPKTPLAY_start(int32_t slot, const uint16_t *packetformat, const sndpktvoice *voice,
                         const playopts *options);
int32_t SNDPKTPLAY_submit(int32_t slot, const sndpacket *packet);
int32_t SNDPKTPLAY_submitspace(int32_t slot);
int32_t SNDPKTPLAY_unsafeframesoutstanding(int32_t slot);
int32_t SNDPKTPLAY_framesoutstanding(int32_t slot);
int32_t SNDPKTPLAY_hardwareframesoutstanding(int32_t slot);
int32_t SNDPKTPLAY_purge(int32_t slot, int32_t firstserial, int32_t lastserial);
int32_t SNDPKTPLAY_stop(int32_t slot);
