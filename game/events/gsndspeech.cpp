// The sound layer's speech channel and the period horn.
#include "events/gsndspeech.h"

#include <array>
#include <cstring>

#include "data/config.h"
#include "data/gamefile.h"
#include "data/loadtable.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "events/pbprules.h"
#include "loadfile.h"
#include "mem.h"
#include "setbig.h"
#include "timer.h"

namespace {

constexpr gsndspeechstate idlestate() {
  gsndspeechstate s{};
  s.bank = -1;
  s.hornvoice = -1;
  s.hornhandle = -1;
  return s;
}

constexpr int32_t standardfade = 25;   // ticks
constexpr int32_t playingstatus = 3;   // the library's sentence status while it plays
constexpr int32_t finishedstatus = 2;
constexpr int32_t frontendlevel = 0;   // the phrases' overlap word
constexpr int32_t announcerlevel = 100;
constexpr int32_t introkind = 0;
constexpr int32_t introrelease = 5;    // kind 0 gives back five entries
constexpr int32_t hornkind = 5;
constexpr uint32_t phraseclass = 1;
constexpr uint32_t hornclass = 1;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Removes entry i's patch from the bank and frees its block.
void releaseentry(int32_t i) {
  speechpatch &p = gsndspeech.patches[i];
  if (p.block == nullptr) return;
  if (p.patch >= 0 && gsndspeech.bank >= 0) gsndlib.SNDbankremovepat(gsndspeech.bank, p.patch);
  purgememadr(p.block);
  p = {nullptr, -1};
}

void releaseentries(int32_t count) {
  for (int32_t i = 0; i < count && i < speechpatchcount; i++) releaseentry(i);
}

// Stores a block in entry i and adds it to the bank; false when the library
// refuses it (the block then stays in the entry, to be given back with the
// others).
bool addentry(int32_t i, void *block) {
  speechpatch &p = gsndspeech.patches[i];
  p.block = block;
  p.patch = -1;
  int32_t patch = -1;
  if (gsndlib.SNDbankaddpat(gsndspeech.bank, &patch, block) < 0 || patch < 0) return false;
  p.patch = patch;
  return true;
}

void rundone() {
  const sentencedonecallback done = gsndsentencedone;
  gsndsentencedone = nullptr;
  if (done != nullptr) done();
}

// The front-end speech archive made current; French speaks with the English
// one, whose name differs in the language letter five places from the end.
void selectfespeech() {
  opengamebig(fespeechfile);
  if (config.language != lang_french) return;
  char name[bignamesize];
  snprintf(name, sizeof name, "%s", getbigname());
  const size_t length = strlen(name);
  if (length < 5) return;
  name[length - 5] = 'e';
  setbig(name);
}

// The pre-game introduction: its phrase files loaded from the archive into
// the bank and queued.
int32_t sayintro(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  gsndspeech.release = introrelease;
  GSNDspeechvol(config.frontendspeechvolume, standardfade);
  std::array<char *, pbpplaylistnames> names{};
  pbpplaylist list{};
  list.stem = a;
  list.team = b;
  list.first = c;
  list.second = d;
  list.game = e;
  const int32_t count = pbpspeechnames(names, 0, list);
  if (count <= 0) {
    rundone();
    return -2;
  }
  selectfespeech();
  int32_t entry = 0;
  for (int32_t n = 0; n < count && n < pbpplaylistnames; n++) {
    char *name = names[size_t(n)];
    if (name == nullptr) continue;
    void *block = tryloadfileadr(name, phraseclass);
    purgememadr(name);
    names[size_t(n)] = nullptr;
    const int32_t i = entry++;
    // A phrase that did not load leaves its entry empty.
    if (block == nullptr) continue;
    if (!addentry(i, block)) {
      releaseentry(i);
      continue;
    }
    gsndlib.SNDphraseadd(gsndspeech.bank, gsndspeech.patches[i].patch, frontendlevel);
  }
  if (gsndspeech.held == 0) {
    gsndlib.SNDsentencestart();
    gsndspeech.started = 1;
  }
  gsndspeech.state = speech_frontend;
  setbig(nullptr);
  return 0;
}

// The period horn's bank asked of the load table into slot 19's block.
int32_t askhorn() {
  if (gsndspeech.hornloading != 0 || gsndhornstate != 0) return 0;
  gsndspeech.hornloading = 1;
  if (loadtableadd(periodhornfile, &gsndslots[periodhornslot].block, hornclass, GSNDperiodhornloaded) < 0) {
    gsndspeech.hornloading = 0;
    return -2;
  }
  return 0;
}

}  // namespace

