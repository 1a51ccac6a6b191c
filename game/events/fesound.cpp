// The front end's sounds: sounds 0..18 of the front-end bank in slot 0.
#include "events/fesound.h"

#include "data/config.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "events/soundflags.h"

// Plays and stops front-end sounds by number through the GSND layer, and lets a caller play a
// sound of another slot at a chosen pan. FEsoundinit loads the bank and sets the ready flag; until
// then, and again after FEsoundclose, play and stop requests are noted but go no further.
// GSNDplaypanned does not look at that flag: it tests the layer's own state and starts a voice
// itself.
int32_t fesoundready = 0;
std::vector<fesoundcall> fesoundcalls;
std::vector<gsndpancall> gsndpancalls;

namespace {

constexpr int32_t frontslot = 0;
constexpr int32_t frontsounds = 19;
constexpr int32_t frontclass = 1;

// The notes are kept for the tests; a long run keeps only the latest.
template <typename T>
void keep(std::vector<T> &notes, const T &note) {
  // At 4096 notes the oldest 2048 go, so the list holds 2049 after the push.
  if (notes.size() >= fesoundkept) notes.erase(notes.begin(), notes.begin() + fesoundkept / 2);
  notes.push_back(note);
}

}  // namespace

int32_t FEsoundinit() {
  if (nosound != 0) {
    fesoundready = 0;
    return 0;
  }
  GSNDsfxinit();
  GSNDloadbank(frontslot, frontclass);
  GSNDsfxvol(config.soundvolume);
  fesoundready = 1;
  return 0;
}

void FEsoundclose() {
  if (nosound == 0 && fesoundready != 0) {
    GSNDstopslot(frontslot);
    GSNDfreeallbanks();
  }
  fesoundready = 0;
}

int32_t FEsoundplay(int32_t sound) {
  keep(fesoundcalls, {1, sound});
  if (fesoundready == 0 || sound < 0 || sound >= frontsounds) return -1;
  return GSNDplay(frontslot, sound);
}

int32_t FEsoundstop(int32_t sound) {
  keep(fesoundcalls, {0, sound});
  if (fesoundready == 0 || sound < 0 || sound >= frontsounds) return sound;
  return GSNDstop(frontslot, sound);
}

int32_t FEsoundstopall() {
  if (fesoundready == 0) return 0;
  return GSNDstopslot(frontslot);
}

// Answers -1 with effects off, -4 for a bad slot, 0 for an empty slot or during a suspension, -6
// without a voice.
int32_t GSNDplaypanned(int32_t slot, int32_t sound, int32_t pan) {
  keep(gsndpancalls, {slot, sound, pan});
  if (!GSNDactive(gsnd_effects)) return -1;
  if (slot < 0 || slot >= gsndslotcount) return -4;
  if (gsndslots[slot].block == nullptr || gsndslots[slot].bank == -1) return 0;
  if (gsnd.suspendcount != 0) return 0;
  if (pan < -100) pan = -100;
  if (pan > 100) pan = 100;
  playopts o{};
  gsndlib.SNDplaysetdef(&o);
  o.patchnum = sound;
  o.banknum = static_cast<uint8_t>(gsndslots[slot].bank);
  // Maps -100, 0 and 100 to 1, 64 and 127, which fits the signed byte.
  o.pan = static_cast<int8_t>(pan * 63 / 100 + 64);
  o.volume = static_cast<int8_t>(gsndlibvol(gsnd.sfxvol));
  o.fxlevel0 = 0;
  const int32_t n = gsndfreevoice();
  if (n < 0) return -6;
  const int32_t handle = gsndstartvoice(n, slot, sound, gsndplain, o);
  return handle < 0 ? -6 : handle;
}
