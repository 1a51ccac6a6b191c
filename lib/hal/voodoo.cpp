// The built-in Voodoo Graphics driver over the 3D board interface module
// (glide2x.so, loaded by name from the program's folder): capability record
// and detection, start-up, the mode switch on the main window thread, the
// render states and the frame buffer.  Textures and drawing are in
// voodoodraw.cpp.
#include "voodoo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "plat/dd.h"
#include "plat/env.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "startup.h"
#include "voodoointernal.h"

// Drives a Voodoo board through Glide entries bound at run time, keeping its state in the shared
// voodoo and glide records. VOODOO_init binds the module, queries the board and marks the driver
// started; VOODOO_setvideomode then opens the board's window through VOODOO_setvm, either directly
// or by a message to the window's thread; VOODOO_restore undoes both. VOODOO_setstate turns
// numbered states into Glide calls or stored fields, and the mode switch uses it to load the
// defaults. Detection also works before a start, by binding the module, asking and unbinding it
// again.
voodoostate voodoo;
glidebinding glide;

namespace {

constexpr const char *voodoomodule = "hal\\voodoo";
constexpr uint32_t switchwaitms = 10000;  // the mode switch's wait for the window thread
// Limits the polling loops by count, not time, so a board that never changes its answer can't hang
// the program.
constexpr int32_t pollmax = 4000000;

// The display modes and their board resolutions; entry 16 lies beyond the
// 16 the record reports.  Buffer counts are the static ones until detection.
constexpr int32_t modecount = 17;
constexpr int32_t reportedmodes = 16;
struct modeentry {
  int32_t width, height;
  int32_t resolution;  // -1: none
  int32_t available;
  int32_t buffers, depthbuffers;
};
// The index is the mode number. This table stays constant while detection rewrites the counts in
// modes, so each detection starts from the same availability.
constexpr modeentry staticmodes[modecount] = {
    {0, 0, -1, 0, 0, 0},        {640, 480, 7, 1, 3, 2},    {800, 600, 8, 1, 2, 1},  {320, 200, 0, 0, 0, 0},
    {320, 240, 1, 0, 0, 0},     {400, 256, 2, 0, 0, 0},    {512, 384, 3, 1, 3, 3},  {640, 200, 4, 0, 0, 0},
    {640, 350, 5, 0, 0, 0},     {640, 400, 6, 1, 3, 3},    {960, 720, 9, 1, 1, 0},  {856, 480, 10, 1, 2, 1},
    {512, 256, 11, 0, 0, 0},    {1024, 768, 12, 1, 0, 0},  {1280, 1024, 13, 0, 0, 0}, {1600, 1200, 14, 0, 0, 0},
    {400, 300, 15, 0, 0, 0},
};

drivermode modes[modecount];
constexpr int32_t textureformats[] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, -1};
constexpr int32_t paletteformats[] = {0, 0, 0, 0, 5, -1};
driverabout aboutrecord;
bool aboutfilled = false;
bool exitregistered = false;

// Builds the decorated stdcall name: an entry listed as (grSstSelect, 4) becomes _grSstSelect@4.
#define GLIDE_NAME(name, bytes) "_" #name "@" #bytes,
constexpr const char *glidenames[] = {GLIDE_CALLS(GLIDE_NAME)};
#undef GLIDE_NAME

void fillabout() {
  // Later calls must not refill the record, or they would overwrite the counts that detection has
  // written.
  if (aboutfilled) return;
  aboutfilled = true;
  driverabout &a = aboutrecord;
  a = driverabout{};
  a.cardid = MORVEL_CARD_3DFX;
  a.size = MORVEL_ABOUTSIZE;
  a.version = MORVEL_VERSION;
  a.flags = 0x0E;
  a.texminwidth = 1, a.texmaxwidth = 256, a.texwidthstep = 1;
  a.texminheight = 1, a.texmaxheight = 256, a.texheightstep = 1;
  a.driverflag = 1;
  a.texturemaxformat = 9;
  a.textureformats = textureformats;
  a.palettemaxformat = 4;
  a.paletteformats = paletteformats;
  a.modecount = reportedmodes;
  for (int32_t i = 0; i < modecount; i++) {
    const modeentry &m = staticmodes[i];
    modes[i] = drivermode{m.width, m.height, i == 0 ? 0 : 16, i == 0 ? 0 : TEXTURE_RGB_565, m.available,
                          m.buffers, m.depthbuffers, {0, 0, 0}};
  }
  a.modes = modes;
  snprintf(a.cardname, sizeof a.cardname, "%s", "3Dfx Voodoo");
}