gsndspeechstate gsndspeech = idlestate();
sentencedonecallback gsndsentencedone = nullptr;
int32_t gsndhornstate = 0;

void gsndspeechreset() {
  gsndspeech = idlestate();
  gsndsentencedone = nullptr;
  gsndhornstate = 0;
}

int32_t GSNDspeechinit([[maybe_unused]] int32_t mode) {
  if (!GSNDactive(gsnd_system)) return -1;
  if (GSNDactive(gsnd_speech)) return 0;
  gsnd.speechvol = static_cast<uint8_t>(clamp(config.rinkspeechvolume, 0, 100));
  if (gsndlib.SNDspeechinit(gsndlibvol(gsnd.speechvol)) < 0) return -2;
  const int32_t size = gsndlib.SNDbankcreatesize(speechpatchcount);
  void *bankblock = size > 0 ? reservememadr("Speech Bank", size, 0) : nullptr;
  auto *patches = static_cast<speechpatch *>(
      reservememadr("Speech Patches", int32_t(speechpatchcount * sizeof(speechpatch)), 0));
  const int32_t bank = bankblock != nullptr ? gsndlib.SNDbankcreate(speechpatchcount, bankblock) : -1;
  if (bank < 0 || patches == nullptr) {
    if (bank >= 0) gsndlib.SNDbankremove(bank);
    if (bankblock != nullptr) purgememadr(bankblock);
    if (patches != nullptr) purgememadr(patches);
    gsndlib.SNDspeechrestore();
    return -2;
  }
  gsndspeech = idlestate();
  gsndspeech.bankblock = bankblock;
  gsndspeech.bank = bank;
  gsndspeech.patches = patches;
  for (int32_t i = 0; i < speechpatchcount; i++) patches[i] = {nullptr, -1};
  gsndsentencedone = nullptr;
  gsnd.category[gsnd_speech] = 1;
  return 0;
}

int32_t GSNDspeechclose() {
  if (!GSNDactive(gsnd_speech)) return 0;
  const int32_t result = gsndlib.SNDspeechrestore();
  if (gsndspeech.patches != nullptr) {
    releaseentries(speechpatchcount);
    purgememadr(gsndspeech.patches);
  }
  if (gsndspeech.bank >= 0) gsndlib.SNDbankremove(gsndspeech.bank);
  if (gsndspeech.bankblock != nullptr) purgememadr(gsndspeech.bankblock);
  const int32_t hornvoice = gsndspeech.hornvoice, hornhandle = gsndspeech.hornhandle;
  const uint8_t hornloading = gsndspeech.hornloading;
  gsndspeech = idlestate();
  // The horn is no speech: it sounds on, and its bank still arrives.
  gsndspeech.hornvoice = hornvoice;
  gsndspeech.hornhandle = hornhandle;
  gsndspeech.hornloading = hornloading;
  gsndsentencedone = nullptr;
  gsnd.category[gsnd_speech] = 0;
  return result;
}

int32_t GSNDsaysentence(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  if (!GSNDactive(gsnd_speech)) return -1;
  if (kind == hornkind) return askhorn();
  if (kind != introkind) return -4;
  if (gsndspeech.state != speech_idle) return 0;
  return sayintro(a, b, c, d, e);
}

int32_t GSNDsaypatches(void *const *blocks, int32_t count) {
  auto freeall = [&] {
    for (int32_t i = 0; i < count; i++)
      if (blocks[i] != nullptr) purgememadr(blocks[i]);
  };
  if (blocks == nullptr || count <= 0) return GSNDactive(gsnd_speech) ? -4 : -1;
  if (!GSNDactive(gsnd_speech)) {
    freeall();
    return -1;
  }
  if (count > speechpatchcount) {
    freeall();
    return -4;
  }
  // A sentence in progress owns the entries.
  if (gsndspeech.state != speech_idle) {
    freeall();
    return -2;
  }
  for (int32_t i = 0; i < count; i++) {
    bool taken = blocks[i] != nullptr && addentry(i, blocks[i]);
    if (taken && i < speechqueuedmost)
      taken = gsndlib.SNDphraseadd(gsndspeech.bank, gsndspeech.patches[i].patch, announcerlevel) >= 0;
    if (!taken) {
      // The phrases queued so far go with their patches (entries 0..i hold
      // the blocks taken), and the blocks not yet taken are freed as well.
      gsndlib.SNDsentencestop();
      releaseentries(i + 1);
      for (int32_t j = i + 1; j < count; j++)
        if (blocks[j] != nullptr) purgememadr(blocks[j]);
      return -2;
    }
  }
  gsndspeech.total = count;
  gsndspeech.next = count < speechqueuedmost ? count : speechqueuedmost;
  gsndlib.SNDsentencestart();
  gsndspeech.started = 1;
  gsndspeech.state = speech_announcer;
  gsndspeech.release = count;
  return 0;
}

