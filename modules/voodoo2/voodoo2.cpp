// corona, the Voodoo2 module: the board interface's binding, detection, the
// capability record and the mode table, the board window opened on the main
// window thread, and the frame-buffer entries.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plat/dl.h"
#include "plat/env.h"
#include "plat/ui.h"
#include "voodoo2internal.h"

// Calls glide3x through a table of pointers bound at run time and keeps the module's progress in
// one shared record, voodoo, where flag value 1 means started and 2 means a board window is open.
// Starting binds the library, starts Glide, selects board 0 and refreshes the capability record.
// Setting a mode then opens the board window, through a message to the host's window when the host
// takes handlers and directly otherwise, and the frame-buffer entries work on the buffer last
// chosen. Restoring undoes this in reverse, closing the window while handler and library are still
// there. The detection entries also work before starting, by binding the library just for the
// probe.
glidecalls glide{};
voodoostate voodoo{};
driverabout voodooabout{};

namespace {

// Indexed by texture format 0 to 9, the range that VOODOO2_about reports as texturemaxformat; the
// -1 ends the list. The palette list below likewise covers 0 to 4 before its -1, so a longer list
// needs its reported maximum changed too.
const std::array<int32_t, 11> voodootexturetypes = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, -1};
const std::array<int32_t, 6> voodoocluttypes = {0, 0, 0, 0, 5, -1};

// Width, height, available, colour buffers, with depth (before the query).
struct modeentry {
  int32_t width, height, available, buffers, depthbuffers;
};
// Indexed by the module's mode number, in step with voodoomodes, which gives the board resolution
// for the same index. The buffer counts are only starting values: 1024x768 begins with 0 and 0 and
// gets real counts once voodooupdateabout has asked the board.
constexpr std::array<modeentry, voodoomodecount> modetable = {{
    {0, 0, 0, 0, 0},       {640, 480, 1, 3, 2},    {800, 600, 1, 2, 1},    {320, 200, 0, 0, 0},
    {320, 240, 0, 0, 0},   {400, 256, 0, 0, 0},    {512, 384, 1, 3, 3},    {640, 200, 0, 0, 0},
    {640, 350, 0, 0, 0},   {640, 400, 1, 3, 3},    {960, 720, 1, 1, 0},    {856, 480, 1, 2, 1},
    {512, 256, 0, 0, 0},   {1024, 768, 1, 0, 0},   {1280, 1024, 0, 0, 0},  {1600, 1200, 0, 0, 0},
    {400, 300, 0, 0, 0},   {0, 0, 0, 0, 0},
}};

std::array<drivermode, voodoomodecount> initialmodes() {
  std::array<drivermode, voodoomodecount> m{};
  for (size_t i = 0; i < m.size(); i++)
    m[i] = drivermode{modetable[i].width, modetable[i].height, 16, TEXTURE_RGB_565, modetable[i].available,
                      modetable[i].buffers, modetable[i].depthbuffers, {0, 0, 0}};
  return m;
}

// Guards the one-time fill in VOODOO2_about; later refreshes write into the same record through
// voodooupdateabout.
bool aboutfilled = false;
// Survives a restore, so that starting the module again does not register the exit handler twice.
bool exitregistered = false;

const char *VOODOO2_message(int32_t kind, const char *text);

// The host's lock is optional; without one this does nothing. Every hostlock(1) in the
// frame-buffer entries needs its hostlock(0) on each way out.
void hostlock(int32_t flag) {
  if (voodoo.host.hostlock != nullptr) voodoo.host.hostlock(flag);
}

// Needs a bound library, since the slot is called untested. A failed query counts as no boards.
int32_t boards() {
  int32_t count = 0;
  if (glide.grGet(gl::GR_NUM_BOARDS, sizeof count, &count) == 0) return 0;
  return count;
}