bool hasboards() { return voodoo.config.boards >= 1; }

// Returns whether a lock routine exists, so that a caller can tell if it has something to release.
bool lockdisplay(int32_t flag) {
  if (voodoo.displaylock == nullptr) return false;
  voodoo.displaylock(flag);
  return true;
}

}  // namespace

// ---- the board interface module ------------------------------------------------------

int32_t VOODOO_opendll() {
  // Bindings aren't counted: a second open succeeds without effect, and a single VOODOO_closedll
  // drops the binding for everyone. Callers that may run in a started driver have to check before
  // closing.
  if (glide.module != nullptr) return 1;
  plat::module *m = plat::openmodule("glide2x");
  if (m == nullptr) return 0;
  glide.module = m;
  int32_t i = 0;
// Names and pointers are expanded from the same GLIDE_CALLS list, so i stays in step with the
// entry being bound.
#define GLIDE_BIND(name, bytes) \
  glide.name = reinterpret_cast<decltype(glide.name)>(plat::findentry(m, glidenames[i++]));
  GLIDE_CALLS(GLIDE_BIND)
#undef GLIDE_BIND
  voodoo.drawtriangle = glidetriangle;
  voodoo.drawquadhalf = glidetriangle;
  voodoo.drawline = glideline;
  return 1;
}

void VOODOO_closedll() {
  if (glide.module != nullptr) plat::closemodule(static_cast<plat::module *>(glide.module));
  // Clearing the whole record also drops the entry pointers, which would otherwise lead into an
  // unloaded module.
  glide = glidebinding{};
}

// ---- detection -----------------------------------------------------------------------

void VOODOO_updateabout() {
  fillabout();
  const plat::glide::boardinfo &b = voodoo.config.board[0];
  // Megabytes to bytes in 64 bits: 4 becomes 4194304.
  int64_t memory = int64_t{b.framebuffermb} << 20;
  voodoo.rush = b.type == 1;
  bool interleave = !voodoo.rush && b.interleave != 0;
  if (interleave) memory *= 2;
  int32_t kind = b.type;
  if (b.type == 0) {
    // Matches revisions 0x100 to 0x1FF, and the next test 0x1000 to 0x1FFF, so at most one of the
    // two applies.
    if ((b.revision >> 8) == 1) kind = 2;
    if ((b.revision >> 12) == 1) kind = 3;
    if (b.revision == 0 && b.framebuffermb >= 6) {
      kind = 3;
      voodoo.useddraw = 0;
    }
  }
  aboutrecord.cardkind = kind;
  // Starts at 1 because mode 0 has no size and would divide by zero below.
  for (int32_t i = 1; i < modecount; i++) {
    drivermode &m = modes[i];
    // Counts the 16-bit buffers that fit: 2 MB at 800 by 600 is 2097152 / 960000 = 2, which gives
    // two colour buffers, or one with a depth buffer.
    int64_t fits = memory / (int64_t{m.width} * m.height * 2);
    if (m.width == 960 && m.height == 720 && !interleave) fits = 0;
    if (voodoo.rush && m.width > 800) fits = 0;
    if (staticmodes[i].available == 0 || fits < 1) {
      m.buffers = 0;
      m.depthbuffers = 0;
      continue;
    }
    m.buffers = static_cast<int32_t>(std::min<int64_t>(fits, 3));
    // One buffer is set aside for depth, hence fits - 1. With 4 MB at 640 by 480, fits is 6 and
    // both counts are capped at 3, after which kind 0 is lowered to 2.
    m.depthbuffers = static_cast<int32_t>(std::min<int64_t>(fits - 1, 3));
    if (kind == 0 && m.depthbuffers == 3) m.depthbuffers = 2;
  }
  // Asks Glide for its texture addresses, so the module has to be bound and initialised by now.
  // The result is rounded up to a multiple of 16: 0x1FFFF8 becomes 0x200000.
  int64_t texturememory = int64_t{glidecall(glide.grTexMaxAddress, 0)} - 2 * int64_t{glidecall(glide.grTexMinAddress, 0)};
  if (texturememory > 0) texturememory = (texturememory + 15) & ~int64_t{15};
  aboutrecord.texturememory = static_cast<int32_t>(texturememory);
  aboutrecord.capabilities = 1;
}

