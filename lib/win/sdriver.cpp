// The audio library's platform layer: binding the sound driver module, the
// callbacks handed to it, SNDcaps, starting and stopping output on the main
// window thread, the focus handler and the tick service.
#include <cstdarg>
#include <cstdio>

#include "debug.h"
#include "errors.h"
#include "plat/dl.h"
#include "sndlib.h"
#include "startup.h"
#include "threads.h"
#include "timer.h"

namespace {
constexpr const char *module = "win\\sdriver";

// Set by the window thread's handler once a start or stop request has run.
std::atomic<eventhandle> doneevent{nullptr};

// Created on first use. If two threads get here together, the exchange lets one event in; the
// loser closes its own and returns the winner's, which the failed exchange has put in e. Waiter
// and setter thus share one event.
eventhandle getdoneevent() {
  eventhandle e = doneevent.load();
  if (e != nullptr) return e;
  eventhandle made = createevent();
  if (!doneevent.compare_exchange_strong(e, made)) {
    closeevent(made);
    return e;
  }
  return made;
}

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

// The entry names, in the order they are bound and kept.
constexpr const char *entrynames[14] = {
    "_iSNDdirectcaps@4",          "_iSNDdirectstart@8",      "_iSNDdirectstop@0",     "_iSNDdirectrecordstart@16",
    "_iSNDdirectrecordpacket@4",  "_iSNDdirectrecordstop@0", "_iSNDdirectserve@0",    "_iSNDdirectcreate3dbuf@28",
    "_iSNDdirectremovebuf@4",     "_iSNDdirectplay3d@28",    "_iSNDdirectpos3d@12",   "_iSNDdirectvol@8",
    "_iSNDdirectrate@8",          "_iSNDdirectstopbuf@4",
};

// A refused binding leaves nothing loaded: a later call would otherwise find
// the module "loaded" and call entries that were never bound.
int32_t failbinding(int32_t result) {
  // Closes the module and clears the entry table together, so the next iSNDloaddll starts afresh
  // instead of returning early.
  plat::closemodule(sndplat.driver.exchange(nullptr));
  sndplat.entries = sndentries{};
  return result;
}

void runrestore() { SNDrestore(); }

// The order matters: the status is in place before done is raised, and the event comes last. A
// waiter that sees done set can therefore read the result at once.
void setdone(int32_t status) {
  sndplat.status.store(status);
  sndplat.done.store(1);
  setevent(getdoneevent());
}

// Posts a start (0) or stop (1) request to the window thread and waits for
// it; on the window thread itself the handler runs at once.  False when the
// request could not be posted.
bool requestwindowthread(uintptr_t parameter);

// Runs a stop when parameter is nonzero and a start when it is 0. Each path has to end in setdone,
// failures included, because the requesting thread waits until done is set. The return value of 1
// goes with every outcome; the result itself travels through sndplat.status.
int32_t iSNDmessageinit(windisplay *, plat::window *w, uint32_t, uintptr_t parameter, intptr_t, intptr_t *result) {
  *result = 0;
  if (parameter != 0) {
    // The tick service and the focus handler are detached before the driver stops, since both call
    // driver entries and the focus handler could start output again. The flags make a second stop
    // request skip what is already detached.
    if (sndplat.tickserviceon) {
      settickservice(nullptr);
      sndplat.tickserviceon = 0;
    }
    if (sndplat.focushandleron) {
      setactivatecallback(nullptr);
      sndplat.focushandleron = 0;
    }
    if (sndplat.entries.stop != nullptr) sndplat.entries.stop();
    setdone(0);
    return 1;
  }

  if (w == nullptr) fatal("iSNDmessageinit", __LINE__, "iSNDmessageinit - MAIN WINDOW HANDLE IS INVALID.\n");
  int32_t caps = sndplat.entries.caps != nullptr ? sndplat.entries.caps(w) : 0;
  if (caps <= 0) {
    setdone(caps);
    return 1;
  }
  uint16_t rate = iSNDmoderate(sndplat.requestedmode);
  if (rate == 0) {
    fatal("iSNDmessageinit", __LINE__, "SNDinit - NO VALID RATE PASSED IN.\n");
    setdone(snderr_invalid);
    return 1;
  }
  // Stored before the effects hook below runs, because iSNDwinsetfx lays out the reverb from this
  // rate.
  sndplat.outputrate.store(rate);
  sndplat.currentmode.store(sndplat.requestedmode);
  // The exit routine is added once only. iSNDresetplatform leaves this flag alone, so a later
  // start does not add it again.
  if (!sndplat.exitregistered) {
    addexitroutine(runrestore);
    sndplat.exitregistered = 1;
  }
  // The mixer and then the effects are set up before the driver starts, as a running driver may
  // call back for mixed frames straight away.
  iSNDmixinit(sndplat.currentmode.load(), iSNDfreechan);
  if (sndplat.effectshook != nullptr) sndplat.effectshook(sndplat.effectstype);
  int32_t status = sndplat.entries.start(sndplat.currentmode.load(), w);
  // Only a successful start attaches the services. Positive driver results become 0, while
  // negative ones pass through as the error.
  if (status >= 0) {
    if (!sndplat.tickserviceon) {
      settickservice(iSNDtickserve);
      sndplat.tickserviceon = 1;
    }
    if (!sndplat.focushandleron) {
      setactivatecallback(audiofocushandler);
      sndplat.focushandleron = 1;
    }
    status = 0;
  }
  setdone(status);
  return 1;
}

bool requestwindowthread(uintptr_t parameter) {
  setwinmessagehandler(msg_audioinit, iSNDmessageinit);
  // Cleared before the request goes out; otherwise the completion of an earlier request would end
  // the wait at once.
  sndplat.done.store(0);
  eventhandle e = getdoneevent();
  resetevent(e);
  // The window thread calls the handler directly. If it posted the request and waited, it would
  // block the very thread that has to run it.
  if (getwindowthreadid() == plat::currentthreadid()) {
    intptr_t result = 0;
    iSNDmessageinit(nullptr, getmainhwnd(), msg_audioinit, parameter, 0, &result);
    return true;
  }
  // Returns before the wait, since a request that was not posted would never set done. The loop
  // after it tests done again on each wake, so the event alone does not count as completion.
  if (sendwinmessage(msg_audioinit, 0, parameter, 0) == 0) return false;
  while (sndplat.done.load() == 0) waitevent(e);
  return true;
}

}  // namespace