// The most colour buffers the board lists for a resolution with the given
// auxiliary buffers, any refresh rate; 0 when it lists none.
int32_t voodooqueryresolution(int32_t resolution, int32_t aux) {
  // The query runs twice with the same template: with a null list it returns the bytes needed,
  // then it fills a list of that size. A refused allocation gives 0, the same answer as an
  // unlisted resolution.
  gl::resolution match{resolution, gl::GR_QUERY_ANY, gl::GR_QUERY_ANY, aux};
  uint32_t bytes = ::grQueryResolutions(&match, nullptr);
  size_t count = bytes / sizeof(gl::resolution);
  if (count == 0) return 0;
  auto *list = new (std::nothrow) gl::resolution[count];
  if (list == nullptr) return 0;
  ::grQueryResolutions(&match, list);
  int32_t most = 0;
  for (size_t i = 0; i < count; i++) most = std::max(most, list[i].colourbuffers);
  delete[] list;
  return most;
}

// Refreshes what depends on the board: card kind, the rush and DirectDraw switches, buffer counts
// and texture memory. Needs a bound library. VOODOO2_setvm and VOODOO2_initddraw read the switches
// set here, so this must run before a mode is set.
void voodooupdateabout() {
  const char *hardware = glide.grGetString(gl::GR_HARDWARE);
  if (hardware == nullptr) hardware = "";
  int32_t kind = 0;
  if (std::strcmp(hardware, "Voodoo Rush") == 0) kind = 1;
  else if (std::strcmp(hardware, "Voodoo2") == 0) kind = 2;
  else if (std::strcmp(hardware, "Voodoo Banshee") == 0) kind = 3;
  voodooabout.cardkind = kind;
  // The two switches are opposites: kinds 1 and 3 (Rush, Banshee) set rush, kinds 0 and 2 enable
  // DirectDraw. An unknown or missing hardware name falls to kind 0 and so is treated like a
  // Voodoo2 here.
  voodoo.rush = kind == 1 || kind == 3 ? 1 : 0;
  voodoo.enableddraw = kind == 0 || kind == 2 ? 1 : 0;
  for (int32_t i = 1; i <= reportedmodes; i++) {
    drivermode &m = voodoodisplaymodes[static_cast<size_t>(i)];
    // Availability comes from the table alone and is never raised by the board's answer; an
    // unavailable mode just has its counts cleared.
    if (m.available == 0) {
      m.buffers = 0;
      m.depthbuffers = 0;
      continue;
    }
    m.buffers = voodooqueryresolution(voodoomodes[static_cast<size_t>(i)], 0);
    // This is the number of colour buffers possible together with one auxiliary buffer, not a
    // number of depth buffers. VOODOO2_setvm compares the requested colour buffers with it.
    m.depthbuffers = voodooqueryresolution(voodoomodes[static_cast<size_t>(i)], 1);
  }
  int64_t lowest = glide.grTexMinAddress(gl::GR_TMU0);
  int64_t memory = static_cast<int64_t>(glide.grTexMaxAddress(gl::GR_TMU0)) - lowest - lowest;
  // Rounds up to a multiple of 16: 2097140 + 15 = 2097155, and clearing the low four bits gives
  // 2097152. The 64-bit arithmetic and the clamp keep odd addresses from overflowing the 32-bit
  // field.
  if (memory > 0) memory = (memory + 15) & ~int64_t{15};
  voodooabout.texturememory = static_cast<int32_t>(std::clamp<int64_t>(memory, INT32_MIN, INT32_MAX));
  voodooabout.capabilities = 1;
}

// Creates the DirectDraw object once and keeps it across mode changes; VOODOO2_restoreddraw
// releases it. Failure is silent and leaves the pointer null, so the next mode set tries again.
void VOODOO2_initddraw() {
  if (voodoo.enableddraw == 0 || voodoo.ddraw != nullptr) return;
  plat::dd::result why = plat::dd::ok;
  voodoo.ddraw = plat::dd::create(plat::dd::driverdefault, &why);
  if (voodoo.ddraw == nullptr) return;
  uint32_t level = voodoo.windowed != 0 ? plat::dd::coop_exclusive
                                        : plat::dd::coop_fullscreen | plat::dd::coop_exclusive;
  uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(voodoo.window));
  if (plat::dd::setcooperative(voodoo.ddraw, id, level) != plat::dd::ok) {
    plat::dd::release(voodoo.ddraw);
    voodoo.ddraw = nullptr;
  }
}