int32_t GSNDsentenceplaying() {
  if (gsndspeech.state != speech_idle) return 1;
  if (!GSNDactive(gsnd_speech)) return 0;
  return gsndlib.SNDsentencestatus() == playingstatus ? 1 : 0;
}

int32_t GSNDspeechstop() {
  if (!GSNDactive(gsnd_speech)) return -1;
  gsndlib.SNDsentencestop();
  // The phrases are gone: an announcer sentence has nothing left to queue,
  // so the service gives its patches back instead of queueing stale ones.
  if (gsndspeech.state == speech_announcer) gsndspeech.next = gsndspeech.total;
  return 0;
}

void GSNDspeechhold() {
  gsndspeech.held = 1;
  gsndspeech.releasetick = 0;
}

void GSNDspeechdelay(int32_t ticks) {
  gsndspeech.held = 0;
  gsndspeech.releasetick = getticks() + ticks;
}

void GSNDsetsentencedone(sentencedonecallback done) {
  gsndsentencedone = done;
}

int32_t GSNDspeechvol(int32_t level, int32_t time) {
  if (!GSNDactive(gsnd_speech)) return -1;
  gsnd.speechvol = static_cast<uint8_t>(clamp(level, 0, 100));
  gsndlib.SNDspeechautovol(gsndlibvol(gsnd.speechvol), time);
  return 0;
}

int32_t GSNDspeechvolq(int32_t level) { return GSNDspeechvol(level, standardfade); }

int32_t GSNDperiodhornloaded(int32_t status, void *) {
  gsndspeech.hornloading = 0;
  if (status == 1) gsndhornstate = 1;
  return 0;
}

void gsndhornstep() {
  GSNDbankslot &slot = gsndslots[periodhornslot];
  if (gsndhornstate == 1) {
    gsndhornstate = 0;
    if (slot.block == nullptr) return;
    int32_t bank = -1;
    if (gsndlib.SNDbankadd(&bank, slot.block) < 0) {
      GSNDfreebank(periodhornslot);
      return;
    }
    slot.bank = bank;
    const int32_t voice = GSNDplay(periodhornslot, 0);
    if (voice < 0 || gsndvoices == nullptr) {
      // Nothing sounds: the slot is not kept for a horn that never ends.
      GSNDfreebank(periodhornslot);
      return;
    }
    gsndspeech.hornvoice = voice;
    gsndspeech.hornhandle = gsndvoices[voice].handle;
    gsndhornstate = 2;
    return;
  }
  if (gsndhornstate == 2) {
    const int32_t voice = gsndspeech.hornvoice;
    const bool valid = gsndvoices != nullptr && voice >= 0 && voice < gsndvoicecount;
    // The voice may have been swept and taken by another sound: then the
    // horn is over, and that sound is left alone.
    const bool ours = valid && gsndvoices[voice].handle == gsndspeech.hornhandle;
    if (ours && !gsndvoicefinished(gsndvoices[voice])) return;
    if (ours) gsndvoices[voice].handle = -1;
    gsndspeech.hornvoice = gsndspeech.hornhandle = -1;
    gsndhornstate = 0;
    GSNDfreebank(periodhornslot);
  }
}

void gsndsentencestep() {
  if (gsndspeech.state == speech_announcer) {
    if (gsndspeech.next >= gsndspeech.total) {
      if (gsndlib.SNDsentencestatus() == playingstatus) return;
      releaseentries(gsndspeech.release);
      gsndspeech.state = speech_idle;
      gsndspeech.release = gsndspeech.total = gsndspeech.next = 0;
      gsndspeech.started = 0;
      return;
    }
    if (gsndlib.SNDphrasesqueued() < speechqueuedmost) {
      const int32_t i = gsndspeech.next++;
      gsndlib.SNDphraseadd(gsndspeech.bank, gsndspeech.patches[i].patch, announcerlevel);
    }
    return;
  }
  if (gsndspeech.state == speech_frontend) {
    if (gsndspeech.held == 0 && gsndspeech.started == 0 && getticks() > gsndspeech.releasetick) {
      gsndlib.SNDsentencestart();
      gsndspeech.started = 1;
      return;
    }
    if (gsndspeech.started != 0 && gsndlib.SNDsentencestatus() == finishedstatus) {
      gsndspeech.started = 0;
      releaseentries(gsndspeech.release);
      gsndspeech.state = speech_idle;
      rundone();
    }
  }
}