// Never returns null: when the module or a board can't be found, the caller gets the record with
// its static counts. The record is shared and later calls rewrite it.
driverabout *VOODOO_about() {
  fillabout();
  if ((voodoo.flags & voodoostarted) != 0) {
    VOODOO_updateabout();
    return &aboutrecord;
  }
  if (VOODOO_opendll() != 0) {
    // The module may lack entries, so the three called directly here are checked first.
    if (glide.grGlideInit != nullptr && glide.grSstQueryBoards != nullptr && glide.grSstQueryHardware != nullptr) {
      plat::glide::hwconfig boards{};
      glide.grSstQueryBoards(&boards);
      if (boards.boards >= 1) {
        glide.grGlideInit();
        glide.grSstQueryHardware(&voodoo.config);
        VOODOO_updateabout();
        glidecall(glide.grGlideShutdown);
      }
    }
    VOODOO_closedll();
  }
  return &aboutrecord;
}

int32_t VOODOO_is() {
  char value[64];
  // The environment variable settles the answer without loading the module; text that doesn't
  // begin with a number counts as 0.
  if (plat::getenvironment("VOODOO_IS", value, sizeof value)) return static_cast<int32_t>(strtol(value, nullptr, 10));
  // A started driver keeps its binding: the question is answered from it.
  bool started = (voodoo.flags & voodoostarted) != 0;
  if (!started && VOODOO_opendll() == 0) return 0;
  int32_t answer = 0;
  plat::glide::hwconfig config{};
  glidecall(glide.grSstQueryBoards, &config);
  if (config.boards >= 1) {
    // Glide is started and shut down here only when the driver isn't running; doing so in a
    // started driver would take the board away from it.
    if (!started) glidecall(glide.grGlideInit);
    glidecall(glide.grSstQueryHardware, &config);
    char version[80] = {};
    glidecall(glide.grGlideGetVersion, version);
    version[sizeof version - 1] = 0;
    const char *digits = version;
    while (*digits != 0 && (*digits < '0' || *digits > '9')) digits++;
    // The versions are compared as text from the first digit on: 2.43 falls between the limits and
    // gives 100, while 2.53 sorts after 2.5 and gives 95.
    if (strcmp(digits, "2.42") < 0)
      answer = 0;
    else if (strcmp(digits, "2.5") <= 0)
      answer = 100;
    else
      answer = 95;
    if (!started) glidecall(glide.grGlideShutdown);
  }
  if (!started) VOODOO_closedll();
  return answer;
}

// ---- start and end ---------------------------------------------------------------------

const char *VOODOO_message(int32_t kind, const char *text) {
  const char *shown = text != nullptr ? text : "";
  fputs(shown, stdout);
  fflush(stdout);
  if (kind == 0) {
    // Fatal: the library's fatal report ends the program (the text is data).
    seterrorcontext(voodoomodule, "VOODOO_message", __LINE__);
    abortmessage("%s", shown);
  }
  return nullptr;
}

void VOODOO_atexit() { VOODOO_restore(); }

// Returns the number of boards. 0 stands for a failure and also for a driver that was already
// started, so the result alone doesn't tell them apart.
int32_t VOODOO_init() {
  if ((voodoo.flags & voodoostarted) != 0) return 0;
  for (int32_t i = 0; i < 256; i++) voodoo.bytetofloat[i] = static_cast<float>(i);
  if (voodoo.print == nullptr) voodoo.print = VOODOO_message;
  // The event is made before the module is bound and survives a failed start; the null test lets
  // the next attempt use it again.
  if (voodoo.signal == nullptr) voodoo.signal = plat::newevent(false, false);
  if (VOODOO_opendll() == 0) return 0;
  glidecall(glide.grGlideInit);
  if (glidecall(glide.grSstQueryHardware, &voodoo.config) == 0 || VOODOO_selectdisplay(0) == 0) {
    // The board cannot be used: Glide is not left running or bound.
    glidecall(glide.grGlideShutdown);
    VOODOO_closedll();
    return 0;
  }
  VOODOO_updateabout();
  if (!hasboards()) {
    glidecall(glide.grGlideShutdown);
    VOODOO_closedll();
    return 0;
  }
  voodoo.flags |= voodoostarted;
  // Registered once, however often the driver is started. After an explicit VOODOO_restore the
  // exit routine finds the started flag clear and returns at once.
  if (!exitregistered && addexitroutine(VOODOO_atexit) >= 0) exitregistered = true;
  return voodoo.config.boards;
}

