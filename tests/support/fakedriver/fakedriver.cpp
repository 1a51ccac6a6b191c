// The fake renderer driver module: see fakedriver.h.
#include "fakedriver/fakedriver.h"

#include <algorithm>
#include <cstring>

#include "plat/dd.h"
#include "plat/kernel.h"
#include "plat/ui.h"

// Keeps an entry visible in the shared object even when a build hides symbols by default, so that
// it can be looked up by name.
#define EXPORT __attribute__((visibility("default")))

namespace {

void resetstate(fakedriverstate &s);

// The state goes with the module: its event, object and lock are given back
// when the module is unloaded.
struct ownedstate {
  fakedriverstate s;
  // Hands over the state directly: resetstate() must not call state(), which would enter the
  // static's initialisation a second time while it is still running.
  ownedstate() { resetstate(s); }
  ~ownedstate() {
    if (s.done != nullptr) plat::freeevent(s.done);
    if (s.ddobject != nullptr) plat::dd::release(s.ddobject);
    // A lock that was never unlocked still owns its record.
    delete s.outstanding;
  }
};

// Built on first use; a local static is initialised once even if the test's thread and the window
// thread arrive together.
fakedriverstate &state() {
  static ownedstate owned;
  return owned.s;
}

// The sizes of the default mode table, at the places the 3D layer asks for
// them by width.
struct modesize {
  int32_t width, height;
};
// The index is the mode number, so the order matters: mode 2 is 800 by 600. Entry 0 has no size,
// and switchmode() falls back to 640 by 480 for it.
constexpr std::array<modesize, 19> defaultsizes = {{{0, 0},
                                                     {640, 480},
                                                     {800, 600},
                                                     {640, 400},
                                                     {320, 240},
                                                     {640, 350},
                                                     {512, 384},
                                                     {1280, 1024},
                                                     {1600, 1200},
                                                     {400, 300},
                                                     {960, 720},
                                                     {856, 480},
                                                     {1152, 864},
                                                     {1024, 768},
                                                     {512, 256},
                                                     {720, 480},
                                                     {720, 576},
                                                     {640, 502},
                                                     {1024, 822}}};

// Stamps the calling thread and appends under the lock, as handlers log from the window thread.
// The mutex is not recursive, so a caller must not hold it already: modehandler() logs before
// switchmode() takes it.
void note(fakecall c) {
  fakedriverstate &s = state();
  c.thread = plat::currentthreadid();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.push_back(std::move(c));
}

void note(const char *name, std::initializer_list<intptr_t> args) { note(fakecall{name, args, {}, {}, 0}); }

// Points the record at the vectors' present storage. Each format table ends with -1, so the
// highest format is the size less 2: the default 12 texture entries give 10, the 6 palette entries
// give 4.
void pointrecord(fakedriverstate &s) {
  s.about.modecount = static_cast<int32_t>(s.modes.size());
  s.about.modes = s.modes.data();
  s.about.textureformats = s.textureformats.data();
  s.about.texturemaxformat = static_cast<int32_t>(s.textureformats.size()) - 2;
  s.about.paletteformats = s.paletteformats.data();
  s.about.palettemaxformat = static_cast<int32_t>(s.paletteformats.size()) - 2;
}

// Holds the lock throughout and rebuilds the tables before pointrecord(), since filling a vector
// can move its storage.
void resetstate(fakedriverstate &s) {
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.clear();
  s.about = driverabout{};
  s.about.cardid = MORVEL_CARD_D3D;
  s.about.size = MORVEL_ABOUTSIZE;
  s.about.version = MORVEL_VERSION;
  s.about.texminwidth = s.about.texminheight = 1;
  s.about.texmaxwidth = s.about.texmaxheight = 256;
  s.about.texwidthstep = s.about.texheightstep = 1;
  snprintf(s.about.cardname, sizeof s.about.cardname, "%s", "Fake Card");
  s.about.texturememory = 4 << 20;
  s.about.capabilities = 1;
  s.modes.assign(defaultsizes.size(), drivermode{});
  // Mode 0 stays a default record; the other eighteen take their sizes from the table.
  for (size_t i = 1; i < defaultsizes.size(); i++)
    s.modes[i] = drivermode{defaultsizes[i].width, defaultsizes[i].height, 16, TEXTURE_RGB_565, 1, 3, 3, {}};
  // The lowest bit of an entry decides whether MORVEL_talloc grants that format: format 2 is
  // granted, format 5 is refused.
  s.textureformats = {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, -1};
  s.paletteformats = {0, 0, 0, 0, 5, -1};
  s.readanswers.clear();
  pointrecord(s);
  s.aboutnull = false;
  s.isanswer = 100;
  s.initanswer = 1;
  s.lockfails = false;
  s.buffers = {};
  s.host = nullptr;
  s.mainwindow = nullptr;
  s.windowed = 0;
  s.interfaceversion = 0;
  s.currentbuffer = 0;
  s.mode = s.modebuffers = s.modedepth = 0;
  s.switches = 0;
  s.switchthread = 0;
  s.initialised = 0;
  s.idles = 0;
  delete s.outstanding;
  s.outstanding = nullptr;
  if (s.ddobject != nullptr) plat::dd::release(s.ddobject);
  s.ddobject = nullptr;
  s.states.clear();
  for (auto &p : s.ownpixels) p.clear();
  s.nexttexture = 1;
  // Made once and kept over later resets; marshal() clears it before each request, so an old
  // signal does no harm.
  if (s.done == nullptr) s.done = plat::newevent(false, false);
  s.savedhandlers = {};
}

// Sets the mode: the driver's own buffers take the mode's size.
void switchmode(int32_t mode, int32_t buffers, int32_t depth) {
  fakedriverstate &s = state();
  // Used for mode 0, for a number outside the table and for an entry without a width.
  modesize size{640, 480};
  if (mode > 0 && mode < static_cast<int32_t>(s.modes.size()) && s.modes[mode].width > 0)
    size = modesize{s.modes[mode].width, s.modes[mode].height};
  std::lock_guard<std::mutex> g(s.lock);
  s.mode = mode;
  s.modebuffers = buffers;
  s.modedepth = depth;
  s.switches++;
  s.switchthread = plat::currentthreadid();
  // Two bytes a pixel, cleared to zero: at 640 by 480 each of the four buffers takes 614400 bytes.
  for (auto &p : s.ownpixels) p.assign(static_cast<size_t>(size.width) * size.height * 2, 0);
  // A buffer with the test's pixels keeps the test's geometry. The others take the mode's size,
  // with a pitch of 1280 for a width of 640, and their pointer stays null: currentbuffer()
  // supplies the memory.
  for (size_t b = 0; b < s.buffers.size(); b++)
    if (s.buffers[b].pixels == nullptr) {
      s.buffers[b].width = size.width;
      s.buffers[b].height = size.height;
      s.buffers[b].pitch = size.width * 2;
      s.buffers[b].format = TEXTURE_RGB_565;
    }
}

// The handlers on the main window thread.
int32_t createhandler(void *, void *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  fakedriverstate &s = state();
  note("create", {});
  plat::dd::result why = plat::dd::ok;
  plat::dd::object *o = plat::dd::create(plat::dd::driverdefault, &why);
  if (o != nullptr) {
    s.ddobject = o;
    if (s.host != nullptr && s.host->hostddrawshare != nullptr) s.host->hostddrawshare(o);
  }
  *result = o != nullptr ? 1 : 0;
  // Signalled last, so that the caller waiting in marshal() finds the object already stored and
  // shared.
  plat::signalevent(s.done);
  return 1;
}

int32_t modehandler(void *, void *, uint32_t, uintptr_t wparam, intptr_t lparam, intptr_t *result) {
  note("switch", {static_cast<intptr_t>(wparam), lparam});
  // Undoes the packing of MORVEL_setvideomode: 2 buffers at depth 16 arrive as 2 + 256 * 16 =
  // 4098, whose low byte is 2 and whose upper part is 16. The buffer count must fit in 8 bits.
  switchmode(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam & 0xFF), static_cast<int32_t>(lparam >> 8));
  *result = 1;
  plat::signalevent(state().done);
  return 1;
}

