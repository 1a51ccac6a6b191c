// The packet player: a caller queues its own sample packets on a voice, the
// voice's packet reader takes them one at a time and reports what it played,
// and the release callback hands each finished packet back.  A player lives
// in memory the caller provides: the record, then its ring of entries.
#include <cstring>
#include <new>

#include "errors.h"
#include "sndlib.h"

namespace {
// Ties a caller's sample packets to one sound channel through a fixed ring. Creating claims a
// slot, starting allocates and fills a channel, and submitting appends entries that the voice side
// takes through iSNDpktplaytake and accounts for through iSNDpktplayplayed. Frames move from
// framesqueued to framesout on the take and leave framesout when they are reported played. The
// caller-facing calls change a player under the audio lock, while the iSND calls at the end take
// no lock themselves. A negative handle means not started, and submitting needs a start first.
constexpr const char *module = "cmn\\spktplay";
constexpr int32_t players = 16;

// The data stays the caller's: its pointer goes to the release callback once the entry is purged,
// followed by another take, or stopped.
struct pktentry {
  int32_t serial;
  int32_t frames;
  int32_t bytes;
  const void *data;
};

// The ring holds count waiting entries from head onwards, modulo capacity. The playing entry is no
// longer counted but still occupies the slot just before head until it is released.
struct pktplayer {
  int32_t handle;  // -1 while not started
  int32_t nextserial;
  int16_t capacity;
  int16_t head;
  int16_t playing;  // entry handed to the voice, -1 none
  int16_t count;
  int32_t framesqueued;
  int32_t framesout;
  void *memory;
  sndpktrelease release;
  sndpktplayed played;
  std::array<uint16_t, 2> format;
  // The ring begins directly behind the record, which is why the record's size has to be a
  // multiple of the entry's alignment.
  pktentry *entries() { return reinterpret_cast<pktentry *>(this + 1); }
};
static_assert(sizeof(pktplayer) % alignof(pktentry) == 0);

std::array<pktplayer *, players> slots{};

// Null for a slot out of range as well as for an empty one, so callers need a single test.
pktplayer *playerof(int32_t slot) {
  if (slot < 0 || slot >= players) return nullptr;
  return slots[size_t(slot)];
}

void notstarted(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

void releasepacket(pktplayer &p, const pktentry &e) {
  if (p.release != nullptr) p.release(e.data);
}

// Drops the queued packets whose serials lie in first..last, the others
// kept in order.
void purge(pktplayer &p, int32_t first, int32_t last) {
  pktentry *e = p.entries();
  int32_t kept = 0;
  for (int32_t i = 0; i < p.count; i++) {
    // Copied by value because its slot may be overwritten. kept cannot pass i, so no unread entry
    // is lost. With capacity 4, head 2 and serials 5, 6, 7 in slots 2, 3, 0, purging 6 to 6 leaves
    // 5 in slot 2 and moves 7 to slot 3.
    pktentry x = e[(p.head + i) % p.capacity];
    if (x.serial >= first && x.serial <= last) {
      p.framesqueued -= x.frames;
      releasepacket(p, x);
    } else {
      e[(p.head + kept) % p.capacity] = x;
      kept++;
    }
  }
  p.count = static_cast<int16_t>(kept);
}

}  // namespace

// Forgets the players without stopping their voices or releasing their packets.
void iSNDresetpktplay() { slots.fill(nullptr); }

int32_t SNDPKTPLAY_size(int32_t entries) {
  if (entries < 0) entries = 0;
  return static_cast<int32_t>(sizeof(pktplayer) + size_t(entries) * sizeof(pktentry));
}

int32_t SNDPKTPLAY_platformsize(int32_t entries) { return SNDPKTPLAY_size(entries); }

int32_t SNDPKTPLAY_create(void *memory, int32_t size, sndpktrelease release, sndpktplayed played) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  // The record needs its alignment and room for a ring of at least two.
  if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % alignof(pktplayer) != 0 ||
      size < SNDPKTPLAY_size(2))
    return snderr_invalid;
  iSNDenteraudio();
  int32_t slot = -1;
  for (int32_t i = 0; i < players && slot < 0; i++)
    if (slots[size_t(i)] == nullptr) slot = i;
  if (slot < 0) {
    iSNDleaveaudio();
    return snderr_nochannel;
  }
  // The bytes behind the record are divided into entries, rounding down. The cap is there because
  // capacity, head and count are 16-bit fields.
  size_t capacity = (size_t(size) - sizeof(pktplayer)) / sizeof(pktentry);
  if (capacity > 32767) capacity = 32767;
  // Placement new builds the record in the caller's memory, which therefore has to stay in place
  // until the slot is destroyed.
  auto *p = new (memory) pktplayer{};
  p->handle = -1;
  p->capacity = static_cast<int16_t>(capacity);
  p->playing = -1;
  p->memory = memory;
  p->release = release;
  p->played = played;
  slots[size_t(slot)] = p;
  iSNDleaveaudio();
  return slot;
}

