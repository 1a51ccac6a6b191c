// The audio library's inner records and routines, shared by its modules:
// the library and platform state, the audio lock and the server, the bank
// table and the tag reader, the channel records, the platform voices, the
// effects bus record and the mixer's entry points.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "plat/sounddriver.h"
#include "snd.h"

struct critsect;
namespace plat {
struct module;
struct window;
}  // namespace plat

constexpr int sndchannels = 16;
constexpr int sndmaxclients = 6;
constexpr int sndhooks = 6;

// ---- library state ------------------------------------------------------------------

using sndserverproc = void (*)();
using sndhookproc = int32_t (*)(int32_t argument);

struct sndstate {
  std::atomic<uint8_t> initialised;
  std::atomic<int8_t> mastervolume;
  int8_t channellimit;
  std::atomic<int8_t> serverdepth;
  std::atomic<int8_t> lockdepth;
  std::atomic<int32_t> serverticks;
  critsect *lock;
  std::atomic<sndserverproc> server;
  int8_t clientcount;
  std::array<sndserverproc, sndmaxclients> clients;
  std::array<sndhookproc, sndhooks> shutdown;
};
extern sndstate sndlib;

// The default of every field (tests start from it).
void iSNDresetstate();

// ---- the audio lock and the server (cmn\sserver) ---------------------------------------

void iSNDenteraudio();
void iSNDleaveaudio();
void iSNDserveradd100hzclient(sndserverproc client);
void iSNDserverremove100hzclient(sndserverproc client);
void iSNDserver100hz();
// Leaves the audio lock as often as the calling thread holds it (the abort
// path's audio hook).
void iSNDabortunlock();

// ---- mode verification (cmn\sinit) ------------------------------------------------------

int32_t iSNDverifymode(int32_t request);

// ---- the platform layer (win\sdriver) ----------------------------------------------------

struct sndentries {
  plat::snddrv::capsentry caps;
  plat::snddrv::startentry start;
  plat::snddrv::stopentry stop;
  plat::snddrv::recordstartentry recordstart;
  plat::snddrv::recordpacketentry recordpacket;
  plat::snddrv::recordstopentry recordstop;
  plat::snddrv::serveentry serve;
  plat::snddrv::create3dbufentry create3dbuf;
  plat::snddrv::removebufentry removebuf;
  plat::snddrv::play3dentry play3d;
  plat::snddrv::pos3dentry pos3d;
  plat::snddrv::volentry vol;
  plat::snddrv::rateentry rate;
  plat::snddrv::stopbufentry stopbuf;
};
static_assert(sizeof(sndentries) == 14 * sizeof(void *));

using sndeffectshook = void (*)(int32_t type);

struct sndplatform {
  std::atomic<plat::module *> driver;
  sndentries entries;
  int32_t requestedmode;
  std::atomic<int32_t> currentmode;
  std::atomic<int32_t> status;
  std::atomic<uint8_t> done;
  uint8_t tickserviceon;
  uint8_t focushandleron;
  uint8_t exitregistered;
  std::atomic<uint16_t> outputrate;
  std::atomic<int16_t> qualityoffset;
  sndeffectshook effectshook;
  int32_t effectstype;
};
extern sndplatform sndplat;

void iSNDresetplatform();

int32_t iSNDloaddll();
void iSNDfreelibrary();
int32_t iSNDinit(int32_t mode);
int32_t iSNDplatformrestore();
// The output rate of a mode's rate bit, 0 when it has none (22,050 first).
uint16_t iSNDmoderate(int32_t mode);
void audiofocushandler(int32_t active);
void iSNDtickserve();

// The driver callbacks.
void iSNDdrvmix(void *buffer, int32_t frames);
void iSNDdrvfreechan(int32_t channel);
void abortmessagewrapper(const char *format, ...) __attribute__((format(printf, 1, 2)));
void iSNDdrvdebugprint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void iSNDdrvserver();
void iSNDdrvtextprint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void iSNDdrvvector(int32_t azimuth, int32_t elevation, float *vector);
void iSNDdirvector(int32_t azimuth, int32_t elevation, float *vector);
int32_t iSNDconvertsample(const void *source, int32_t sourcerep, int32_t sourcechannels, int32_t first, int32_t last,
                          int32_t frames, void *destination, int32_t destinationrep, int32_t destinationchannels);