int32_t releasehandler(void *, void *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  fakedriverstate &s = state();
  note("release", {});
  // The host is told null while the object still exists, before the driver drops its own
  // reference.
  if (s.host != nullptr && s.host->hostddrawshare != nullptr) s.host->hostddrawshare(nullptr);
  if (s.ddobject != nullptr) plat::dd::release(s.ddobject);
  s.ddobject = nullptr;
  *result = 1;
  plat::signalevent(s.done);
  return 1;
}

// Runs parallel to `handlers` and to `savedhandlers` in the state: one index means the same
// message in all three, so a new message needs an entry in each.
constexpr std::array<uint32_t, 3> handledmessages = {MORVEL_MSG_CREATEDDRAW, MORVEL_MSG_SETMODE,
                                                     MORVEL_MSG_RELEASEDDRAW};
constexpr std::array<morvelmessagehandler, 3> handlers = {createhandler, modehandler, releasehandler};

// True once the host table and the main window have been told through MORVEL_setstate and
// MORVEL_init has accepted. Until then nothing can be posted, and a mode is set on the caller's
// own thread.
bool canmarshal() {
  const fakedriverstate &s = state();
  return s.host != nullptr && s.host->setwinmessagehandler != nullptr && s.mainwindow != nullptr &&
         s.initialised != 0;
}