void VOODOO2_restoreddraw() {
  if (voodoo.ddraw != nullptr) plat::dd::release(voodoo.ddraw);
  voodoo.ddraw = nullptr;
}

// May be called at any time: the board window is closed only while flag value 2 is set, so a
// second call does nothing and needs no bound library.
void VOODOO2_closewindow() {
  if ((voodoo.flag & 2) != 0) glide.grSstWinClose(voodoo.context);
  voodoo.context = 0;
  voodoo.flag &= ~2;
}

// Closes the old window, opens the new one and puts the draw state to its defaults. Returns 1 on
// success. Zero buffers is the request to close only, and it returns 0 just as a failure does.
// Because the old window goes first, a failed call leaves no board window open.
int32_t VOODOO2_setvm(int32_t mode, int32_t buffers, int32_t depth) {
  VOODOO2_closewindow();
  if (buffers == 0) return 0;
  // Entry 0 and entry 17 have no board resolution.
  if (mode < 1 || mode > reportedmodes) return 0;
  const drivermode &entry = voodoodisplaymodes[static_cast<size_t>(mode)];
  // Rush and Banshee boards running windowed ask for no resolution of their own; if that open
  // fails, the mode's full-screen resolution is tried below.
  int32_t resolution = voodoo.rush != 0 && voodoo.windowed != 0 ? gl::GR_RESOLUTION_NONE
                                                                 : voodoomodes[static_cast<size_t>(mode)];
  // Depth is given up rather than colour buffers. With 3 and 2 listed for 640x480, a request for 3
  // buffers with depth opens 3 without it, while 2 buffers with depth keeps both.
  if (depth != 0 && buffers > entry.depthbuffers) depth = 0;
  auto window = reinterpret_cast<uintptr_t>(voodoo.window);
  uint32_t context = glide.grSstWinOpen(window, resolution, gl::GR_REFRESH_60Hz, gl::GR_COLORFORMAT_ARGB,
                                        gl::GR_ORIGIN_UPPER_LEFT, buffers, depth);
  if (context == 0 && resolution == gl::GR_RESOLUTION_NONE)
    context = glide.grSstWinOpen(window, voodoomodes[static_cast<size_t>(mode)], gl::GR_REFRESH_60Hz,
                                 gl::GR_COLORFORMAT_ARGB, gl::GR_ORIGIN_UPPER_LEFT, buffers, depth);
  if (context == 0) return 0;
  voodoo.context = context;
  std::array<int32_t, 4> viewport{};
  // The viewport comes back as x, y, width, height. The board's size is preferred because a
  // windowed open need not match the mode entry; the entry's size serves when the query fails.
  if (glide.grGet(gl::GR_VIEWPORT, sizeof viewport, viewport.data()) != 0) {
    voodoo.width = viewport[2];
    voodoo.height = viewport[3];
  } else {
    voodoo.width = entry.width;
    voodoo.height = entry.height;
  }
  VOODOO2_treset();
  glide.grTexCombine(gl::GR_TMU0, gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE,
                     gl::GR_COMBINE_FUNCTION_LOCAL, gl::GR_COMBINE_FACTOR_NONE, 0, 0);
  glide.grEnable(gl::GR_ALLOW_MIPMAP_DITHER);
  grCoordinateSpace(gl::GR_WINDOW_COORDS);
  // The offsets must match the layout of screenvertex: x and y at 0, z at 8, q at 12, the packed
  // colour at 16, s and t at 24. Bytes 20 to 23 are not given to Glide. Changing that struct
  // without these lines makes the board read the wrong fields.
  grVertexLayout(gl::GR_PARAM_XY, 0, gl::GR_PARAM_ENABLE);
  grVertexLayout(gl::GR_PARAM_Z, 8, gl::GR_PARAM_ENABLE);
  grVertexLayout(gl::GR_PARAM_Q, 12, gl::GR_PARAM_ENABLE);
  grVertexLayout(gl::GR_PARAM_PARGB, 16, gl::GR_PARAM_ENABLE);
  grVertexLayout(gl::GR_PARAM_ST0, 24, gl::GR_PARAM_ENABLE);
  float one = 1.0f;
  uint32_t onebits = 0;
  // States carry integers, so state 101 gets the bit pattern of 1.0f, 0x3F800000, not the number
  // 1.
  std::memcpy(&onebits, &one, sizeof onebits);
  const std::array<std::pair<int32_t, intptr_t>, 17> defaults = {{
      {1, 0}, {2, 1}, {7, 1}, {6, 1}, {10, 2}, {36, 16}, {11, 1}, {3, 0}, {12, 0},
      {5, 1}, {14, 0}, {15, -1}, {104, 0}, {13, 0}, {101, onebits}, {24, 0}, {8, 0},
  }};
  for (const auto &[id, value] : defaults) VOODOO2_setstate(id, value);
  // Set apart from the table because it depends on the depth actually opened, which may have been
  // dropped above.
  VOODOO2_setstate(4, depth != 0 ? 2 : 0);
  // Set only now, once the window is open and its state is in place; VOODOO2_closewindow and
  // VOODOO2_restore rely on it.
  voodoo.flag |= 2;
  return 1;
}

