// Sound-effect voices and bank slots.
#include "events/gsndsfx.h"

#include <cstdio>

#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "loadfile.h"
#include "mem.h"
#include "setbig.h"

// Keeps sound banks in numbered slots and plays their patches through a fixed pool of voices.
// GSNDsfxinit comes first: it reserves the pool and switches the effects category on, and until
// then the load, play and stop calls answer -1. A play checks its slot, fills the library options,
// finds a free voice and passes both to gsndstartvoice. The voice stays taken until its handle is
// -1 again, for example after a stop or after GSNDsweepvoices finds the sound ended.
GSNDbankslot gsndslots[gsndslotcount];
GSNDvoice *gsndvoices = nullptr;
// State -2 means no request is held, -1 that one waits to be started, and 0 or more is read as the
// number of the voice to watch.
gsnddeferred gsnddefer = {0, 0, -2};
int32_t gsndchant = 0;

// Indexed by slot: slot 4 loads file 78 and slot 20 file 195. The closing -1 belongs to slot 28,
// which GSNDloadbank refuses because it lies past lastloadable.
const int32_t gsndslotfile[gsndslotcount] = {
    103, 105, 76, 77,                // front end, in-game cues, core effects
    78, 79, 80, 81, 82, 83,          // auxiliary effects
    69, 71, 73, 75,                  // crowd reactions, group 10
    68, 70, 72, 74,                  // crowd reactions, group 14
    84, 85,                          // mutters, period horn
    195, 196, 197, 198,              // taunts
    203, 207, 209, 211,              // skate sounds, the auxiliary stand-in, fluff, chants
    -1,                              // never loaded
};

namespace {

constexpr int32_t chantslot = 27;
constexpr int32_t lastloadable = 27;
constexpr int32_t cueslot = 1;          // plays while the sound is suspended
constexpr int32_t auxstandin = 25;
constexpr int32_t bankinplace = 7;      // every patch is held by the driver

// A slot holds a bank once its block is set (its bank number is then 0 or more).
bool slotloaded(int32_t slot) { return gsndslots[slot].block != nullptr && gsndslots[slot].bank != -1; }

bool tauntslot(int32_t slot) { return slot >= 20 && slot <= 23; }

// Forgets the banks without releasing them, so blocks still in use must go through GSNDfreebank
// first.
void emptyslots() {
  for (GSNDbankslot &s : gsndslots) s = {nullptr, -1};
}

// Only the handle marks a voice as free. The other fields keep their old values, so a scan has to
// test the handle before it trusts slot or sound.
void freevoice(GSNDvoice &v) { v.handle = -1; }

// Stops a voice's sound unless it has ended, and frees it.  A voice that
// started nothing (handle 0) never reaches the library: after the serial
// wraps, handle 0 names a real sound.
void stopvoice(GSNDvoice &v) {
  if (v.handle > 0 && gsndlib.SNDfinished(v.handle) == 0) gsndlib.SNDstop(v.handle);
  freevoice(v);
}

// The first slot of first..last with a bank, -1 none.
int32_t firstloaded(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; s++)
    if (slotloaded(s)) return s;
  return -1;
}

// The chant slot's file is an archive holding one bank per chant: with gsndchant at 3 the entry is
// "bank3.bnk". The archive has to be opened before the load by name, and setbig(nullptr) follows
// whether or not the entry was found.
void *loadslotfile(int32_t slot, int32_t memclass) {
  const uint32_t flags = static_cast<uint32_t>(memclass);
  if (slot != chantslot) return loadgamefileq(gsndslotfile[slot], flags);
  char entry[32];
  std::snprintf(entry, sizeof entry, "bank%d.bnk", gsndchant);
  opengamebig(gsndslotfile[slot]);
  void *block = tryloadfileadr(entry, flags);
  setbig(nullptr);
  return block;
}

}  // namespace

void gsndsfxreset() {
  gsndvoices = nullptr;
  emptyslots();
  gsnddefer = {0, 0, -2};
  gsndchant = 0;
}

// Slots 4 to 17 and the chant slot follow the crowd volume, so GSNDsfxvol does not change them.
int32_t gsndslotlevel(int32_t slot) {
  if ((slot >= 4 && slot <= 17) || slot == chantslot) return gsnd.crowdvol;
  return gsnd.sfxvol;
}

// Handle 0 is a voice started at volume 0, which counts as ended at once. Callers must rule out -1
// first, or it would be passed to the library as a handle.
bool gsndvoicefinished(const GSNDvoice &v) { return v.handle == 0 || gsndlib.SNDfinished(v.handle) != 0; }

// Finding a voice does not claim it: the same number comes back until gsndstartvoice stores a
// handle there.
int32_t gsndfreevoice() {
  if (gsndvoices == nullptr) return -1;
  for (int32_t n = 0; n < gsndvoicecount; n++)
    if (gsndvoices[n].handle == -1) return n;
  return -1;
}