// Posts a request to the main window thread and waits for its handler.
bool marshal(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  fakedriverstate &s = state();
  // Cleared before posting: a signal left by an earlier request would end the wait at once, and
  // clearing after the post could wipe out the handler's answer.
  plat::unsignalevent(s.done);
  if (!plat::postmessage(static_cast<plat::window *>(s.mainwindow), message, wparam, lparam)) return false;
  plat::event *e = s.done;
  // True only when the wait ends on the event itself; it says that the handler ran, not that its
  // work succeeded.
  return plat::waitany(1, &e, 5000) == 0;
}

// Bounds the number that later indexes `buffers` and `ownpixels`, four entries each.
bool knownbuffer(int32_t b) { return b >= 0 && b < 4; }

fakebuffer currentbuffer() {
  fakedriverstate &s = state();
  // The front buffer, also the choice after a reset, is served by buffer 1.
  int32_t b = s.currentbuffer == 0 ? 1 : s.currentbuffer;
  fakebuffer f = s.buffers[b];
  // Only the returned copy gets the driver's own memory. The stored pointer stays null, which is
  // how switchmode() still tells the driver's buffers from the test's. Before the first mode is
  // set there is no memory, and callers must handle null.
  if (f.pixels == nullptr && !s.ownpixels[b].empty()) f.pixels = s.ownpixels[b].data();
  return f;
}

int32_t bytesof(int32_t format) { return format == TEXTURE_RGB_888 || format == TEXTURE_ARGB_8888 ? 4 : 2; }

// A null array or a count of zero or less leaves that list empty, but the call is logged all the
// same.
void notedraw(const char *name, intptr_t count, const screenvertex *v, int32_t nvertices, const uint32_t *idx,
              int32_t nindices) {
  fakecall c{name, {count}, {}, {}, 0};
  if (v != nullptr && nvertices > 0) c.vertices.assign(v, v + nvertices);
  if (idx != nullptr && nindices > 0) c.indices.assign(idx, idx + nindices);
  note(std::move(c));
}

// The vertices an index array reaches.
int32_t reached(const uint32_t *idx, int32_t n) {
  uint32_t top = 0;
  for (int32_t i = 0; i < n; i++) top = std::max(top, idx[i] + 1);
  return static_cast<int32_t>(top);
}

// `count` is in primitives and `per` is the indices each one takes: 2 triangles at 3 each read 6
// indices. Without indices no vertices are copied either.
void notemesh(const char *name, int32_t count, const screenvertex *v, const uint32_t *idx, int32_t per) {
  int32_t n = count > 0 && idx != nullptr ? count * per : 0;
  notedraw(name, count, v, n > 0 ? reached(idx, n) : 0, idx, n);
}