int32_t VOODOO_restore() {
  if ((voodoo.flags & voodoostarted) == 0) return 1;
  if ((voodoo.flags & voodoowindowopen) != 0) {
    // Zero buffers means close only. This has to come before the handler, the event and the module
    // go, because the close may be posted to the window's thread and needs Glide still bound.
    VOODOO_setvideomode(0, 0, 0);
    VOODOO_restoreddraw();
  }
  voodoo.registermessage = nullptr;
  if (voodoo.signal != nullptr) plat::freeevent(voodoo.signal);
  voodoo.signal = nullptr;
  glidecall(glide.grGlideShutdown);
  VOODOO_closedll();
  voodoo.print = nullptr;
  voodoo.flags = 0;
  return 1;
}

int32_t VOODOO_selectdisplay(int32_t board) {
  // The count comes from voodoo.config, so the hardware query must have been made first.
  if (board < 0 || board >= voodoo.config.boards) return 0;
  glidecall(glide.grSstSelect, board);
  return 1;
}

// ---- the mode switch -------------------------------------------------------------------

void VOODOO_initddraw() {
  if (voodoo.ddobject != nullptr || voodoo.rush || voodoo.useddraw == 0) return;
  plat::dd::result why = plat::dd::ok;
  plat::dd::object *o = plat::dd::create(plat::dd::driverdefault, &why);
  if (o == nullptr) return;
  uint32_t level = voodoo.windowed != 0 ? plat::dd::coop_normal : plat::dd::coop_exclusive | plat::dd::coop_fullscreen;
  uint32_t windowid = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(voodoo.mainwindow));
  if (plat::dd::setcooperative(o, windowid, level) != plat::dd::ok) {
    // Released here because ddobject isn't set yet, so VOODOO_restoreddraw would never see this
    // object.
    plat::dd::release(o);
    return;
  }
  voodoo.ddobject = o;
}

void VOODOO_restoreddraw() {
  if (voodoo.ddobject != nullptr) plat::dd::release(static_cast<plat::dd::object *>(voodoo.ddobject));
  voodoo.ddobject = nullptr;
}

void VOODOO_closewindow() {
  if ((voodoo.flags & voodoowindowopen) != 0) glidecall(glide.grSstWinClose);
  voodoo.flags &= ~voodoowindowopen;
}

int32_t VOODOO_setvm(int32_t mode, int32_t buffers, int32_t depth) {
  // The old window goes before the arguments are looked at, so a mode refused below leaves no
  // window open.
  VOODOO_closewindow();
  if (buffers == 0) return 1;  // closed: nothing more to open
  if (mode < 0 || mode >= reportedmodes) return 0;
  fillabout();
  const modeentry &m = staticmodes[mode];
  int32_t resolution = voodoo.rush && voodoo.windowed != 0 ? 0xFF : m.resolution;
  // Depth is given up when the colour buffers leave no room for it: at 800 by 600 on 2 MB,
  // depthbuffers is 1, so asking for two buffers turns depth off.
  if (buffers > modes[mode].depthbuffers) depth = 0;
  uintptr_t window = reinterpret_cast<uintptr_t>(voodoo.mainwindow);
  int32_t opened = glidecall(glide.grSstWinOpen, window, resolution, 0, 0, 0, buffers, depth);
  // A Rush in a window first tries 0xFF in place of a resolution, then falls back to the mode's
  // own.
  if (opened == 0 && resolution == 0xFF) opened = glidecall(glide.grSstWinOpen, window, m.resolution, 0, 0, 0, buffers, depth);
  if (opened == 0) return 0;
  if (voodoo.rush) {
    voodoo.screenwidth = m.width;
    voodoo.screenheight = m.height;
  } else {
    voodoo.screenwidth = static_cast<int32_t>(glidecall(glide.grSstScreenWidth));
    voodoo.screenheight = static_cast<int32_t>(glidecall(glide.grSstScreenHeight));
  }
  VOODOO_treset();
  glidecall(glide.grTexCombine, 0, 1, 0, 1, 0, 0, 0);
  glidecall(glide.grHints, 3, 1u);
  float one = 1.0f;
  intptr_t onebits = 0;
  // Carries the float's bit pattern, not its value, in an integer; floatof turns the low 32 bits
  // back.
  std::memcpy(&onebits, &one, sizeof one);
  const struct {
    int32_t id;
    intptr_t value;
  } defaults[] = {{1, 0},   {2, 1},    {7, 1},          {6, 1},   {10, 2},       {36, 16}, {11, 1},
                  {3, 0},   {12, 0},   {5, 1},          {14, 0},  {15, 0xFFFFFFFF}, {104, 0}, {13, 0},
                  {101, onebits}, {24, 0}, {8, 0}, {4, depth >= 1 ? 2 : 0}, {108, 0}};
  // Run in table order once the window is open, since these states go to the board as well as into
  // the voodoo record. Their results are not looked at.
  for (const auto &d : defaults) VOODOO_setstate(d.id, d.value);
  voodoo.flags |= voodoowindowopen;
  return opened;
}