int32_t SNDPKTPLAY_destroy(int32_t slot) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (playerof(slot) == nullptr) return snderr_invalid;
  // A player still playing is stopped first: its voice must not go on
  // taking packets from memory the caller is about to reuse.
  if (playerof(slot)->handle >= 0) SNDPKTPLAY_stop(slot);
  iSNDenteraudio();
  // Cleared after the stop, since SNDPKTPLAY_stop looks the player up through this slot.
  slots[size_t(slot)] = nullptr;
  iSNDleaveaudio();
  return 0;
}

int32_t SNDPKTPLAY_start(int32_t slot, const uint16_t *packetformat, const sndpktvoice *voice,
                         const playopts *options) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr || packetformat == nullptr || voice == nullptr || options == nullptr) return snderr_invalid;
  // A restart goes through stop, which releases the packets of the previous run before the ring is
  // reset below.
  if (p->handle >= 0) SNDPKTPLAY_stop(slot);
  iSNDcheckplayopts(options);
  iSNDenteraudio();
  auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
  int32_t channel = iSNDallocchannels(1, voice->channelmask, clamp(voice->priority, 0, 255));
  if (channel < 0) {
    iSNDleaveaudio();
    return snderr_nochannel;
  }
  p->head = 0;
  p->count = 0;
  p->nextserial = 0;
  p->framesqueued = 0;
  p->framesout = 0;
  p->playing = -1;
  p->format = {packetformat[0], packetformat[1]};

  sndchannel &c = sndchans[channel];
  c.timbrepan = 64;
  c.panwidth = 1;
  c.basepitch = static_cast<int16_t>(clamp(voice->pitch, -8191, 8191));
  c.volumecurve = nullptr;
  c.pancurve = nullptr;
  c.bendcurve = nullptr;
  c.playtype = 0;
  // Volume and envelope level carry 16 fraction bits, hence the factor 65536.
  c.volume = options->volume * 65536;
  c.userpan = static_cast<uint8_t>(options->pan);
  c.fadestep = 0;
  c.fadetarget = 0;
  c.pan = static_cast<uint8_t>(iSNDeffectivepan(c));
  c.timbrevolume = 127;
  c.bendrange = 0;
  c.bend = static_cast<uint8_t>(options->pitchbend);
  c.envelope = nullptr;
  c.segindex = 0;
  c.envlevel = 127 * 65536;
  c.segcount = 1;
  sndenvseg first = iSNDsegment(c, 0);
  // Negative ticks mark a segment without an end. The huge countdown makes the step divide down to
  // 0 for levels of 0..127, so the level holds.
  c.envcountdown = first.ticks < 0 ? 2147483647 : first.ticks;
  c.envstep = static_cast<int32_t>((int64_t(first.level) * 65536 - c.envlevel) / c.envcountdown);
  c.tremololength = 0;
  c.tremolo = nullptr;
  c.vibratolength = 0;
  c.vibrato = nullptr;
  c.vibratodepth = 0;
  c.tremolophase = 0;
  c.vibratophase = 0;
  c.pitch = static_cast<int16_t>(iSNDeffectivepitch(c));
  c.streambyte = 15;
  c.fxsend = static_cast<uint8_t>(clamp(voice->fxsend, 0, 127));
  c.fxlevel = static_cast<uint8_t>(options->fxlevel0);
  c.bank = -1;
  c.patchnum = -1;
  c.group = 0;
  c.mainmember = 0;
  iSNDupdatevolume(channel);

  // The handle is the player's before the voice starts, so that the voice's
  // reader finds its player.
  p->handle = c.handle;
  // 16129 is 127 * 127, the full scale of the two levels. A master level of 100, a send of 127 and
  // a level of 64 give 812800 / 16129 = 50.
  int32_t fx = sndfxbus.masterlevel * c.fxsend * c.fxlevel / 16129;
  int32_t r = iSNDplatformpacketplay(channel, c.pan, c.effvolume, c.pitch, fx, clamp(voice->quality, 0, 100),
                                     p->format.data());
  // The handle is taken back, or later calls would treat the player as started. The channel is
  // freed unless it is free already.
  if (r < 0) {
    p->handle = -1;
    if (c.state != chan_free) iSNDfreechan(channel);
    iSNDleaveaudio();
    return r;
  }
  int32_t handle = c.handle;
  iSNDleaveaudio();
  return handle;
}

int32_t SNDPKTPLAY_submit(int32_t slot, const sndpacket *packet) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr || packet == nullptr) return snderr_invalid;
  iSNDenteraudio();
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_submit", __LINE__, "SNDPKTPLAY_submit - DO NOT SUBMIT PACKETS BEFORE STARTING.\n");
  // One slot stays empty so that the write at head + count cannot land on the entry being played,
  // which sits just before head. With capacity 4, three waiting packets are the limit.
  if (p->count >= p->capacity - 1) {
    iSNDleaveaudio();
    return snderr_queuefull;
  }
  int32_t serial = p->nextserial;
  // Serials run from 0 to INT32_MAX and then restart at 0. As none is negative, stop can match
  // them all with the range 0..INT32_MAX.
  p->nextserial = serial == INT32_MAX ? 0 : serial + 1;
  // A negative frame count is stored as 0, so a packet cannot lower the queued total when it is
  // added.
  int32_t frames = packet->frames > 0 ? packet->frames : 0;
  p->entries()[(p->head + p->count) % p->capacity] = pktentry{serial, frames, packet->bytes, packet->data};
  p->count++;
  p->framesqueued += frames;
  iSNDleaveaudio();
  return serial;
}