// The receiving half of VOODOO2_setvideomode, called by the host for the set-mode message. The
// first parameter is the mode, the second packs buffers in the low 8 bits and depth above them: 2
// buffers with depth 1 arrive as 258, and 258 & 255 = 2, 258 >> 8 = 1. The host's result is
// inverted, 0 for success.
int32_t VOODOO2_setvideomodecallback(void *, void *, uint32_t, uintptr_t first, intptr_t second, intptr_t *result) {
  // A message that no waiting request stands behind is ignored, so it cannot change the mode.
  if (!modframe::requested(voodoo.signal)) return 1;
  voodoo.voodoostatus = VOODOO2_setvm(static_cast<int32_t>(first), static_cast<int32_t>(second & 255),
                                      static_cast<int32_t>(second >> 8));
  if (result != nullptr) *result = voodoo.voodoostatus == 0 ? 1 : 0;
  // Must follow the store to voodoostatus, because the requester reads that field as soon as the
  // request returns.
  modframe::answer(voodoo.signal);
  return 1;
}

// Harmless when the host has already restored the module, since VOODOO2_restore then returns at
// its first test.
void VOODOO2_atexit() { VOODOO2_restore(); }

// Prints the text; the fatal kind is only printed as well.
const char *VOODOO2_message(int32_t, const char *text) {
  std::printf("%s", text != nullptr ? text : "");
  std::fflush(stdout);
  return text;
}

}  // namespace

// Board resolution numbers by mode index: mode 1, 640x480, maps to 7, and mode 3, 320x200, to 0.
// The -1 at both ends marks entries that cannot be set.
const std::array<int32_t, voodoomodecount> voodoomodes = {-1, 7, 8, 0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, -1};
std::array<drivermode, voodoomodecount> voodoodisplaymodes = initialmodes();

// ---- binding -----------------------------------------------------------------------------

bool VOODOO2_bound() { return voodoo.library != nullptr; }