sndplatform sndplat{};

// Unloads the driver first, then returns the state to its values from before any start. It only
// clears the service flags and does not detach the services, so output should already have been
// stopped.
void iSNDresetplatform() {
  iSNDfreelibrary();
  sndplat.requestedmode = 0;
  sndplat.currentmode.store(0);
  sndplat.status.store(0);
  sndplat.done.store(0);
  sndplat.tickserviceon = 0;
  sndplat.focushandleron = 0;
  sndplat.outputrate.store(0);
  sndplat.qualityoffset.store(0);
  sndplat.effectshook = nullptr;
  sndplat.effectstype = 0;
}

// The order of the tests settles modes with several rate bits: 22050 wins over all others, and
// 44100 is taken only without 22050, 16000 or 32000. 0 means no rate bit is set, which callers
// treat as an error.
uint16_t iSNDmoderate(int32_t mode) {
  if (mode & sndmode_22050) return 22050;
  if (mode & sndmode_16000) return 16000;
  if (mode & sndmode_32000) return 32000;
  if (mode & sndmode_44100) return 44100;
  if (mode & sndmode_11025) return 11025;
  return 0;
}

// ---- binding ------------------------------------------------------------------------------

int32_t iSNDloaddll() {
  // A loaded module counts as fully bound, so SNDcaps and iSNDinit can both call this. That holds
  // only because each failure below unloads it again.
  if (sndplat.driver.load() != nullptr) return 0;
  plat::module *m = plat::openmodule("vkrsnd");
  if (m == nullptr) {
    fatal("iSNDloaddll", __LINE__,
          "iSNDloaddll - COULDN'T LOAD/FIND VKRSND.DLL. THIS SHOULD BE IN THE SAME DIRECTORY AS THE GAME.\n");
    return snderr_missing;
  }
  // Stored before the checks because failbinding takes the module from here to close it.
  sndplat.driver.store(m);
  auto version = reinterpret_cast<plat::snddrv::versionentry>(plat::findentry(m, "_iSNDdllversion@0"));
  if (version == nullptr) {
    fatal("iSNDloaddll", __LINE__, "iSNDloaddll - COULDN'T FIND iSNDdllversion.\n");
    return failbinding(snderr_missing);
  }
  int32_t found = version();
  // The version must match exactly; a newer one is refused too. The high half is the major number
  // and the low half the minor, so 0x100001 is reported as 16.1.
  if (found != plat::snddrv::interfaceversion) {
    seterrorcontext(module, "iSNDloaddll", __LINE__);
    abortmessage("iSNDloaddll - VKRSND.DLL VERSION MISMATCH. REQUIRED %i.%i, FOUND %i.%i.\n", 16, 2, found >> 16,
                 found & 0xFFFF);
    return failbinding(snderr_version);
  }
  auto setfunctions =
      reinterpret_cast<plat::snddrv::setfunctionsentry>(plat::findentry(m, "_iSNDdirectsetfunctions@32"));
  if (setfunctions == nullptr) {
    fatal("iSNDloaddll", __LINE__, "iSNDloaddll - COULDN'T FIND setfunctions.\n");
    return failbinding(snderr_missing);
  }
  // The driver tells the eight callbacks apart by position alone, so their order is part of the
  // interface. The @32 in the entry name is the size of its arguments in bytes, eight pointers of
  // four.
  setfunctions(iSNDdrvmix, iSNDdrvfreechan, abortmessagewrapper, iSNDdrvdebugprint, iSNDdrvserver, iSNDdrvtextprint,
               iSNDdrvvector, iSNDconvertsample);

  // Looked up into a local array first, so the entry table is filled only when all fourteen are
  // present.
  void *found14[14];
  for (int i = 0; i < 14; i++) found14[i] = plat::findentry(m, entrynames[i]);
  bool missing = false;
  for (void *p : found14) missing = missing || p == nullptr;
  if (missing) {
    fatal("iSNDloaddll", __LINE__, "iSNDloaddll - COULDN'T FIND NEEDED FUNCTION.\n");
    return failbinding(snderr_missing);
  }
  sndentries &e = sndplat.entries;
  // The indexes follow the order of entrynames. The casts hide a mismatch from the compiler, so
  // both lists must change together.
  e.caps = reinterpret_cast<plat::snddrv::capsentry>(found14[0]);
  e.start = reinterpret_cast<plat::snddrv::startentry>(found14[1]);
  e.stop = reinterpret_cast<plat::snddrv::stopentry>(found14[2]);
  e.recordstart = reinterpret_cast<plat::snddrv::recordstartentry>(found14[3]);
  e.recordpacket = reinterpret_cast<plat::snddrv::recordpacketentry>(found14[4]);
  e.recordstop = reinterpret_cast<plat::snddrv::recordstopentry>(found14[5]);
  e.serve = reinterpret_cast<plat::snddrv::serveentry>(found14[6]);
  e.create3dbuf = reinterpret_cast<plat::snddrv::create3dbufentry>(found14[7]);
  e.removebuf = reinterpret_cast<plat::snddrv::removebufentry>(found14[8]);
  e.play3d = reinterpret_cast<plat::snddrv::play3dentry>(found14[9]);
  e.pos3d = reinterpret_cast<plat::snddrv::pos3dentry>(found14[10]);
  e.vol = reinterpret_cast<plat::snddrv::volentry>(found14[11]);
  e.rate = reinterpret_cast<plat::snddrv::rateentry>(found14[12]);
  e.stopbuf = reinterpret_cast<plat::snddrv::stopbufentry>(found14[13]);
  return 0;
}