int32_t gsndstartvoice(int32_t n, int32_t slot, int32_t sound, uint8_t kind, const playopts &options) {
  const int32_t handle = options.volume == 0 ? 0 : gsndlib.SNDplay(&options);
  // On a refusal nothing has been written yet, so the voice is still free.
  if (handle < 0) return handle;
  GSNDvoice &v = gsndvoices[n];
  v.slot = static_cast<uint8_t>(slot);
  v.sound = static_cast<uint8_t>(sound);
  v.kind = kind;
  v.volume = static_cast<uint8_t>(options.volume);
  v.handle = handle;
  return handle;
}

int32_t GSNDsfxinit() {
  if (!GSNDactive(gsnd_system)) return -1;
  if (GSNDactive(gsnd_effects)) return 0;
  // A pool that is already there is reused; its voices are all marked free below either way.
  if (gsndvoices == nullptr)
    gsndvoices = static_cast<GSNDvoice *>(reservememadr("SFX Queue", sizeof(GSNDvoice) * gsndvoicecount, 0));
  if (gsndvoices == nullptr) return -2;
  for (int32_t n = 0; n < gsndvoicecount; n++) gsndvoices[n] = GSNDvoice{0, 0, 0, 0, -1, {0, 0, 0}, {nullptr, nullptr}};
  emptyslots();
  gsnd.category[gsnd_effects] = 1;
  return 0;
}

int32_t GSNDfreeallbanks() {
  if (!GSNDactive(gsnd_effects)) return 0;
  // The banks go while the category is still on, because GSNDfreebank does nothing once effects
  // are off.
  for (int32_t s = 0; s <= lastloadable; s++) GSNDfreebank(s);
  int32_t result = 0;
  if (gsndvoices != nullptr) result = purgememadr(gsndvoices);
  gsndvoices = nullptr;
  gsnd.category[gsnd_effects] = 0;
  return result;
}

int32_t GSNDloadbank(int32_t slot, int32_t memclass) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot > lastloadable) return -6;
  // A loaded slot is left as it is, so a different chant needs GSNDfreebank on the chant slot
  // before GSNDloadchantbank can bring it in.
  if (slotloaded(slot)) return 0;
  void *block = loadslotfile(slot, memclass);
  if (block == nullptr) return -5;
  int32_t bank = -1;
  const int32_t added = gsndlib.SNDbankadd(&bank, block);
  if (added < 0) {
    purgememadr(block);
    return -2;
  }
  if (added == bankinplace) {
    // The driver holds the samples: keep only a copy of the header.
    const int32_t size = gsndlib.SNDbankheadersize(bank);
    void *header = size > 0 ? reservememadr("bhdr", size, static_cast<uint32_t>(memclass)) : nullptr;
    // The header is copied before the file block is purged, and the copy becomes the slot's block
    // for GSNDfreebank to release. When no copy can be reserved, the whole file simply stays and
    // the load still succeeds.
    if (header != nullptr) {
      gsndlib.SNDbankheadercopy(header, bank);
      purgememadr(block);
      block = header;
    }
  }
  gsndslots[slot] = {block, bank};
  return 0;
}

int32_t GSNDloadchantbank(int32_t slot, int32_t chant, int32_t memclass) {
  gsndchant = chant;
  return GSNDloadbank(slot, memclass);
}

int32_t GSNDfreebank(int32_t slot) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -6;
  GSNDbankslot &s = gsndslots[slot];
  if (s.block != nullptr) {
    // The library lets go of the bank before its memory is purged. An empty slot skips both steps
    // and still answers 0.
    gsndlib.SNDbankremove(s.bank);
    purgememadr(s.block);
  }
  s = {nullptr, -1};
  return 0;
}

int32_t GSNDfindbank(int32_t group) {
  if (group < 0 || group >= gsndslotcount) return -1;
  if (group >= 4 && group <= 9) return slotloaded(auxstandin) ? auxstandin : firstloaded(4, 9);
  if (group >= 10 && group <= 13) return firstloaded(10, 13);
  if (group >= 14 && group <= 17) return firstloaded(14, 17);
  if (group >= 2 && group <= 3) return firstloaded(2, 3);
  if (group >= 20 && group <= 23) return firstloaded(20, 23);
  return firstloaded(group, group);
}

int32_t GSNDsfxvol(int32_t level) {
  if (!GSNDactive(gsnd_effects)) return -1;
  // Plain voices keep the volume stored at their start, while positional voices in slots under
  // this level pick up the change as GSNDupdate3d runs.
  gsnd.sfxvol = static_cast<uint8_t>(level < 0 ? 0 : level > 100 ? 100 : level);
  return 0;
}