int32_t VOODOO2_opendll() {
  // Done here as well as in VOODOO2_init because the detection entries bind without starting, and
  // VOODOO2_restore clears the field.
  if (voodoo.host.hostprint == nullptr) voodoo.host.hostprint = VOODOO2_message;
  if (voodoo.library != nullptr) return 1;
  plat::module *library = plat::openmodule("glide3x");
  if (library == nullptr) return 0;
  // The calls are collected in a local table and copied to glide only when complete, so a refused
  // library leaves the shared table untouched.
  glidecalls bound{};
  bool complete = true;
// Builds the decorated stdcall export name, an underscore, the call's name, then @ and its
// argument bytes: a call foo with 4 bytes is looked up as _foo@4. A wrong byte count in the list
// therefore makes the whole binding fail.
#define VOODOO2_BIND(name, bytes)                                                                  \
  bound.name = reinterpret_cast<decltype(bound.name)>(plat::findentry(library, "_" #name "@" #bytes)); \
  complete = complete && bound.name != nullptr;
  VOODOO2_GLIDECALLS(VOODOO2_BIND)
#undef VOODOO2_BIND
  // A call the library lacks refuses the binding: every slot is called untested.
  if (!complete) {
    plat::closemodule(library);
    return 0;
  }
  glide = bound;
  voodoo.library = library;
  VOODOO_plaindraw();
  return 1;
}

void VOODOO2_closedll() {
  if (voodoo.library != nullptr) plat::closemodule(voodoo.library);
  voodoo.library = nullptr;
  // Clears the pointers into the unloaded library. Callers must have shut Glide down beforehand.
  glide = glidecalls{};
}

// ---- detection ----------------------------------------------------------------------------

driverabout *VOODOO2_about() {
  // Filled once; every later call returns the same record. Its pointers refer to static tables, so
  // the caller frees nothing and sees later refreshes of the mode table.
  if (aboutfilled) return &voodooabout;
  aboutfilled = true;
  voodooabout = driverabout{};
  voodooabout.cardid = MORVEL_CARD_VOODOO2;
  voodooabout.size = MORVEL_ABOUTSIZE;
  voodooabout.version = MORVEL_VERSION;
  voodooabout.flags = 0x0E;
  voodooabout.texminwidth = 1;
  voodooabout.texmaxwidth = 256;
  voodooabout.texwidthstep = 1;
  voodooabout.texminheight = 1;
  voodooabout.texmaxheight = 256;
  voodooabout.texheightstep = 1;
  voodooabout.driverflag = 1;
  voodooabout.texturemaxformat = 9;
  voodooabout.textureformats = voodootexturetypes.data();
  voodooabout.palettemaxformat = 4;
  voodooabout.paletteformats = voodoocluttypes.data();
  voodooabout.modecount = reportedmodes;
  voodooabout.modes = voodoodisplaymodes.data();
  std::snprintf(voodooabout.cardname, sizeof voodooabout.cardname, "%s", "3Dfx Voodoo 2");
  // A started module is asked directly, because binding and shutting down here would end the
  // running session. With no library or no board, the fixed limits above are still returned and
  // the mode table keeps its starting counts.
  if ((voodoo.flag & 1) != 0) {
    voodooupdateabout();
  } else if (VOODOO2_opendll() != 0) {
    if (boards() >= 1) {
      glide.grGlideInit();
      glide.grDisable(gl::GR_SHAMELESS_PLUG);
      voodooupdateabout();
      glide.grGlideShutdown();
    }
    VOODOO2_closedll();
  }
  return &voodooabout;
}

// Returns a suitability score. The environment variable VOODOO2_IS overrides detection entirely,
// its decimal value being returned without touching the library.
int32_t VOODOO2_is() {
  char value[32];
  if (plat::getenvironment("VOODOO2_IS", value, sizeof value)) return static_cast<int32_t>(std::strtol(value, nullptr, 10));
  // A running module is probed as it stands; otherwise the board is started
  // for the probe and shut down again.
  bool running = (voodoo.flag & 1) != 0;
  if (!running && VOODOO2_opendll() == 0) return 0;
  if (!running) glide.grGlideInit();
  int32_t count = boards();
  const char *version = glide.grGetString(gl::GR_VERSION);
  int32_t result = 0;
  if (count >= 1 && version != nullptr) {
    while (*version == ' ') version++;
    // A text comparison after leading spaces are skipped: "3.00" scores 100, "3.01" sorts after it
    // and scores 95, "2.56" sorts before it and scores 0. It must come before the shutdown below,
    // while the library that owns the string is still loaded.
    int32_t order = std::strcmp(version, "3.00");
    result = order == 0 ? 100 : order > 0 ? 95 : 0;
  }
  if (!running) {
    glide.grGlideShutdown();
    VOODOO2_closedll();
  }
  return result;
}

// Returns the number of boards, so 0 means failure; it also returns 0 when the module is already
// started.
int32_t VOODOO2_init() {
  if ((voodoo.flag & 1) != 0) return 0;
  for (size_t i = 0; i < voodoo.colourtbl.size(); i++) voodoo.colourtbl[i] = static_cast<float>(i);
  if (voodoo.host.hostprint == nullptr) voodoo.host.hostprint = VOODOO2_message;
  modframe::openhandshake(voodoo.signal);
  if (VOODOO2_opendll() == 0) return 0;
  glide.grGlideInit();
  // Board 0 is the default; a host wanting another calls VOODOO2_selectdisplay afterwards. Failure
  // undoes the Glide start and the binding in that order.
  if (VOODOO2_selectdisplay(0) == 0) {
    glide.grGlideShutdown();
    VOODOO2_closedll();
    return 0;
  }
  int32_t count = boards();
  voodooupdateabout();
  if (count >= 1) {
    voodoo.flag |= 1;
    if (!exitregistered) exitregistered = std::atexit(VOODOO2_atexit) == 0;
  }
  return count;
}

int32_t VOODOO2_selectdisplay(int32_t board) {
  if (!VOODOO2_bound()) return 0;
  int32_t count = 0;
  if (glide.grGet(gl::GR_NUM_BOARDS, sizeof count, &count) == 0) return 0;
  // A board at or above the count is not there: no selection, and no success.
  if (board < 0 || board >= count) return 0;
  glide.grSstSelect(board);
  return 1;
}

// ---- modes ----------------------------------------------------------------------------------

int32_t VOODOO2_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  // Returns 1 once a window is open, 0 for failure or for a close request with zero buffers. The
  // window handle is fetched anew on each call, before DirectDraw and Glide use it.
  if (!VOODOO2_bound()) return 0;
  if (voodoo.host.getmainhwnd != nullptr) voodoo.window = voodoo.host.getmainhwnd();
  VOODOO2_initddraw();
  // With a handler service, a window and an open handshake, the work goes through the host's
  // message handler and this call waits for the answer. Lacking any of the three, the mode is set
  // directly on the calling thread.
  if (voodoo.host.setwinmessagehandler != nullptr && voodoo.window != nullptr && voodoo.signal.signal != nullptr) {
    modframe::registerhandler(voodoo.host, MORVEL_MSG_SETMODE, VOODOO2_setvideomodecallback);
    // Cleared before the request so that an earlier success is not taken for this one's result.
    voodoo.voodoostatus = 0;
    if (!modframe::request(voodoo.signal, voodoo.window, MORVEL_MSG_SETMODE, static_cast<uintptr_t>(mode),
                           buffers + 256 * depth))
      return 0;
    return voodoo.voodoostatus;
  }
  if (voodoo.window != nullptr) plat::setforeground(static_cast<plat::window *>(voodoo.window));
  return VOODOO2_setvm(mode, buffers, depth);
}

int32_t VOODOO2_restore() {
  if ((voodoo.flag & 1) == 0) return 1;
  // Zero buffers makes the handler close the board window by the same route that opened it, so
  // this must come before the handler and handshake are removed. The direct close that follows
  // acts only if this did not clear flag value 2.
  if ((voodoo.flag & 2) != 0) VOODOO2_setvideomode(0, 0, 0);
  VOODOO2_closewindow();
  VOODOO2_restoreddraw();
  // The handler is taken away with the service, so that the host never calls
  // into a module that may be unloaded next.
  if (voodoo.host.setwinmessagehandler != nullptr) voodoo.host.setwinmessagehandler(MORVEL_MSG_SETMODE, nullptr);
  voodoo.host.setwinmessagehandler = nullptr;
  modframe::closehandshake(voodoo.signal);
  glide.grGlideShutdown();
  VOODOO2_closedll();
  voodoo.host.hostprint = nullptr;
  voodoo.flag = 0;
  return 1;
}

// ---- the frame buffer ------------------------------------------------------------------------

int32_t VOODOO2_window(int32_t buffer) {
  if (buffer == 0) buffer = 1;
  voodoo.voodoowindow = buffer - 1;
  if (VOODOO2_bound()) glide.grRenderBuffer(voodoo.voodoowindow);
  return 1;
}

int32_t VOODOO2_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (VOODOO2_bound())
    glide.grClipWindow(static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
                       static_cast<uint32_t>(y1));
  return 1;
}