int32_t VOODOO_setvideomodecallback(void *, void *, uint32_t, uintptr_t wparam, intptr_t lparam, intptr_t *result) {
  // After a timeout the message may still arrive; with inswitch cleared it changes nothing.
  if (!voodoo.inswitch.load()) return 1;
  int32_t r = VOODOO_setvm(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam & 0xFF),
                           static_cast<int32_t>((lparam >> 8) & 0xFF));
  voodoo.switchresult = r;
  // The message result is reversed against the return of VOODOO_setvm: 0 tells success and 1
  // failure.
  if (result != nullptr) *result = r != 0 ? 0 : 1;
  // Signalled last, because the waiting thread reads switchresult as soon as it wakes.
  plat::signalevent(voodoo.signal);
  return 1;
}

int32_t VOODOO_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  // Modes beyond the reported ones are refused before anything changes.
  if (mode < 0 || mode >= reportedmodes) return 0;
  if (voodoo.getmainwindow != nullptr) voodoo.mainwindow = voodoo.getmainwindow();
  VOODOO_initddraw();
  if (voodoo.mainwindow != nullptr) plat::setforeground(static_cast<plat::window *>(voodoo.mainwindow));
  // Without a handler, a window and an event there is nobody to answer, and the switch runs on the
  // calling thread instead.
  if (voodoo.registermessage != nullptr && voodoo.mainwindow != nullptr && voodoo.signal != nullptr) {
    voodoo.registermessage(MORVEL_MSG_SETMODE, VOODOO_setvideomodecallback);
    // Clears a signal left by an earlier switch, which would end the wait at once. The event, the
    // result and inswitch all have to be ready before the message is posted, as the answer may
    // come immediately.
    plat::unsignalevent(voodoo.signal);
    voodoo.switchresult = 0;
    voodoo.inswitch.store(true);
    int32_t result = 0;
    // Both counts travel in one parameter: 3 buffers and depth 1 give 3 + 256 = 259, which the
    // callback splits with & 0xFF and >> 8.
    if (plat::postmessage(static_cast<plat::window *>(voodoo.mainwindow), MORVEL_MSG_SETMODE,
                          static_cast<uintptr_t>(mode), buffers + 256 * depth)) {
      plat::event *e = voodoo.signal;
      // Bounded: a window thread that never answers gives a failed switch.
      if (plat::waitany(1, &e, switchwaitms) == 0) result = voodoo.switchresult;
    }
    voodoo.inswitch.store(false);
    return result;
  }
  return VOODOO_setvm(mode, buffers, depth);
}

// ---- buffers and synchronisation --------------------------------------------------------

int32_t VOODOO_window(int32_t buffer) {
  // Buffers are numbered from 1 here and from 0 in Glide: both 0 and 1 select buffer 0, and 2
  // selects buffer 1.
  voodoo.currentbuffer = buffer == 0 ? 0 : buffer - 1;
  glidecall(glide.grRenderBuffer, voodoo.currentbuffer);
  return 1;
}