// Does nothing harmful when no module is loaded. The entries are cleared before the module closes,
// so later null checks find no pointers into unloaded code.
void iSNDfreelibrary() {
  plat::module *m = sndplat.driver.exchange(nullptr);
  sndplat.entries = sndentries{};
  if (m != nullptr) plat::closemodule(m);
}

// ---- callbacks ----------------------------------------------------------------------------

void iSNDdrvmix(void *buffer, int32_t frames) { iSNDmix(buffer, frames); }

void iSNDdrvfreechan(int32_t channel) {
  // The number comes from the driver, so it is checked here before it reaches the channel table.
  if (channel >= 0 && channel < sndchannels) iSNDfreechan(channel);
}

// Expands the driver's message here and passes it on through "%s", so percent signs in the
// finished text are not read as formats again. Text beyond the buffer is cut off.
void abortmessagewrapper(const char *format, ...) {
  fflush(stdout);
  char text[abortmessagesize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  seterrorcontext(module, "abortmessagewrapper", __LINE__);
  abortmessage("%s", text);
}

void iSNDdrvdebugprint(const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  debugprint("%s", text);
}

void iSNDdrvserver() {
  // Loaded once into a local, so the pointer tested is the one called even if another thread
  // changes the server in between.
  sndserverproc server = sndlib.server.load();
  if (server != nullptr) server();
}

void iSNDdrvtextprint(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format != nullptr ? format : "", args);
  va_end(args);
  fflush(stdout);
}