int32_t VOODOO2_clearwindow() {
  // Clears depth along with colour, using alpha 0 and the stored far value, 65535 at load.
  if (VOODOO2_bound()) glide.grBufferClear(voodoo.clearcolour, 0, voodoo.voodoozfar);
  return 1;
}

int32_t VOODOO2_flushwindow() { return 1; }
int32_t VOODOO2_idle() { return 1; }

int32_t VOODOO2_pageflip() {
  if (!VOODOO2_bound()) return 1;
  // Waits for earlier swaps to finish before queuing another. The poll budget bounds the wait, so
  // a board that never reports completion delays the flip but cannot hang the program.
  for (uint32_t poll = 0; poll < pollbudget; poll++) {
    int32_t pending = 0;
    if (glide.grGet(gl::GR_PENDING_BUFFERSWAPS, sizeof pending, &pending) == 0 || pending == 0) break;
  }
  glide.grBufferSwap(voodoo.pageflipinterval);
  return 1;
}

// What the result means depends on the request: 1 returns the busy state and 3 a FIFO figure,
// while 0 and 2 only wait and return 0. An unbound library or a failed query also gives 0.
int32_t VOODOO2_sync(int32_t what) {
  if (!VOODOO2_bound()) return 0;
  switch (what) {
    case 0:
      glide.grFinish();
      return 0;
    case 1: {
      int32_t busy = 0;
      if (glide.grGet(gl::GR_IS_BUSY, sizeof busy, &busy) == 0) return 0;
      return busy;
    }
    case 2: {
      // One budget for both waits: out of the picture's lines, then into them.
      uint32_t budget = pollbudget;
      int32_t line = 0;
      while (budget > 0) {
        budget--;
        if (glide.grGet(gl::GR_VIDEO_POSITION, sizeof line, &line) == 0) return 0;
        if (line == 0) break;
      }
      while (budget > 0) {
        budget--;
        if (glide.grGet(gl::GR_VIDEO_POSITION, sizeof line, &line) == 0) return 0;
        if (line != 0) break;
      }
      return 0;
    }
    case 3: {
      std::array<int32_t, 2> fullness{};
      if (glide.grGet(gl::GR_FIFO_FULLNESS, sizeof fullness, fullness.data()) == 0) return 0;
      return 65535 - fullness[1];
    }
    default: return 0;
  }
}