void notepoints(const char *name, std::initializer_list<const screenvertex *> points) {
  fakecall c{name, {}, {}, {}, 0};
  // A null point is logged as a default vertex, so the later points keep their places in the list.
  for (const screenvertex *p : points) c.vertices.push_back(p != nullptr ? *p : screenvertex{});
  note(std::move(c));
}

}  // namespace

extern "C" {

EXPORT fakedriverstate *fakedriver_state() { return &state(); }
EXPORT void fakedriver_reset() { resetstate(state()); }

EXPORT driverabout *MORVEL_about() {
  note("about", {});
  fakedriverstate &s = state();
  if (s.aboutnull) return nullptr;
  // The test may have changed the mode or format vectors since the last call, which can move them;
  // the record's pointers and counts are renewed on each answer.
  pointrecord(s);
  return &s.about;
}

EXPORT int32_t MORVEL_is() {
  note("is", {});
  return state().isanswer;
}

EXPORT int32_t MORVEL_init() {
  note("init", {});
  fakedriverstate &s = state();
  // A refusal leaves the driver uninitialised and the host's handlers untouched.
  if (s.initanswer == 0) return 0;
  // Set before the check below, because canmarshal() requires it.
  s.initialised = 1;
  if (canmarshal()) {
    for (size_t i = 0; i < handledmessages.size(); i++) {
      // The handler found here is kept for MORVEL_restore; null is kept when the host has no way
      // to ask for it.
      s.savedhandlers[i] = s.host->getwinmessagehandler != nullptr ? s.host->getwinmessagehandler(handledmessages[i]) : nullptr;
      s.host->setwinmessagehandler(handledmessages[i], handlers[i]);
    }
    // The result is not looked at: the answer to the caller stays `initanswer` even when no object
    // was made.
    marshal(MORVEL_MSG_CREATEDDRAW, 0, 0);
  }
  return s.initanswer;
}

EXPORT int32_t MORVEL_restore() {
  note("restore", {});
  fakedriverstate &s = state();
  if (canmarshal()) {
    // Must come before the old handlers return, since the release is done by the driver's own
    // handler. `initialised` is likewise cleared only afterwards, as canmarshal() depends on it.
    marshal(MORVEL_MSG_RELEASEDDRAW, 0, 0);
    for (size_t i = 0; i < handledmessages.size(); i++) s.host->setwinmessagehandler(handledmessages[i], s.savedhandlers[i]);
  }
  s.initialised = 0;
  s.states.clear();
  return 1;
}

EXPORT int32_t MORVEL_selectdisplay(int32_t card) {
  note("selectdisplay", {card});
  return card == 0 ? 1 : 0;
}

EXPORT int32_t MORVEL_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  note("setvideomode", {mode, buffers, depth});
  // Without a window to post to, or when the request is not answered, the mode is set here on the
  // calling thread, so the entry answers 1 either way.
  if (!canmarshal() || !marshal(MORVEL_MSG_SETMODE, static_cast<uintptr_t>(mode), buffers + 256 * depth))
    switchmode(mode, buffers, depth);
  return 1;
}

EXPORT intptr_t MORVEL_talloc(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips) {
  note("talloc", {width, height, format, hint, mips});
  fakedriverstate &s = state();
  // The closing -1 is not a format: 12 entries allow formats 0 to 10. Handles start at 1, which
  // leaves 0 to mean refusal.
  if (format < 0 || format >= static_cast<int32_t>(s.textureformats.size()) - 1 || (s.textureformats[format] & 1) == 0)
    return 0;
  return s.nexttexture++;
}

EXPORT intptr_t MORVEL_tupdate(intptr_t texture, const void *texels, const uint32_t *palette) {
  // Pointers are logged as 1 or 0, for given or null, because addresses differ from run to run and
  // could not be compared in a log text.
  note("tupdate", {texture, texels != nullptr ? 1 : 0, palette != nullptr ? 1 : 0});
  return texture;
}

EXPORT int32_t MORVEL_treset() {
  note("treset", {});
  return 1;
}

EXPORT int32_t MORVEL_window(int32_t buffer) {
  note("window", {buffer});
  // An unknown number is logged and refused, and the earlier choice stays in force.
  if (!knownbuffer(buffer)) return 0;
  state().currentbuffer = buffer;
  return 1;
}