int32_t VOODOO_clearwindow() {
  glidecall(glide.grBufferClear, voodoo.clearcolour, 0, voodoo.depthclear);
  return 1;
}

int32_t VOODOO_flushwindow() { return 1; }

int32_t VOODOO_pageflip() {
  // Lets swaps already queued finish before adding another, so frames don't pile up behind the
  // display.
  for (int32_t polls = 0; polls < pollmax && glidecall(glide.grBufferNumPending) != 0; polls++) {
  }
  glidecall(glide.grBufferSwap, voodoo.swapinterval);
  return 1;
}

int32_t VOODOO_sync(int32_t request) {
  switch (request) {
    case 0:
      glidecall(glide.grSstIdle);
      return 0;
    case 1: return glidecall(glide.grSstIsBusy);
    case 2: {
      // The first loop lets a non-zero answer already under way run out and the second waits for
      // the next one, so the return falls at the start of a period and not partway through. One
      // count limits both.
      int32_t polls = 0;
      while (polls < pollmax && glidecall(glide.grSstVRetraceOn) != 0) polls++;
      while (polls < pollmax && glidecall(glide.grSstVRetraceOn) == 0) polls++;
      return 0;
    }
    // Takes 16 status bits from bit 12 up and counts them downwards: a status of 0x3000 holds 3
    // and gives 65532.
    case 3: return static_cast<int32_t>(0xFFFFu - ((glidecall(glide.grSstStatus) >> 12) & 0xFFFFu));
    default: return 0;
  }
}

int32_t VOODOO_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  glidecall(glide.grClipWindow, x0, y0, x1, y1);
  return 1;
}

// ---- render states -------------------------------------------------------------------------

void VOODOO_fogtableexp(uint8_t *table, float density) {
  // Dividing by the fog at entry 63 stretches the curve so that the table ends at about full fog,
  // whatever the density.
  float scale = 1.0f / (1.0f - std::exp(-density * VOODOO_fogtableindextow(63)));
  for (int32_t i = 0; i < 64; i++) {
    float f = (1.0f - std::exp(-density * VOODOO_fogtableindextow(i))) * scale;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    table[i] = static_cast<uint8_t>(255.0f * f);
  }
}

float VOODOO_fogtableindextow(int32_t i) {
  // Each group of four entries doubles the distance: entry 0 gives 8 / 8 = 1, entry 3 gives 8 / 5
  // = 1.6, entry 4 gives 16 / 8 = 2 and entry 63 gives 262144 / 5 = 52428.8.
  return static_cast<float>(1 << (3 + (i >> 2))) / static_cast<float>(8 - (i & 3));
}