// On success the host lock stays held and the caller owns the record; both end in
// VOODOO2_unlockwindow. On failure the host lock is released here and null is returned.
lockrecord *VOODOO2_lockwindow() {
  if (!VOODOO2_bound()) return nullptr;
  hostlock(1);
  lockrecord *record = nullptr;
  gl::lfbinfo info{};
  info.size = sizeof info;
  // The record's pointer and stride come from this write lock; the read lock taken below does not
  // alter them.
  if (glide.grLfbLock(gl::GR_LFB_WRITE_ONLY, voodoo.voodoowindow, gl::GR_LFBWRITEMODE_ANY, gl::GR_ORIGIN_UPPER_LEFT, 0,
                      &info) != 0) {
    record = new (std::nothrow) lockrecord{info.pointer, info.stride, TEXTURE_RGB_565, voodoo.width, voodoo.height,
                                           voodoo.voodoowindow};
    if (record == nullptr) glide.grLfbUnlock(gl::GR_LFB_WRITE_ONLY, voodoo.voodoowindow);
  }
  gl::lfbinfo readinfo{};
  readinfo.size = sizeof readinfo;
  if (record != nullptr)
    glide.grLfbLock(gl::GR_LFB_READ_ONLY, voodoo.voodoowindow, gl::GR_LFBWRITEMODE_ANY, gl::GR_ORIGIN_UPPER_LEFT, 0,
                    &readinfo);
  if (record == nullptr) hostlock(0);
  return record;
}