// ---- the library's own random generator --------------------------------------------------

// Draws from the audio library's instance of the library generator, under the
// audio lock.
uint32_t iSNDrandom();
void iSNDseedrandom(uint32_t seed);
// The random spread over a range r: a value in -r .. r-1.
int32_t iSNDrandomspread(int32_t range);

// ---- tags (the tag value reader and the tag cursor) --------------------------------------

enum : uint8_t {
  tag_filler = 0xFC,
  tag_sample = 0xFD,
  tag_timbreend = 0xFE,
  tag_end = 0xFF,
  tag_bits = 0x81,
  tag_channels = 0x82,
  tag_compression = 0x83,
  tag_rate = 0x84,
  tag_length = 0x85,
  tag_loopstart = 0x86,
  tag_loopend = 0x87,
  tag_dataoffset = 0x88,
  tag_dataaddress = 0x8A,
  tag_quality = 0x91,
  tag_method = 0x92,
  tag_hwbuffer = 0x93,
};

// The big-endian value of 1..4 bytes, sign-extended from 8, 16 or 24 bits.
int32_t iSNDtagvalue(const uint8_t *bytes, int32_t count);

// One item of a tag list.
struct sndtag {
  uint8_t id;            // 0xFD, 0xFE, 0xFF or a tag id
  int32_t value;         // for values of 0..4 bytes
  uint32_t length;       // bytes of the value
  const uint8_t *where;  // the value's first byte
};

// A cursor over a tag list that ends at end: every read stays inside it, and
// a list that runs past it reads as ended (with the broken flag set).
struct sndtagcursor {
  const uint8_t *at;
  const uint8_t *end;
  bool broken;
};
// The next item: fillers skipped, 0xFF (or the end of the room) ends.
sndtag iSNDnexttag(sndtagcursor &c);

// ---- banks ---------------------------------------------------------------------------------

// The library's record of one resolved patch: where its header lies and the
// room (the bank's image) that its sample offsets resolve against.
struct sndpatchref {
  uint8_t *patch;          // null: empty or removed
  const uint8_t *base;     // the image start: sample offsets count from here
  const uint8_t *extent;   // one past the end of the bank's memory block
  const uint8_t *listend;  // one past the patch's tag room
};

struct sndbank {
  uint8_t *header;  // null when the slot is empty
  uint8_t *image;
  uint8_t loading;
  std::vector<sndpatchref> patches;
};
extern std::array<sndbank, sndmaxbanks> sndbanks;

void iSNDresetbanks();
int32_t iSNDdownloadbank(int32_t bank);
int32_t iSNDresolvetaggedpatch(int32_t bank, int32_t index);
int32_t iSNDbankremovepat(int32_t bank, int32_t index);
int32_t iSNDplatformresolve(const sndpatchref &ref, uint8_t *descriptor);
// The patch count and where the patch table starts (12 or 20).
int32_t iSNDbankpatchcount(const uint8_t *header);
int32_t iSNDbanktableoffset(const uint8_t *header);
// A patch standing alone (a loaded patch file): true when its tag list, its
// tables and its sample data all lie between its first byte and end, the
// sample offsets counting from its first byte.
bool iSNDcheckpatch(const uint8_t *patch, const uint8_t *end);

// ---- channels ----------------------------------------------------------------------------

struct sndenvseg {
  int32_t ticks;  // negative: for ever
  int32_t level;  // 0..127
};