EXPORT int32_t MORVEL_clearwindow() {
  note("clearwindow", {});
  return 1;
}

EXPORT int32_t MORVEL_flushwindow() {
  note("flushwindow", {});
  return 1;
}

EXPORT int32_t MORVEL_pageflip() {
  note("pageflip", {});
  return 1;
}

EXPORT int32_t MORVEL_idle() {
  // Counted but not logged, so idle calls do not appear among the texts a test compares.
  state().idles++;
  return 0;
}

EXPORT int32_t MORVEL_sync(int32_t request) {
  note("sync", {request});
  return 0;
}

EXPORT int32_t MORVEL_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  note("clip", {x0, y0, x1, y1});
  return 1;
}

EXPORT int32_t MORVEL_setstate(int32_t id, intptr_t value) {
  note("setstate", {id, value});
  fakedriverstate &s = state();
  switch (id) {
    case state_hostservices:
      // Only the pointer is kept, so the host's table must stay alive as long as the driver may
      // call through it.
      s.host = reinterpret_cast<const hostservices *>(value);
      return 1;
    case state_mainwindow:
      s.mainwindow = reinterpret_cast<void *>(value);
      return 1;
    case state_windowed:
      s.windowed = value;
      return 1;
    case state_interfaceversion:
      // Told, but not acted on.
      s.interfaceversion = static_cast<int32_t>(value);
      return 0;
    // Answered 0 and not kept in `states`; the request shows only in the log.
    case state_overlay:
    case state_driverclip:
      return 0;
    default:
      // Any other state is kept by its number, the latest value replacing the one before.
      s.states[id] = value;
      return 1;
  }
}

EXPORT int32_t MORVEL_settexture(intptr_t texture) {
  note("settexture", {texture});
  return 1;
}

EXPORT lockrecord *MORVEL_lockwindow() {
  note("lockwindow", {});
  fakedriverstate &s = state();
  // The host's lock is taken before the buffer is examined, so the failure path below has to give
  // it back to keep the calls in pairs.
  if (s.host != nullptr && s.host->hostlock != nullptr) s.host->hostlock(1);
  fakebuffer f = currentbuffer();
  // Only one lock can be out at a time; a second request fails until the first record is unlocked.
  if (s.lockfails || s.outstanding != nullptr || f.pixels == nullptr) {
    if (s.host != nullptr && s.host->hostlock != nullptr) s.host->hostlock(0);
    return nullptr;
  }
  // The record belongs to the driver and is deleted by MORVEL_unlockwindow. It carries the buffer
  // number as chosen, so 0 stays 0 although the pixels are those of buffer 1.
  s.outstanding = new lockrecord{f.pixels, f.pitch, f.format, f.width, f.height, s.currentbuffer};
  return s.outstanding;
}

EXPORT int32_t MORVEL_unlockwindow(lockrecord *record) {
  // The buffer number is read here, before the record is deleted; a null record logs -1.
  note("unlockwindow", {record != nullptr ? record->buffer : -1});
  fakedriverstate &s = state();
  if (record == nullptr) return 0;
  // Forgotten before it is deleted, so that the next lock is granted and no stale pointer remains.
  if (record == s.outstanding) s.outstanding = nullptr;
  delete record;
  if (s.host != nullptr && s.host->hostlock != nullptr) s.host->hostlock(0);
  return 1;
}