namespace {

float floatof(intptr_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Reads voodoo.textured and voodoo.shading, so a change to either reaches the board only when this
// is called afterwards.
void combines() {
  if (voodoo.textured) {
    glidecall(glide.grColorCombine, 3, 1, voodoo.shading, 1, 0);
    glidecall(glide.grAlphaCombine, 3, 1, voodoo.shading, 1, 0);
  } else {
    glidecall(glide.grColorCombine, 1, 0, voodoo.shading, 2, 0);
    glidecall(glide.grAlphaCombine, 1, 0, voodoo.shading, 2, 0);
  }
}

}  // namespace

int32_t VOODOO_setstate(int32_t id, intptr_t value) {
  // Numeric states use these low 32 bits; states that carry a pointer must use value itself, which
  // may be wider.
  int32_t v = static_cast<int32_t>(value);
  switch (id) {
    case state_texture: return VOODOO_settexture(value);
    case state_culling: glidecall(glide.grCullMode, v); return 1;
    case state_clearcolour: voodoo.clearcolour = static_cast<uint32_t>(value); return 1;
    case state_depthbuffer:
      if (v == 0) {
        glidecall(glide.grDepthBufferFunction, 7);
        glidecall(glide.grDepthMask, 0);
        return 1;
      }
      if (v != 1 && v != 2) return 0;
      glidecall(glide.grDepthBufferMode, v);
      glidecall(glide.grDepthBufferFunction, 3);
      // VOODOO_clearwindow passes this on as the depth to clear to.
      voodoo.depthclear = 0xFFFF;
      glidecall(glide.grDepthMask, 1);
      return 1;
    case state_dither: glidecall(glide.grDitherMode, v != 0 ? 2 : 0); return 1;
    case state_shading:
      // The sense is reversed: 0 is stored as 1 and any other value as 0.
      voodoo.shading = v == 0 ? 1 : 0;
      combines();
      return 1;
    case state_texturefilter: glidecall(glide.grTexFilterMode, 0, v, v); return 1;
    case state_lodbias: glidecall(glide.grTexLodBiasValue, 0, floatof(value)); return 1;
    case state_antialias:
      voodoo.antialias = v;
      VOODOO_choosedraw(voodoo.trilinear, voodoo.antialias);
      return 1;
    case state_transparency:
      if (v == 0) {
        glidecall(glide.grChromakeyMode, 0);
        glidecall(glide.grAlphaTestFunction, 7);
      } else if (v == 1) {
        glidecall(glide.grChromakeyMode, 1);
        glidecall(glide.grAlphaTestFunction, 6);
      } else if (v == 2) {
        glidecall(glide.grChromakeyMode, 0);
        glidecall(glide.grAlphaTestFunction, 6);
      } else {
        return 0;
      }
      return 1;
    case state_mipmap: {
      int32_t trilinear = v == 3 ? 1 : 0;
      // Blending and texture combine are rewritten only when trilinear changes, and then they
      // replace the factors set through state_blend.
      if (trilinear != voodoo.trilinear) {
        voodoo.trilinear = trilinear;
        glidecall(glide.grAlphaBlendFunction, 1, 5, 4, 0);
        glidecall(glide.grTexCombine, 0, 1, 0, 1, 0, 0, 0);
      }
      VOODOO_choosedraw(voodoo.trilinear, voodoo.antialias);
      glidecall(glide.grTexMipMapMode, 0, v == 3 ? 1 : v, trilinear);
      return 1;
    }
    case state_colourkey: glidecall(glide.grChromakeyValue, static_cast<uint32_t>(value)); return 1;
    case state_textureaddress: {
      int32_t clamp = v == 0 ? 1 : 0;
      glidecall(glide.grTexClampMode, 0, clamp, clamp);
      return 1;
    }
    case state_fogdensity:
      if (v == 0) {
        glidecall(glide.grFogMode, 0);
        return 1;
      }
      glidecall(glide.grFogMode, 2);
      // The value is the inverse of the density: 100 gives 0.01, so larger values mean thinner
      // fog. Zero has been handled above and never reaches the division.
      VOODOO_fogtableexp(voodoo.fogtable, 1.0f / static_cast<float>(v));
      glidecall(glide.grFogTable, static_cast<const uint8_t *>(voodoo.fogtable));
      return 0;
    case state_fogcolour: glidecall(glide.grFogColorValue, static_cast<uint32_t>(value)); return 1;
    case state_windowed: voodoo.windowed = v; return 1;
    case state_hostservices: {
      const auto *host = reinterpret_cast<const hostservices *>(value);
      // A null host clears all four routines, after which mode switches run directly and locking
      // does nothing.
      voodoo.getmainwindow = host != nullptr ? host->getmainhwnd : nullptr;
      voodoo.registermessage = host != nullptr ? host->setwinmessagehandler : nullptr;
      voodoo.print = host != nullptr ? host->hostprint : nullptr;
      voodoo.displaylock = host != nullptr ? host->hostlock : nullptr;
      return 1;
    }
    case state_fogmode:
      if (v == 0) {
        glidecall(glide.grFogMode, 0);
        return 1;
      }
      if (v == 1 || v == 2 || v == 4 || v == 8) {
        glidecall(glide.grFogMode, 2);
        return 1;
      }
      return 0;
    // The low 16 bits are read as a signed number: 0xFFFF becomes -1.
    case state_depthbias:
    case state_depthbiaslevel: glidecall(glide.grDepthBiasLevel, static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF))); return 1;
    case state_mainwindow: voodoo.mainwindow = reinterpret_cast<void *>(value); return 1;
    case state_hostprint: voodoo.print = reinterpret_cast<voodooprint>(value); return 1;
    case state_hostmessages: voodoo.registermessage = reinterpret_cast<voodooregister>(value); return 1;
    case state_hostlock: voodoo.displaylock = reinterpret_cast<voodoolock>(value); return 1;
    case state_alphatest:
      if (v != 0) {
        glidecall(glide.grAlphaTestFunction, 6);
        glidecall(glide.grAlphaTestReferenceValue, v & 0xFF);
      } else {
        glidecall(glide.grAlphaTestFunction, 7);
      }
      return 1;
    case state_gamma: glidecall(glide.grGammaCorrectionValue, floatof(value)); return 1;
    case state_swapinterval: voodoo.swapinterval = v; return 1;
    case state_blend: {
      static constexpr int32_t factors[4][2] = {{1, 5}, {1, 4}, {0, 5}, {2, 0}};
      // The value indexes factors directly, so anything outside 0 to 3 has to be refused first.
      if (v < 0 || v > 3) return 0;
      glidecall(glide.grAlphaBlendFunction, factors[v][0], factors[v][1], 4, 0);
      return 1;
    }
    case state_fogtable:
      if (value != 0) {
        glidecall(glide.grFogMode, 2);
        glidecall(glide.grFogTable, reinterpret_cast<const uint8_t *>(value));
      } else {
        glidecall(glide.grFogMode, 0);
      }
      return 1;
    case state_depthwrite: glidecall(glide.grDepthMask, v); return 1;
    case state_glideddraw: voodoo.useddraw = v; return 1;
    case state_passthrough:
      if (voodoo.rush) return 0;
      glidecall(glide.grSstControl, v == 1 ? 2 : 1);
      return 1;
    default: return 0;
  }
}