struct sndchannel {
  int32_t handle;
  std::array<uint8_t, 4> members;
  int16_t patchnum;
  int8_t bank;
  uint8_t streambyte;
  uint8_t state;  // 0 free, 1 playing, 2 held
  uint8_t playtype;
  uint8_t priority;
  uint8_t pan;
  int16_t basepitch;
  int16_t pitch;
  int32_t starttick;
  int32_t fadestep;
  int32_t fadetarget;
  int32_t volume;
  int32_t envstep;
  int32_t envlevel;
  int32_t envcountdown;
  int8_t timbrevolume;
  uint8_t effvolume;
  uint8_t timbrepan;
  uint8_t bend;
  uint8_t segcount;
  uint8_t segindex;
  uint8_t param8;
  int8_t panwidth;
  uint8_t fxsend;
  uint8_t fxlevel;
  uint8_t mainmember;
  uint8_t group;
  uint8_t tremololength;
  uint8_t vibratolength;
  uint8_t tremolophase;
  uint8_t vibratophase;
  int16_t vibratodepth;
  int16_t bendrange;
  uint8_t leader;
  uint8_t userpan;
  // Tables inside the patch (checked against it when the bank was added);
  // a null envelope is the library's default one.
  const uint8_t *envelope;
  const uint8_t *volumecurve;
  const int8_t *pancurve;
  const int8_t *bendcurve;
  const int8_t *tremolo;
  const int8_t *vibrato;
  // The number of members, kept beside the member list.
  uint8_t membercount;
};
extern std::array<sndchannel, sndchannels> sndchans;
extern std::atomic<int32_t> sndserial;

enum : uint8_t { chan_free = 0, chan_playing = 1, chan_held = 2 };

void iSNDresetchannels();
int32_t iSNDhandlechan(int32_t handle);
void iSNDfreechan(int32_t channel);
int32_t iSNDallocchannels(int32_t count, uint32_t mask, int32_t priority);
void iSNDcheckplayopts(const playopts *options);
void iSNDchanupdate();
void iSNDupdatevolume(int32_t channel);
int32_t iSNDeffectivepitch(const sndchannel &c);
int32_t iSNDeffectivepan(const sndchannel &c);
// Segment i of the channel's envelope, its level held in 0..127.
sndenvseg iSNDsegment(const sndchannel &c, int32_t i);

// ---- platform voices (win\sdplay) -------------------------------------------------------

struct platformvoice {
  uint16_t samplerate;
  uint8_t bits;
  uint8_t channels;
  uint8_t compression;
  uint8_t method;
  uint8_t panmode;
  int8_t surroundleft;
  int8_t surroundright;
  uint16_t azimuth;
  int32_t samplecount;
};
extern std::array<platformvoice, sndchannels> sndvoices;

// A timbre's sample descriptor: the tags after its 0xFD, and the patch it
// belongs to (whose image its data offset resolves against).
struct sndsample {
  const uint8_t *descriptor;
  const sndpatchref *patch;
};

int32_t iSNDplatformplay(const sndsample &sample, int32_t playtype, int32_t channel, int32_t pan, int32_t volume,
                         int32_t pitch, int32_t fxamount, int32_t azimuth, int32_t elevation, int32_t panmode);
int32_t iSNDstop(int32_t channel);
int32_t iSNDvol(int32_t channel, int32_t volume);
int32_t iSNDpan(int32_t channel, int32_t pan);
int32_t iSNDplatform3dpos(int32_t channel, int32_t azimuth, int32_t elevation);
int32_t iSNDplatformdetune(int32_t channel, int32_t pitch);
int32_t iSNDplatformtick();
// The remaining play time of a mixed channel in hundredths of a second,
// corrected by its pitch; -7 for a hardware voice or a sound of unknown length.
int32_t iSNDplatformtimeleft(int32_t channel);
// Starts a channel on the mixer for the packet player; the packet format is
// the sample rate and the format word (channels in bits 0..1, the
// representation 0, 8, 12 or 16 above them).
int32_t iSNDplatformpacketplay(int32_t channel, int32_t pan, int32_t volume, int32_t pitch, int32_t fxamount,
                               int32_t quality, const uint16_t *packetformat);

// The pan laws: left and right volumes of a volume at a pan or an azimuth.
void iSNDstereopan(int32_t volume, int32_t pan, int32_t *left, int32_t *right);
void iSNDazimuthpan(int32_t volume, int32_t azimuth, int32_t *left, int32_t *right);
void iSNDprologicpan(int32_t volume, int32_t azimuth, int32_t previousleft, int32_t previousright, int32_t *left,
                     int32_t *right);