int32_t SNDPKTPLAY_submitspace(int32_t slot) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr) return snderr_invalid;
  iSNDenteraudio();
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_submitspace", __LINE__, "SNDPKTPLAY_submitspace - DO NOT CALL BEFORE SNDPKTPLAY_start.\n");
  int32_t space = p->capacity - p->count - 1;
  iSNDleaveaudio();
  return space;
}

// Takes no lock, so a caller that needs a consistent sum has to hold it, as
// SNDPKTPLAY_framesoutstanding does. The sum covers waiting packets and frames the voice has yet
// to report.
int32_t SNDPKTPLAY_unsafeframesoutstanding(int32_t slot) {
  pktplayer *p = playerof(slot);
  if (p == nullptr) return snderr_invalid;
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_framesoutstanding", __LINE__,
               "SNDPKTPLAY_framesoutstanding - DO NOT CALL BEFORE SNDPKTPLAY_start.\n");
  return p->framesqueued + p->framesout;
}

int32_t SNDPKTPLAY_framesoutstanding(int32_t slot) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  int32_t r = SNDPKTPLAY_unsafeframesoutstanding(slot);
  iSNDleaveaudio();
  return r;
}

int32_t SNDPKTPLAY_hardwareframesoutstanding(int32_t slot) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr) return snderr_invalid;
  iSNDenteraudio();
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_hardwareframesoutstanding", __LINE__,
               "SNDPKTPLAY_hardwareframesoutstanding - DO NOT CALL BEFORE SNDPKTPLAY_start.\n");
  int32_t r = p->framesout;
  iSNDleaveaudio();
  return r;
}

int32_t SNDPKTPLAY_purge(int32_t slot, int32_t firstserial, int32_t lastserial) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr) return snderr_invalid;
  iSNDenteraudio();
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_purge", __LINE__, "SNDPKTPLAY_purge - DO NOT CALL BEFORE SNDPKTPLAY_start.\n");
  // Both serials are included, and a first above last matches nothing. The packet being played is
  // left alone, as it is no longer counted in the ring.
  purge(*p, firstserial, lastserial);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDPKTPLAY_stop(int32_t slot) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  pktplayer *p = playerof(slot);
  if (p == nullptr) return snderr_invalid;
  iSNDenteraudio();
  if (p->handle < 0)
    notstarted("SNDPKTPLAY_stop", __LINE__, "SNDPKTPLAY_stop - DO NOT CALL BEFORE SNDPKTPLAY_start.\n");
  // The voice is stopped before any packet goes back, because the caller may reuse the memory from
  // the release callback onwards.
  if (p->handle >= 0) SNDstop(p->handle);
  purge(*p, 0, INT32_MAX);
  // The purge does not reach the playing entry, so it is released separately.
  if (p->playing >= 0) {
    releasepacket(*p, p->entries()[p->playing]);
    p->playing = -1;
  }
  p->framesout = 0;
  p->handle = -1;
  iSNDleaveaudio();
  return 0;
}

const uint8_t *iSNDpktplaytake(int32_t slot, int32_t *frames, int32_t *bytes) {
  pktplayer *p = playerof(slot);
  *frames = 0;
  *bytes = 0;
  if (p == nullptr || p->handle < 0) return nullptr;
  // Asking for the next packet means the previous one is finished. It is released even when
  // nothing is waiting and the call goes on to return null.
  if (p->playing >= 0) {
    releasepacket(*p, p->entries()[p->playing]);
    p->playing = -1;
  }
  if (p->count == 0) return nullptr;
  const pktentry &e = p->entries()[p->head];
  // The entry stays in its slot, where the next take or a stop finds it for release.
  p->playing = p->head;
  p->count--;
  p->framesqueued -= e.frames;
  p->framesout += e.frames;
  p->head = static_cast<int16_t>((p->head + 1) % p->capacity);
  *frames = e.frames;
  *bytes = e.bytes;
  return static_cast<const uint8_t *>(e.data);
}

void iSNDpktplayplayed(int32_t slot, int32_t frames) {
  pktplayer *p = playerof(slot);
  if (p == nullptr || p->handle < 0) return;
  // The reports have to add up to the frames taken for framesout to come back to 0.
  p->framesout -= frames;
  if (p->played != nullptr) p->played(slot, frames);
}

int32_t iSNDpktplayfind(int32_t channel) {
  for (int32_t i = 0; i < players; i++) {
    const pktplayer *p = slots[size_t(i)];
    // The low five bits of a handle are its channel: handle 69 is 64 + 5 and so belongs to channel
    // 5.
    if (p != nullptr && p->handle >= 0 && (p->handle & 31) == channel) return i;
  }
  return -1;
}