// ---- the frame buffer ---------------------------------------------------------------------

lockrecord *VOODOO_lockwindow() {
  // On success the display lock stays held until VOODOO_unlockwindow, which also deletes the
  // record; on failure it is let go here and null is returned.
  lockdisplay(1);
  plat::glide::lfbinfo info{20, nullptr, 0, 0, 0};
  lockrecord *record = nullptr;
  if (glidecall(glide.grLfbLock, 1, voodoo.currentbuffer, 0xFF, 0, 0, &info) != 0) {
    record = new lockrecord{info.pointer, info.stride, TEXTURE_RGB_565, voodoo.screenwidth, voodoo.screenheight,
                            voodoo.currentbuffer};
    // A second lock, for reading, is taken on the same buffer. The record holds only the write
    // lock's pointer and stride, and unlocking undoes both.
    plat::glide::lfbinfo readinfo{20, nullptr, 0, 0, 0};
    glidecall(glide.grLfbLock, 0, voodoo.currentbuffer, 0xFF, 0, 0, &readinfo);
  }
  if (record == nullptr) lockdisplay(0);
  return record;
}

int32_t VOODOO_unlockwindow(lockrecord *record) {
  if (record == nullptr) return 1;
  // Uses the buffer noted in the record, so a VOODOO_window call made in between doesn't unlock
  // the wrong one.
  glidecall(glide.grLfbUnlock, 1, record->buffer);
  glidecall(glide.grLfbUnlock, 0, record->buffer);
  delete record;
  lockdisplay(0);
  return 1;
}

int32_t VOODOO_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *pixels) {
  bool locked = lockdisplay(1);
  // The rows in pixels are packed, two bytes to a pixel: a width of 640 takes 1280 bytes a row.
  int32_t r = glidecall(glide.grLfbReadRegion, voodoo.currentbuffer, x, y, width, height, width * 2, pixels);
  if (locked) lockdisplay(0);
  return r;
}

int32_t VOODOO_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *pixels) {
  bool locked = lockdisplay(1);
  int32_t r = glidecall(glide.grLfbWriteRegion, voodoo.currentbuffer, x, y, 0, width, height, width * 2, pixels);
  if (locked) lockdisplay(0);
  return r;
}

// ---- for tests -------------------------------------------------------------------------------

const driverabout *voodooaboutrecord() { return &aboutrecord; }

void resetvoodoo() {
  // Has to run first, while Glide is still bound and the window can be closed. The steps after it
  // cover a driver that never started and do nothing for what is already released.
  if ((voodoo.flags & voodoostarted) != 0) VOODOO_restore();
  VOODOO_treset();
  VOODOO_restoreddraw();
  VOODOO_closedll();
  // Freed before voodoo.reset, since the handle is kept in that record.
  if (voodoo.signal != nullptr) plat::freeevent(voodoo.signal);
  voodoo.reset();
  aboutfilled = false;
  exitregistered = false;
}