EXPORT int32_t MORVEL_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *pixels) {
  note("readrect", {x, y, width, height});
  fakedriverstate &s = state();
  if (!s.readanswers.empty()) {
    const uint16_t answer = s.readanswers.front();
    // An answer is used up even if the read is then refused for a null target or an empty size.
    s.readanswers.pop_front();
    if (pixels == nullptr || width <= 0 || height <= 0) return 0;
    // Writes 2 bytes a pixel whatever the buffer's format: a 2 by 2 read fills 8 bytes.
    for (int32_t i = 0; i < width * height; i++) memcpy(static_cast<uint8_t *>(pixels) + size_t(i) * 2, &answer, 2);
    return 1;
  }
  fakebuffer f = currentbuffer();
  // A rectangle must lie wholly inside; it is refused, not cut down. In a buffer 640 wide, x 600
  // with width 40 passes and width 41 does not.
  if (f.pixels == nullptr || pixels == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > f.width ||
      y + height > f.height)
    return 0;
  int32_t bytes = bytesof(f.format);
  // The buffer steps by its pitch while the caller's rows are packed tight. With 2 bytes a pixel
  // and a pitch of 1280, x 10 and y 2 start at 2 * 1280 + 20 = 2580.
  for (int32_t row = 0; row < height; row++)
    memcpy(static_cast<uint8_t *>(pixels) + static_cast<size_t>(row) * width * bytes,
           static_cast<const uint8_t *>(f.pixels) + static_cast<size_t>(y + row) * f.pitch + x * bytes,
           static_cast<size_t>(width) * bytes);
  return 1;
}

EXPORT int32_t MORVEL_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *pixels) {
  note("writerect", {x, y, width, height});
  // A copy of the description, but its pointer leads to the real memory, so the write is seen by
  // later locks and by reads without scripted answers.
  fakebuffer f = currentbuffer();
  if (f.pixels == nullptr || pixels == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > f.width ||
      y + height > f.height)
    return 0;
  int32_t bytes = bytesof(f.format);
  for (int32_t row = 0; row < height; row++)
    memcpy(static_cast<uint8_t *>(f.pixels) + static_cast<size_t>(y + row) * f.pitch + x * bytes,
           static_cast<const uint8_t *>(pixels) + static_cast<size_t>(row) * width * bytes,
           static_cast<size_t>(width) * bytes);
  return 1;
}

EXPORT int32_t MORVEL_drawquad(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2,
                               const screenvertex *p3) {
  notepoints("drawquad", {p0, p1, p2, p3});
  return 1;
}

EXPORT int32_t MORVEL_drawquadmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  notemesh("drawquadmesh", count, vertices, indices, 4);
  return 1;
}

EXPORT int32_t MORVEL_drawtri(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  notepoints("drawtri", {p0, p1, p2});
  return 1;
}

EXPORT int32_t MORVEL_drawtrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  notemesh("drawtrimesh", count, vertices, indices, 3);
  return 1;
}

EXPORT int32_t MORVEL_drawtristrip(int32_t count, const screenvertex *vertices) {
  // `count` is in triangles, and neighbours share two vertices: 3 triangles read 5.
  notedraw("drawtristrip", count, vertices, count > 0 ? count + 2 : 0, nullptr, 0);
  return 1;
}

EXPORT int32_t MORVEL_drawtrifan(int32_t count, const screenvertex *vertices) {
  // The shared first vertex gives a fan the same sum as a strip, two more than its triangles.
  notedraw("drawtrifan", count, vertices, count > 0 ? count + 2 : 0, nullptr, 0);
  return 1;
}

EXPORT int32_t MORVEL_drawline(const screenvertex *p0, const screenvertex *p1) {
  notepoints("drawline", {p0, p1});
  return 1;
}

EXPORT int32_t MORVEL_drawlinemesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  notemesh("drawlinemesh", count, vertices, indices, 2);
  return 1;
}

EXPORT int32_t MORVEL_drawlinestrip(int32_t count, const screenvertex *vertices) {
  // Each line after the first adds one vertex: 3 lines read 4.
  notedraw("drawlinestrip", count, vertices, count > 0 ? count + 1 : 0, nullptr, 0);
  return 1;
}

EXPORT int32_t MORVEL_drawpoint(const screenvertex *p) {
  notepoints("drawpoint", {p});
  return 1;
}

EXPORT int32_t MORVEL_drawpointmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  notemesh("drawpointmesh", count, vertices, indices, 1);
  return 1;
}

EXPORT int32_t MORVEL_drawpointstrip(int32_t count, const screenvertex *vertices) {
  // Every point has its own vertex, so the count is used as it is, with a negative one taken as 0.
  notedraw("drawpointstrip", count, vertices, count > 0 ? count : 0, nullptr, 0);
  return 1;
}

}  // extern "C"