// 2^(pitch / 1200), pitch held in +-8,191 cents.
double iSNDpitchfactor(int32_t pitch);

// ---- the crowd (cmn\scrowd) -----------------------------------------------------------------

constexpr int sndcrowdlayers = 8;

// Offsets of the crowd file's fields.
enum : int32_t {
  crowdfile_firstevent = 6,
  crowdfile_share = 7,
  crowdfile_low = 8,
  crowdfile_lowspread = 10,
  crowdfile_falltime = 12,
  crowdfile_fallspread = 16,
  crowdfile_high = 20,
  crowdfile_highspread = 22,
  crowdfile_risetime = 24,
  crowdfile_risespread = 28,
  crowdfile_layers = 32,
  crowdfile_events = 40,
  crowdfile_volumecurves = 296,
  crowdfile_bendcurves = 328,
  crowdfile_size = 360,
};

enum : uint8_t { crowd_none, crowd_setup, crowd_running, crowd_paused, crowd_pausing };
// Level phases.
enum : uint8_t { crowd_peak, crowd_decaying, crowd_rising, crowd_falling };

struct sndcrowd {
  std::atomic<uint8_t> state;
  uint8_t bank;
  uint8_t event;  // the last event that raised the level
  uint8_t phase;
  std::atomic<int32_t> volume;      // 16.16, 0..127
  std::atomic<int32_t> volumestep;  // 16.16 a tick of a pause or resume fade
  int32_t volumetarget;
  uint8_t layercount;
  std::atomic<uint8_t> savedvolume;
  int16_t eventshare;
  int16_t controllershare;
  int16_t controllerlevel;
  int32_t level;  // 16.16, 0..511
  int32_t leveltarget;
  int32_t levelstep;
  std::atomic<int16_t> controllertarget;
  int16_t mixedlevel;
  int32_t handles[sndcrowdlayers];
  uint8_t lastvolumes[sndcrowdlayers];
  uint8_t lastbends[sndcrowdlayers];
  const uint8_t *file;
  const int8_t *volumecurves[sndcrowdlayers];  // resolved at set-up
  const int8_t *bendcurves[sndcrowdlayers];
};
extern sndcrowd sndcrowdstate;

void iSNDcrowdservice();
void iSNDcrowdmix();
// Forgets the crowd (tests start from it).
void iSNDresetcrowd();

// ---- the effects bus (cmn\seffect) --------------------------------------------------------

struct fxbus {
  int32_t type;
  int32_t masterlevel;
  int32_t param1;
  int32_t param2;
};
extern fxbus sndfxbus;

// Forgets the bus and the mixer's hooks (tests start from it).
void iSNDresetfx();
// The platform's effects (win\sdfxinit): installs the effect of a type (the
// library's effects hook), the bus set-up and master-level hooks, and a
// channel's send level (nothing for a hardware voice).
void iSNDwinsetfx(int32_t type);
int32_t iSNDplatformfxinit(int32_t bus, int32_t type);
int32_t iSNDplatformfxmaster(int32_t bus);
int32_t iSNDplatformfxlevel(int32_t channel, int32_t level);

// ---- the software mixer (mix\smixer) ------------------------------------------------------

using sndfinishproc = void (*)(int32_t channel);

// A codec's decode operation: writes n source frames to destination; negative
// when the sound has ended, 0 when nothing is available now, else positive.
using sndcodecdecode = int32_t (*)(void *state, int32_t n, void *destination);
using sndcodecquery = int32_t (*)(void *state);

// The interpolator of a voice (position kept as if the sound were one block).
struct sndinterp {
  int64_t position;   // 16.16 source position of the next output frame, relative to the next frame to fetch
  uint32_t step;      // 16.16
  int32_t history;    // frames kept from the last fetch (0..2)
  std::array<float, 4> keptf;     // up to two frames, floating-point path
  std::array<int16_t, 4> kept16;  // up to two frames, MMX path
  uint8_t linear;     // linear interpolation (else sample and hold)
};