// A null record returns early without releasing the host lock, because a failed VOODOO2_lockwindow
// has already done so.
int32_t VOODOO2_unlockwindow(lockrecord *record) {
  if (record == nullptr) return 1;
  if (VOODOO2_bound()) {
    // Uses the buffer noted in the record, since VOODOO2_window may have chosen another since the
    // lock.
    glide.grLfbUnlock(gl::GR_LFB_WRITE_ONLY, record->buffer);
    glide.grLfbUnlock(gl::GR_LFB_READ_ONLY, record->buffer);
  }
  delete record;
  hostlock(0);
  return 1;
}

// Copies 16-bit pixels with no padding between rows: a width of 64 gives a stride of 128 bytes, so
// the buffer must hold 2 * w * h bytes. Returns Glide's own result, or 0 when unbound.
int32_t VOODOO2_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer) {
  if (!VOODOO2_bound()) return 0;
  hostlock(1);
  int32_t r = glide.grLfbReadRegion(voodoo.voodoowindow, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                    static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(2 * w),
                                    buffer);
  hostlock(0);
  return r;
}

// The source is 565 pixels in tightly packed rows of 2 * w bytes, the layout that VOODOO2_readrect
// produces.
int32_t VOODOO2_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer) {
  if (!VOODOO2_bound()) return 0;
  hostlock(1);
  int32_t r = glide.grLfbWriteRegion(voodoo.voodoowindow, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                     gl::GR_LFB_SRC_FMT_565, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1,
                                     2 * w, buffer);
  hostlock(0);
  return r;
}

// ---- the state at load, for tests --------------------------------------------------------------

namespace {

void VOODOO2_resetmodule() {
  // Comes first, while the flags and host services it depends on are intact. It returns at once if
  // the module was never started, which is why the steps after it repeat the release of library,
  // handshake and DirectDraw.
  VOODOO2_restore();
  VOODOO2_closedll();
  modframe::closehandshake(voodoo.signal);
  VOODOO2_restoreddraw();
  voodoo.flag = voodoo.rush = 0;
  voodoo.enableddraw = 0;
  voodoo.windowed = 0;
  voodoo.window = nullptr;
  voodoo.context = 0;
  voodoo.voodoowindow = 0;
  voodoo.clearcolour = 0;
  voodoo.voodoozfar = 65535;
  voodoo.pageflipinterval = 1;
  voodoo.width = 640;
  voodoo.height = 480;
  voodoo.host = hostservices{};
  voodoo.voodoostatus = 0;
  VOODOO2_resetdraw();
  voodooabout = driverabout{};
  // Undoes the buffer counts that voodooupdateabout wrote over the starting ones.
  voodoodisplaymodes = initialmodes();
  aboutfilled = false;
}

// Gives the few fields that are not zero at load their values during static initialisation, before
// any entry can be called. The same values are repeated in VOODOO2_resetmodule and must be changed
// in both places.
struct initialstate {
  initialstate() {
    voodoo.voodoozfar = 65535;
    voodoo.pageflipinterval = 1;
    voodoo.width = 640;
    voodoo.height = 480;
    VOODOO2_resetdraw();
  }
} atload;

}  // namespace

// The module's entries under their exported names, its version record and
// the reset of tests.
MODFRAME_EXPORTS(VOODOO2)

MODFRAME_API const moduleversion moduleinfo = {0x0409, 1200, "Voodoo2", "1998.08.13.1642", "corona.dll",
                                               "Voodoo2 card, Glide 3 interface, renderer Module", "", "",
                                               moduleexportnames, MORVEL_ENTRYCOUNT};
MODFRAME_API void coronareset() { VOODOO2_resetmodule(); }
