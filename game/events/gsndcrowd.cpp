// The sound layer's crowd channel.
#include "events/gsndcrowd.h"

#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "locatbig.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

gsndcrowdstate gsndcrowd = {nullptr, nullptr, -1, -1, -1, 0, 0, 0, nullptr};

namespace {

constexpr int32_t firstarchivefile = 186;  // archive n is file 186 + n
constexpr uint32_t archiveclass = 0x81;
constexpr int32_t bankinplace = 7;         // every patch is held by the driver
constexpr int32_t fadeperiod = 3;          // ticks
constexpr int32_t levelfade = 25;          // ticks
constexpr int32_t closefade = 200;         // ticks
constexpr int32_t maxcontrol = 511;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// An entry of the archive in memory, null when missing (the caller answers
// for that: a missing crowd is no fault worth a report).
uint8_t *entry(bigview view, void *block, const char *name) {
  int32_t offset = 0, size = 0;
  if (findbigentry(view, name, 0, &offset, &size) == nullptr) return nullptr;
  return static_cast<uint8_t *>(block) + offset;
}

// Gives back everything a start took.
void freecrowd() {
  if (gsndcrowd.bank != -1) gsndlib.SNDbankremove(gsndcrowd.bank);
  if (gsndcrowd.header != nullptr) purgememadr(gsndcrowd.header);
  if (gsndcrowd.archive != nullptr) purgememadr(gsndcrowd.archive);
  gsndcrowd.bank = -1;
  gsndcrowd.header = nullptr;
  gsndcrowd.archive = nullptr;
}

}  // namespace

void gsndcrowdreset() { gsndcrowd = {nullptr, nullptr, -1, -1, -1, 0, 0, 0, nullptr}; }

int32_t GSNDcrowdinit(int32_t volume, int32_t control, int32_t memclass, int32_t archive) {
  if (!GSNDactive(gsnd_system)) return -1;
  if (GSNDactive(gsnd_crowd)) return 0;
  if (archive < 1 || archive > 4) return -5;
  void *block = loadgamefileq(firstarchivefile + archive, archiveclass);
  if (block == nullptr) return -5;
  const bigview view = wholebig(block, getmemsize(block));
  uint8_t *crowdfile = entry(view, block, "pccrowdd");
  uint8_t *bankdata = entry(view, block, "pcccore.bnk");
  if (crowdfile == nullptr || bankdata == nullptr) {
    purgememadr(block);
    return -5;
  }
  gsndcrowd.archive = block;
  int32_t bank = -1;
  const int32_t added = gsndlib.SNDbankadd(&bank, bankdata);
  if (added < 0) {
    freecrowd();
    return -2;
  }
  gsndcrowd.bank = bank;
  if (added == bankinplace) {
    // The driver holds the samples: the bank refers to a copy of its header.
    // The archive stays, as it holds the crowd file.
    const int32_t size = gsndlib.SNDbankheadersize(bank);
    void *header = size > 0 ? reservememadr("bhdr", size, static_cast<uint32_t>(memclass)) : nullptr;
    if (header != nullptr) {
      gsndlib.SNDbankheadercopy(header, bank);
      gsndcrowd.header = header;
    }
  }
  gsnd.crowdvol = static_cast<uint8_t>(clamp(volume, 0, 100));
  if (gsndlib.SNDcrowdinit(bank, crowdfile) < 0) {
    freecrowd();
    return -2;
  }
  if (gsndlib.SNDcrowdcontrol(clamp(control, 0, maxcontrol)) < 0 ||
      gsndlib.SNDcrowdstart(gsndlibvol(gsnd.crowdvol)) < 0) {
    // The crowd engine was set up: shut it down before its bank goes.
    gsndlib.SNDcrowdrestore();
    freecrowd();
    return -2;
  }
  gsndcrowd.tick = nullptr;
  gsndcrowd.fadestart = gsndcrowd.fadeend = -1;
  addsystemtask(GSNDcrowdfadetask, fadeperiod, 0);
  gsndcrowd.closetime = 0;
  gsnd.category[gsnd_crowd] = 1;
  return 0;
}

int32_t GSNDcrowdfade(int32_t level, int32_t time) {
  if (!GSNDactive(gsnd_crowd)) return -1;
  level = clamp(level, 0, 100);
  // The stored level is the last target, so a fade during a fade starts
  // where the earlier one was heading.
  gsndcrowd.fadefrom = gsnd.crowdvol;
  gsndcrowd.fadeto = level;
  gsnd.crowdvol = static_cast<uint8_t>(level);
  const int32_t now = getticks();
  gsndcrowd.fadestart = now;
  gsndcrowd.fadeend = now + time;
  return 0;
}

int32_t GSNDcrowdlevel(int32_t level) { return GSNDcrowdfade(level, levelfade); }

int32_t GSNDcrowdevent(int32_t event) {
  if (!GSNDactive(gsnd_crowd)) return -1;
  if (event < 0) return -4;
  return gsndlib.SNDcrowdevent(event) < 0 ? -2 : 0;
}

int32_t GSNDcrowdfadeclose() {
  if (!GSNDactive(gsnd_crowd)) return -1;
  if (GSNDcrowdfade(0, closefade) != 0) return -2;
  gsndcrowd.closetime = getticks() + closefade;
  return 0;
}

int32_t GSNDcrowdclose() {
  if (!GSNDactive(gsnd_crowd)) return -1;
  removesystemtask(GSNDcrowdfadetask);
  if (gsndlib.SNDcrowdrestore() < 0) {
    addsystemtask(GSNDcrowdfadetask, fadeperiod, 0);
    return -2;
  }
  freecrowd();
  gsndcrowd.fadestart = gsndcrowd.fadeend = -1;
  gsndcrowd.closetime = 0;
  gsnd.category[gsnd_crowd] = 0;
  return 0;
}

void GSNDcrowdaddtick(gsndcrowdtickproc function) { gsndcrowd.tick = function; }

void GSNDcrowdcleartick() { gsndcrowd.tick = nullptr; }

int32_t GSNDcrowdfadetask(int32_t, int32_t) {
  if (!GSNDactive(gsnd_crowd) || gsndcrowd.fadeend == -1) return 0;
  const int32_t now = getticks();
  // At or past the end the fade is over: a fade of 0 ticks has no span to
  // divide by.
  if (now >= gsndcrowd.fadeend) {
    gsndlib.SNDcrowdvol(gsndlibvol(gsndcrowd.fadeto));
    gsndcrowd.fadestart = gsndcrowd.fadeend = -1;
    return 0;
  }
  int32_t p = (now - gsndcrowd.fadestart) * 100 / (gsndcrowd.fadeend - gsndcrowd.fadestart);
  if (p > 100) p = 100;
  const int32_t level = gsndcrowd.fadefrom + (gsndcrowd.fadeto - gsndcrowd.fadefrom) * p / 100;
  gsndlib.SNDcrowdvol(gsndlibvol(level));
  return 0;
}

void gsndcrowdstep() {
  if (gsndcrowd.tick != nullptr) gsndcrowd.tick();
  if (gsndcrowd.closetime != 0 && getticks() >= gsndcrowd.closetime) GSNDcrowdclose();
}