struct mixvoice {
  uint8_t active;
  int8_t currentleft;
  int8_t currentright;
  uint8_t sendlevel;
  int8_t targetleft;
  int8_t targetright;
  int8_t leftstep;
  int8_t rightstep;
  int8_t sendvolume;
  alignas(8) std::array<uint8_t, 3416> codec;  // the codec object's state
  sndinterp interp;
  int32_t format;       // sample format 1, 2, 4 or 8
  int32_t drygainl, drygainr;  // MMX: volume x 256
  float gainl, gainr;          // floating point: volume x 1/127
  int32_t sendgain;
  sndcodecdecode decode;
  sndcodecquery query;
  uint32_t step;  // 16.16 source frames a frame, as last set
  const uint8_t *dataend;  // one past the room the sample's data lies in (null: bounded by its frames)
};
extern std::array<mixvoice, sndchannels> mixvoices;

// The codec slot table and the codec starts (mix\scodec).
using sndcodecstart = int32_t (*)(int32_t channel, void *state, const void *data, int32_t frames, int32_t loopstart,
                                  int32_t loopend, sndcodecdecode *decode, sndcodecquery *query);
constexpr int sndcodecslots = 28;
extern std::array<sndcodecstart, sndcodecslots> sndcodecs;
void iSNDfillcodecslots(bool mmx);
void iSNDfilladpcmslots(bool mmx);
// Block ADPCM: the nibble value for a shift, and one prediction on each path.
int32_t iSNDadpcmnibble(int32_t shift, int32_t nibble);
float iSNDadpcmfloat(int32_t filter, float x1, float x2, int32_t n);
int16_t iSNDadpcm16(int32_t filter, int32_t x1, int32_t x2, int32_t n);
// The plain converters: count samples to floats in 16-bit scale.
void iSNDconvert16tofloat(int32_t count, const int16_t *source, float *destination);
void iSNDconvert8tofloat(int32_t count, const int8_t *source, float *destination);

// The streamer's packet source: replaces the chunk's samples, frame count
// and byte count with the next chunk's; non-zero when what it hands out is
// silence.  Installed by the streamer; while it is empty a stream has no data.
using sndstreamsource = int32_t (*)(const uint8_t **samples, int32_t *frames, int32_t *bytes);
extern sndstreamsource sndstreampacket;

// The packet player's side of the packet readers (cmn\spktplay): the next
// queued packet (its data, frames and bytes; null when none is queued, after
// releasing the one handed out before), the frames a voice has played, and
// the player whose sound plays on a channel (-1 none).
const uint8_t *iSNDpktplaytake(int32_t slot, int32_t *frames, int32_t *bytes);
void iSNDpktplayplayed(int32_t slot, int32_t frames);
int32_t iSNDpktplayfind(int32_t channel);
// Forgets every player (tests start from it).
void iSNDresetpktplay();

// ---- the audio streamer (cmn\sstream) -------------------------------------------------

struct cdstream;

// Plays a patch record's tag list with the options (under the audio lock); the
// handle or an error.
int32_t iSNDplaytaggedpatch(const sndpatchref &ref, const playopts *options);

// The format summary of a stream header; two headers have the same format
// when their first 8 bytes are equal.
struct hdrinfo {
  uint8_t tag13;
  uint8_t streambyte;
  uint8_t bits;
  uint8_t compression;
  uint16_t rate;
  uint8_t channels;
  uint8_t spare;
  int32_t samplecount;
};
static_assert(sizeof(hdrinfo) == 12);

constexpr int32_t sndstreamheaderbytes = 92;
constexpr int32_t sndstreamcounts = 20;
constexpr int32_t sndstreamfiles = 19;