// Answers the voice number, which gsnddeferredstep relies on, whereas GSNDplaypitch answers the
// library handle.
int32_t GSNDplay(int32_t slot, int32_t sound) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -4;
  if (!slotloaded(slot)) return 0;
  if (gsnd.suspendcount != 0 && slot != cueslot) return 0;
  if (tauntslot(slot)) {
    // One taunt at a time across slots 20 to 23. An ended taunt still blocks the next until its
    // voice has been freed.
    for (int32_t n = 0; n < gsndvoicecount; n++)
      if (gsndvoices[n].handle != -1 && tauntslot(gsndvoices[n].slot)) return 0;
  }
  playopts o{};
  gsndlib.SNDplaysetdef(&o);
  o.patchnum = sound;
  o.banknum = static_cast<uint8_t>(gsndslots[slot].bank);
  o.volume = static_cast<int8_t>(gsndlibvol(gsndslotlevel(slot)));
  o.fxlevel0 = 0;
  const int32_t n = gsndfreevoice();
  if (n < 0) return -6;
  return gsndstartvoice(n, slot, sound, gsndplain, o) < 0 ? -6 : n;
}

int32_t GSNDplaypitch(int32_t slot, int32_t sound, int32_t value) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -4;
  if (!slotloaded(slot)) return 0;
  if (value < 0) value = 0;
  if (value > 100) value = 100;
  playopts o{};
  gsndlib.SNDplaysetdef(&o);
  o.patchnum = sound;
  o.banknum = static_cast<uint8_t>(gsndslots[slot].bank);
  // Maps 0..100 onto keys 42..74, rounding down: 0 gives 42, 50 gives 58 and 100 gives 74.
  o.keynum = static_cast<int8_t>(value * 32 / 100 + 42);
  o.volume = static_cast<int8_t>(gsndlibvol(gsnd.sfxvol));
  o.fxlevel0 = 0;
  const int32_t n = gsndfreevoice();
  if (n < 0) return -6;
  const int32_t handle = gsndstartvoice(n, slot, sound, gsndplain, o);
  return handle < 0 ? -6 : handle;
}

int32_t GSNDplaydeferred(int32_t slot, int32_t sound) {
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -4;
  // Only one request is held; another made before it is over is dropped, yet also answered with 0.
  if (gsnddefer.state != -2) return 0;
  if (!slotloaded(slot)) return 0;
  gsnddefer.slot = slot;
  gsnddefer.sound = sound;
  gsnddefer.state = -1;
  return 0;
}

void gsnddeferredstep() {
  if (gsnddefer.state == -1) {
    const int32_t got = GSNDplay(gsnddefer.slot, gsnddefer.sound);
    // A start that found no voice gives the request up; effects switched off
    // keep it armed for the next run.
    gsnddefer.state = got == -6 ? -2 : got;
    return;
  }
  if (gsnddefer.state >= 0 && gsnddefer.state < gsndvoicecount && gsndvoices != nullptr) {
    const GSNDvoice &v = gsndvoices[gsnddefer.state];
    // The free test comes first so that -1 never reaches the library. Going back to -2 lets
    // GSNDplaydeferred take a new request.
    if (v.handle == -1 || gsndvoicefinished(v)) gsnddefer.state = -2;
  }
}

// Looks only at the voice table, so a sound that has ended still counts as playing until its voice
// is freed.
int32_t GSNDisplaying(int32_t slot, int32_t sound) {
  if (gsndvoices == nullptr) return 0;
  for (int32_t n = 0; n < gsndvoicecount; n++) {
    const GSNDvoice &v = gsndvoices[n];
    if (v.handle != -1 && v.slot == slot && v.sound == sound) return 1;
  }
  return 0;
}

// Stops every voice with this slot and sound, as the same sound may hold several; finding none is
// no error.
int32_t GSNDstop(int32_t slot, int32_t sound) {
  if (!GSNDactive(gsnd_effects)) return -1;
  for (int32_t n = 0; n < gsndvoicecount; n++) {
    GSNDvoice &v = gsndvoices[n];
    if (v.handle != -1 && v.slot == slot && v.sound == sound) stopvoice(v);
  }
  return 0;
}

int32_t GSNDstopslot(int32_t slot) {
  if (!GSNDactive(gsnd_effects)) return -1;
  for (int32_t n = 0; n < gsndvoicecount; n++) {
    GSNDvoice &v = gsndvoices[n];
    if (v.handle != -1 && v.slot == slot) stopvoice(v);
  }
  return 0;
}

int32_t GSNDstopall() {
  if (!GSNDactive(gsnd_effects)) return -1;
  for (int32_t n = 0; n < gsndvoicecount; n++)
    if (gsndvoices[n].handle != -1) stopvoice(gsndvoices[n]);
  return 0;
}

// Without this sweep, ended plain sounds would hold their voices until the pool ran out and plays
// answered -6.
void GSNDsweepvoices() {
  if (!GSNDactive(gsnd_effects)) return;
  for (int32_t n = 0; n < gsndvoicecount; n++)
    if (gsndvoices[n].handle != -1 && gsndvoicefinished(gsndvoices[n])) freevoice(gsndvoices[n]);
}