void iSNDdrvvector(int32_t azimuth, int32_t elevation, float *vector) { iSNDdirvector(azimuth, elevation, vector); }

// ---- SNDcaps ------------------------------------------------------------------------------

int32_t SNDcaps(int32_t) {
  // Installs the standard server only if none is set. The function binds the driver itself, so it
  // can be called before iSNDinit.
  if (sndlib.server.load() == nullptr) sndlib.server.store(iSNDserver100hz);
  int32_t bound = iSNDloaddll();
  if (bound < 0) return bound;
  plat::window *w = getmainhwnd();
  if (w == nullptr) fatal("SNDcaps", __LINE__, "SNDcaps - MAIN WINDOW HANDLE IS INVALID.\n");
  int32_t caps = sndplat.entries.caps(w);
  // Positive capabilities are marked with sndmode_caps; zero and errors are returned unchanged.
  return caps > 0 ? (caps | sndmode_caps) : caps;
}

// ---- platform start and stop ---------------------------------------------------------------

int32_t iSNDinit(int32_t mode) {
  // Stored before the request is made, since the window thread's handler takes the mode from here
  // and not from the message.
  sndplat.requestedmode = mode;
  abortaudiohook = iSNDabortunlock;
  int32_t bound = iSNDloaddll();
  if (bound < 0) return bound;
  if (timerrunning.load() == 0) {
    fatal("iSNDinit", __LINE__, "SNDinit - VKR TIMER MUST BE INITIALIZED BEFORE SNDINIT.\n");
    return snderr_state;
  }
  if (getmainhwnd() == nullptr) {
    fatal("iSNDinit", __LINE__,
          "SNDinit - MAIN WINDOW MUST BE PRESENT BEFORE SNDINIT AND FOR DURATION OF ALL AUDIO USE.\n");
    return snderr_state;
  }
  if (!requestwindowthread(0)) return snderr_state;
  return sndplat.status.load();
}

int32_t iSNDplatformrestore() {
  // If the request cannot be posted, the handler never runs, so the services are detached here
  // instead. That must happen before iSNDfreelibrary unloads the driver.
  if (!requestwindowthread(1)) {
    if (sndplat.tickserviceon) {
      settickservice(nullptr);
      sndplat.tickserviceon = 0;
    }
    if (sndplat.focushandleron) {
      setactivatecallback(nullptr);
      sndplat.focushandleron = 0;
    }
    sndplat.status.store(0);
  }
  iSNDfreelibrary();
  abortaudiohook = nullptr;
  return sndplat.status.load();
}

// ---- focus and the tick service -------------------------------------------------------------

void audiofocushandler(int32_t active) {
  // The same lock guards iSNDtickserve, so a focus change cannot start or stop the driver in the
  // middle of a serve. Without a lock the handler still runs, whereas the tick service does
  // nothing.
  critsect *cs = sndlib.lock;
  if (cs != nullptr) entercritsect(cs);
  if (active != 0) {
    plat::window *w = getmainhwnd();
    if (w == nullptr) fatal("audiofocushandler", __LINE__, "audiofocushandler - MAIN WINDOW HANDLE IS INVALID.\n");
    // Uses the current mode rather than the requested one, so a mode set by SNDreinit survives
    // losing and regaining focus.
    if (sndplat.entries.start != nullptr) sndplat.entries.start(sndplat.currentmode.load(), w);
  } else if (sndplat.entries.stop != nullptr) {
    sndplat.entries.stop();
  }
  if (cs != nullptr) leavecritsect(cs);
}

void iSNDtickserve() {
  critsect *cs = sndlib.lock;
  if (cs == nullptr) return;
  entercritsect(cs);
  if (sndplat.entries.serve != nullptr) sndplat.entries.serve();
  leavecritsect(cs);
}