struct sndstreamer {
  cdstream *stream;
  uint8_t *playedhead, *playedtail;  // links: the next chunk's ring offset in the id word
  uint8_t *current;
  int32_t voice;
  int32_t chunksplayed, chunkslisted, byteslisted;
  std::array<uint8_t, sndstreamheaderbytes> header;
  int32_t headersize;
  uint8_t headerpending;
  uint8_t playstate;
  uint8_t chunkrate;
  int8_t channel;
  uint8_t volume, pan, bend, fxlevel;
  uint16_t startfailures;
  uint8_t serviceon;
  int8_t filesqueued, filesstarted;
  int8_t notifycountdown;
  int32_t notifythreshold;
  uint8_t hadheader;
  uint8_t feedstate;
  std::array<int32_t, sndstreamcounts> counts;
  int8_t countread, countwrite;
  int32_t chunkstaken;
  int32_t startthreshold;
  int32_t topupwanted, topupdeadline;
  hdrinfo previousformat, newformat;
  char lastname[128];
  int32_t filesended;
  uint8_t setup;      // 1 between set-up and restore
  uint8_t stopping;   // the old voice was told to stop (format change)
};
extern sndstreamer sndstream;

enum : uint8_t { stream_idle = 0, stream_starting = 1, stream_playing = 2, stream_format = 3, stream_interrupted = 4 };

// Forgets the streamer (tests start from it).
void iSNDresetstream();
int32_t iSNDstreamservice(int32_t argument, int32_t lateness);
int32_t iSNDstreampacket(const uint8_t **samples, int32_t *frames, int32_t *bytes);
int32_t iSNDstreamsetbuftime(int32_t ms);
void iSNDstreamchecktopup();
int32_t iSNDstreamparsechunk(uint8_t *chunk);
void iSNDparseheader(uint8_t *chunk);
int32_t iSNDstreamstart();
void iSNDextracthdrinfo(const uint8_t *header, int32_t size, hdrinfo *info);
void iSNDclearchunk(uint8_t *samples, int32_t frames, int32_t channel);
void iSNDstreaminit();
// The stream voice's remaining data chunks of the current file (-14 while
// idle or starting), and the platform's own share of the buffered data.
int32_t iSNDplatformstreamtime();
int32_t iSNDplatformstreamhook();

// Compression 9 (mix\stransform): the decoder of 432-sample blocks.
constexpr int32_t sndtransformframes = 432;
constexpr int32_t sndtransformhistory = 324;
struct sndtransform {
  const uint8_t *at;   // next byte of the bit stream
  const uint8_t *end;  // bytes from here on read as zeros
  uint32_t bits;       // buffered bits, the next one lowest
  int32_t count;       // bits buffered
  uint8_t split;       // the excitation may be coded at every second position
  uint8_t threshold;   // 32 - t: blocks whose k0 lies below use the variable-length code
  float firstgain;     // the gain table: firstgain x growth^i
  float growth;
  std::array<float, 12> coefficients;  // the reflection coefficients in use
  std::array<float, 12> lattice;       // the synthesis filter's state
  std::array<float, sndtransformhistory> history;  // the last excitation samples
  std::array<float, sndtransformframes> output;
};
// The next n bits (n up to 8), the first bit read lowest.
uint32_t iSNDtransformbits(sndtransform &state, int32_t n);
// Reads the header at data (bytes from end on read as zeros) and clears the
// decoder.
void iSNDtransformstart(const uint8_t *data, const uint8_t *end, sndtransform &state);
// Goes on with the bit stream of the current header at data.
void iSNDtransformcontinue(const uint8_t *data, const uint8_t *end, sndtransform &state);
// Entry i (0..63) of the gain table.
float iSNDtransformgain(const sndtransform &state, int32_t i);
// The two coefficient tables.
float iSNDtransformcoefficient(int32_t table, int32_t index);
// Decodes the next block into the output, rounded to whole numbers when
// integer is set.
void iSNDtransformblock(sndtransform &state, bool integer);
void iSNDfilltransformslots(bool mmx);

// Mixer internals shared with its kernels (mix\skernel).
bool iSNDmixmmx();  // the path chosen at set-up
void iSNDinterpreset(sndinterp &s);
void iSNDinterpsetstep(sndinterp &s, uint32_t step);
int32_t iSNDinterpneeded(const sndinterp &s, int32_t n);
// Makes n output frames from the decoded frames at source (channels 1 or 2)
// into out; returns the frames the kernel reads (source itself at step 1.0).
const float *iSNDinterpfloat(sndinterp &s, int32_t n, int32_t channels, const float *source, int32_t fetched,
                             float *out);
const int16_t *iSNDinterp16(sndinterp &s, int32_t n, int32_t channels, bool eightbit, const int16_t *source,
                            int32_t fetched, int16_t *out);
void iSNDdrymixfloat(const mixvoice &v, int32_t n, int32_t channels, const float *source, float *mix);
void iSNDdrymix16(const mixvoice &v, int32_t n, int32_t channels, bool eightbit, const int16_t *source, int16_t *mix);
// The widest lanes the kernels and the output converters use: 0 the plain
// loops, 1 128-bit lanes, 2 256-bit lanes.  Every width gives the same
// results; set at start to the widest the processor has, tests lower it.
extern int32_t sndkernellanes;

int32_t iSNDmixinit(int32_t mode, sndfinishproc notifier);
int32_t iSNDmixreinit(int32_t mode);
int32_t iSNDmixstart(int32_t channel, int32_t format, int32_t compression, int32_t playtype, const void *data,
                     int32_t frames, int32_t loopstart, int32_t loopend, int32_t left, int32_t right, uint32_t step,
                     int32_t quality, int32_t sendlevel, const void *dataend = nullptr);
void iSNDmix(void *output, int32_t frames);
void iSNDmixsetvol(int32_t channel, int32_t left, int32_t right);
void iSNDmixsetsend(int32_t channel, int32_t sendlevel);
void iSNDmixsetstep(int32_t channel, uint32_t step);
void iSNDmixfinish(int32_t channel);
int32_t iSNDmixposition(int32_t channel);
// The output format chosen by the last init or re-init (1, 2, 4 or 8).
int32_t iSNDmixformat();
void iSNDmixframes(void *output, int32_t n);
int32_t iSNDmixramp(int32_t channel, int32_t count);
void iSNDmixsendvol(int32_t channel);

// ---- the effects bus's mixer hooks and the reverb (mix\sreverb) ---------------------------

// The send hook gets each voice's interpolated frames as they are mixed (n
// frames for the pass's frame offset), the bus hook the mix buffer after all
// voices (16-bit pairs on the MMX path, float pairs otherwise), and the reset
// hook runs at every mixer set-up.
using sndmixsendhook = void (*)(const mixvoice &v, int32_t n, const void *frames, int32_t offset);
using sndmixbushook = void (*)(int32_t n, void *mix);
using sndmixresethook = void (*)();
void iSNDmixsethooks(sndmixresethook reset, sndmixsendhook send, sndmixbushook bus);

struct sndreverbstage {
  int32_t start;   // the ring's first float in the delay memory
  int32_t length;  // floats in the ring (the last one unused)
  int32_t read, write;
  float feedback;
  float g;
};
struct sndreverblowpass {
  float state;
  float p, q;
};
struct sndreverb {
  uint32_t idle;  // passes since a voice last sent
  std::array<sndreverbstage, 4> stages;
  sndreverblowpass lowpassa, lowpassb;
};
extern sndreverb sndreverbstate;

// Zeroes the delay memory and lays out the four rings for the output rate.
int32_t iSNDreverbsetup(int32_t rate);
void iSNDreverbsend(const mixvoice &v, int32_t n, const void *frames, int32_t offset);
void iSNDreverbbus(int32_t n, void *mix);
void iSNDreverbreset();
// One delay stage and one low-pass filter on one sample, and the whole
// network over n samples in place.
float iSNDreverbdelay(sndreverbstage &s, float u);
float iSNDreverbfilter(sndreverblowpass &f, float u);
void iSNDreverbnetwork(float *samples, int32_t n);
// The send buffer of each path (256 stereo frames).
const float *iSNDreverbsendbuffer();
const int16_t *iSNDreverbsendbuffer16();
