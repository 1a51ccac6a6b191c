// The SDL owner thread: it alone calls SDL.  Work from other threads arrives
// through a small queue and is waited for; SDL's events become the windows'
// messages and the joystick slots' state.
#include "sdlowner.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <pthread.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../audiointernal.h"
#include "../uiinternal.h"
#include "plat/joystick.h"
#include "sdlconvert.h"

namespace plat::sdl {
namespace {

struct windowdeleter {
  void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
};
struct rendererdeleter {
  void operator()(SDL_Renderer *r) const { SDL_DestroyRenderer(r); }
};
struct joystickdeleter {
  void operator()(SDL_Joystick *j) const { SDL_JoystickClose(j); }
};
using windowhandle = std::unique_ptr<SDL_Window, windowdeleter>;
using rendererhandle = std::unique_ptr<SDL_Renderer, rendererdeleter>;
using joystickhandle = std::unique_ptr<SDL_Joystick, joystickdeleter>;

using clock = std::chrono::steady_clock;

// A window of the back end with the renderer that draws into it and the
// texture that holds the frame it shows (the renderer owns the texture).
// The renderer goes before the window.
struct windowrecord {
  windowhandle window;
  rendererhandle renderer;
  SDL_Texture *texture = nullptr;
  int texw = 0, texh = 0;
  bool vsync = false;  // the renderer's present waits for the display's refresh
  int refreshhz = 60;  // the display's refresh, as SDL reports it
};

// The frames on their way to the screen.  The box holds the one frame that
// waits for its refresh (under the owner's lock); shown is the frame the
// window shows, kept so that it can be shown again (owner thread only).
struct framestate {
  dd::frame box;
  bool pending = false;
  uint64_t posted = 0, taken = 0;
  uint64_t takenpost = 0;  // the post number of the frame taken last
  uint64_t shownpost = 0;  // ... and of the one drawn last
  dd::frame shown;
  bool hasframe = false;
  bool uploaded = false;  // shown is in the current window's texture
  uint32_t shownwindow = 0;  // the window that holds it
  clock::time_point nextshow{};
  converter conv;
  std::atomic<int> refreshoverride{-1};
};

struct openjoystick {
  joystickhandle handle;
  SDL_JoystickID instance;
  int slot;
  int axes;
  int buttons;
};

struct job {
  const std::function<void()> *work;
  bool done;
};

enum class ownerstate { idle, starting, running, stopped };

struct owner {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<job *> jobs;
  ownerstate state = ownerstate::idle;
  bool stop = false;
  std::atomic<std::thread::id> thread{};
  bool video = false;
  std::string novideo;  // why video is missing, set before the state leaves starting
  framestate frames;
  // Touched only on the owner thread.
  std::map<uint32_t, windowrecord> windows;
  std::vector<openjoystick> joysticks;
  uint32_t mousebuttons = 0;
};
// The owner lives as long as the process.  A child made by fork has no owner
// thread (only the forking thread goes on in it): it starts with an owner of
// its own, which makes its thread again when the child asks for SDL.
std::atomic<owner *> current{nullptr};
// Kept, not freed: its lock may be held by a thread the child lacks.
std::atomic<owner *> parentowner{nullptr};
void forkedchild() {
  parentowner.store(current.load());
  current.store(new owner);
}
owner &own() {
  static std::once_flag made;
  std::call_once(made, [] {
    current.store(new owner);
    pthread_atfork(nullptr, nullptr, forkedchild);
  });
  return *current.load();
}

bool onowner() { return std::this_thread::get_id() == own().thread.load(); }

// ---- showing frames (owner thread) ----------------------------------------------------

// The window that shows the display's frames: the newest, the program's.
windowrecord *framewindow() {
  auto &ws = own().windows;
  return ws.empty() ? nullptr : &ws.rbegin()->second;
}

uint32_t framewindowid() {
  auto &ws = own().windows;
  return ws.empty() ? 0 : ws.rbegin()->first;
}

// Where the full-screen frame lands in window r: in window coordinates for
// the pointer, in the renderer's pixels for drawing.
bool framebox(windowrecord &r, bool pixels, fitbox *b) {
  const framestate &fs = own().frames;
  if (!fs.hasframe || !fs.shown.fullscreen) return false;
  int ww = 0, wh = 0;
  if (pixels && r.renderer != nullptr)
    SDL_GetRendererOutputSize(r.renderer.get(), &ww, &wh);
  else
    SDL_GetWindowSize(r.window.get(), &ww, &wh);
  *b = fitframe(fs.shown.width, fs.shown.height, ww, wh);
  return true;
}

// The frame's pixel under a window point of window id (and whether it lay
// inside the frame); a window that shows no full-screen frame reads its
// points as they are.
bool pointerinframe(uint32_t id, int x, int y, int *fx, int *fy) {
  *fx = x;
  *fy = y;
  auto it = own().windows.find(id);
  fitbox b;
  if (it == own().windows.end() || id != framewindowid() || !framebox(it->second, false, &b)) return true;
  return windowtoframe(b, own().frames.shown.width, own().frames.shown.height, x, y, fx, fy);
}

// The window point that shows frame pixel (x, y) of window id.
void framepointinwindow(uint32_t id, int x, int y, int *wx, int *wy) {
  *wx = x;
  *wy = y;
  auto it = own().windows.find(id);
  fitbox b;
  if (it == own().windows.end() || id != framewindowid() || !framebox(it->second, false, &b)) return;
  frametowindow(b, own().frames.shown.width, own().frames.shown.height, x, y, wx, wy);
}

// Puts the shown frame into window r's texture.
bool upload(windowrecord &r) {
  framestate &fs = own().frames;
  const dd::frame &f = fs.shown;
  if (r.renderer == nullptr || !convertible(f)) return false;
  if (r.texture == nullptr || r.texw != f.width || r.texh != f.height) {
    if (r.texture != nullptr) SDL_DestroyTexture(r.texture);
    r.texture = SDL_CreateTexture(r.renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, f.width,
                                  f.height);
    r.texw = r.texture != nullptr ? f.width : 0;
    r.texh = r.texture != nullptr ? f.height : 0;
    if (r.texture == nullptr) return false;
  }
  void *pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(r.texture, nullptr, &pixels, &pitch) != 0) return false;
  fs.conv.convert(f, 0, 0, f.width, f.height, static_cast<uint8_t *>(pixels), pitch);
  SDL_UnlockTexture(r.texture);
  return true;
}

// Draws window r: its frame when it holds one, else black.
void drawwindow(windowrecord &r) {
  if (r.renderer == nullptr) return;
  framestate &fs = own().frames;
  SDL_Renderer *ren = r.renderer.get();
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  // The bands beside a frame, or a window without one, are black; a frame
  // that covers the whole window needs no clearing first.
  fitbox whole;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(ren, &ow, &oh);
  const bool covered = fs.hasframe && &r == framewindow() && framebox(r, true, &whole) && whole.x == 0 &&
                       whole.y == 0 && whole.w == ow && whole.h == oh;
  if (!covered) SDL_RenderClear(ren);
  if (fs.hasframe && &r == framewindow()) {
    if (!fs.uploaded || fs.shownwindow != framewindowid()) {
      fs.uploaded = upload(r);
      fs.shownwindow = framewindowid();
    }
    if (fs.uploaded) {
      fitbox b;
      if (framebox(r, true, &b)) {
        SDL_Rect to{b.x, b.y, b.w, b.h};
        SDL_RenderCopy(ren, r.texture, nullptr, &to);
      } else {
        // The frame is the desktop: the window shows what lies under its client area.
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(r.window.get(), &x, &y);
        SDL_GetRendererOutputSize(ren, &w, &h);
        SDL_Rect window{x, y, w, h}, desk{0, 0, fs.shown.width, fs.shown.height}, from;
        if (SDL_IntersectRect(&window, &desk, &from)) {
          SDL_Rect to{from.x - x, from.y - y, from.w, from.h};
          SDL_RenderCopy(ren, r.texture, &from, &to);
        }
      }
    }
  }
  SDL_RenderPresent(ren);
}

void redraw(uint32_t id) {
  auto it = own().windows.find(id);
  if (it != own().windows.end()) drawwindow(it->second);
}

// The time between two shown frames.  A renderer whose present waits for the
// refresh itself is held to a little less than the refresh, so that its own
// wait sets the pace, and one that only says it waits still keeps to it.
clock::duration frameperiod() {
  framestate &fs = own().frames;
  int hz = fs.refreshoverride.load();
  windowrecord *r = framewindow();
  double share = 1.0;
  if (hz < 0) {
    hz = r == nullptr ? 0 : r->refreshhz;
    if (r != nullptr && r->vsync) share = 0.9;
  }
  if (hz <= 0) return clock::duration::zero();
  return std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(share / hz));
}

// Takes the waiting frame when its refresh has come (the lock held); false
// while it must wait.  The frame is drawn by showtaken after the lock.
bool takeframe(std::unique_lock<std::mutex> &) {
  owner &o = own();
  framestate &fs = o.frames;
  if (!fs.pending) return false;
  const clock::time_point now = clock::now();
  if (now < fs.nextshow) return false;
  fs.shown.pixels.swap(fs.box.pixels);
  fs.shown.width = fs.box.width;
  fs.shown.height = fs.box.height;
  fs.shown.bits = fs.box.bits;
  fs.shown.pitch = fs.box.pitch;
  fs.shown.fullscreen = fs.box.fullscreen;
  fs.shown.windowid = fs.box.windowid;
  fs.shown.format = fs.box.format;
  std::copy(std::begin(fs.box.palette), std::end(fs.box.palette), std::begin(fs.shown.palette));
  fs.pending = false;
  fs.takenpost = fs.posted;
  fs.hasframe = true;
  fs.uploaded = false;
  fs.taken++;
  fs.nextshow = now + frameperiod();
  o.changed.notify_all();
  return true;
}

void showtaken() {
  if (windowrecord *r = framewindow()) drawwindow(*r);
  owner &o = own();
  std::lock_guard<std::mutex> g(o.lock);
  o.frames.shownpost = o.frames.takenpost;
  o.changed.notify_all();
}

// ---- joysticks ----------------------------------------------------------------

uint64_t guidkey(SDL_JoystickGUID g) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the 16 bytes
  for (uint8_t b : g.data) h = (h ^ b) * 1099511628211ull;
  return h;
}

uint32_t hatpov(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return joypovcentred;
  }
}

void refreshjoystick(const openjoystick &j) {
  joyraw raw{};
  for (int a = 0; a < 6; a++)
    raw.axis[a] = a < j.axes ? static_cast<uint32_t>(SDL_JoystickGetAxis(j.handle.get(), a) + 32768) : 0;
  for (int b = 0; b < j.buttons; b++)
    if (SDL_JoystickGetButton(j.handle.get(), b)) raw.buttons |= 1u << b;
  raw.pov = SDL_JoystickNumHats(j.handle.get()) > 0 ? hatpov(SDL_JoystickGetHat(j.handle.get(), 0)) : joypovcentred;
  setjoystickstate(j.slot, raw);
}

void joystickadded(int deviceindex) {
  SDL_Joystick *raw = SDL_JoystickOpen(deviceindex);
  if (raw == nullptr) return;
  openjoystick j{joystickhandle(raw), SDL_JoystickInstanceID(raw), -1, 0, 0};
  for (const auto &o : own().joysticks)
    if (o.instance == j.instance) return;  // already open (reported twice at start)
  joycaps caps{};
  const char *name = SDL_JoystickName(raw);
  snprintf(caps.product, sizeof caps.product, "%s", name != nullptr ? name : "Joystick");
  snprintf(caps.regkey, sizeof caps.regkey, "%s", "rinkjoy");
  j.axes = std::clamp(SDL_JoystickNumAxes(raw), 0, 6);
  j.buttons = std::clamp(SDL_JoystickNumButtons(raw), 0, 32);
  caps.axes = static_cast<uint32_t>(j.axes);
  caps.buttons = static_cast<uint32_t>(j.buttons);
  uint32_t *ranges[6][2] = {{&caps.xmin, &caps.xmax}, {&caps.ymin, &caps.ymax}, {&caps.zmin, &caps.zmax},
                            {&caps.rmin, &caps.rmax}, {&caps.umin, &caps.umax}, {&caps.vmin, &caps.vmax}};
  for (int a = 0; a < j.axes; a++) *ranges[a][1] = 65535;
  caps.hasz = j.axes > 2;
  caps.hasr = j.axes > 3;
  caps.hasu = j.axes > 4;
  caps.hasv = j.axes > 5;
  caps.haspov = SDL_JoystickNumHats(raw) > 0;
  j.slot = plugjoystick(guidkey(SDL_JoystickGetGUID(raw)), caps);
  if (j.slot < 0) return;  // all slots taken: the handle closes
  refreshjoystick(j);
  own().joysticks.push_back(std::move(j));
}

void joystickremoved(SDL_JoystickID instance) {
  auto &js = own().joysticks;
  for (size_t i = 0; i < js.size(); i++)
    if (js[i].instance == instance) {
      unplugjoystick(js[i].slot);
      js.erase(js.begin() + static_cast<long>(i));
      return;
    }
}

void joystickchanged(SDL_JoystickID instance) {
  for (const auto &j : own().joysticks)
    if (j.instance == instance) refreshjoystick(j);
}

// ---- events -------------------------------------------------------------------

uint32_t mkbits(uint32_t sdlmask) {
  uint32_t k = 0;
  if (sdlmask & SDL_BUTTON_LMASK) k |= mk_lbutton;
  if (sdlmask & SDL_BUTTON_RMASK) k |= mk_rbutton;
  if (sdlmask & SDL_BUTTON_MMASK) k |= mk_mbutton;
  return k;
}

// The window comes back from the task bar or from hiding: it shows again and,
// as a full-screen program's window does, takes the activation back.
void windowback(window *w) {
  if (!isminimised(w)) return;
  detail::windowminimised(w, false);
  detail::userfocus(w);
}

// The program's activation follows what the window shows, not the keyboard:
// the full-screen program it stands for lost the screen only when its window
// was minimised or hidden, so another window taking the keyboard (a second
// program's window, a clock, a notice on the desktop) deactivates nothing.
void windowevent(const SDL_WindowEvent &e) {
  window *w = detail::windowbybackendid(e.windowID);
  if (w == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: detail::windowclosebox(w); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: detail::userfocus(w); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: break;
    case SDL_WINDOWEVENT_EXPOSED:
      // What covered the window took its picture: show the kept frame again.
      redraw(e.windowID);
      detail::windowexposed(w);
      break;
    case SDL_WINDOWEVENT_MOVED:
      detail::windowmoved(w, e.data1, e.data2);
      redraw(e.windowID);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      detail::windowsized(w, e.data1, e.data2);
      redraw(e.windowID);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: detail::windowminimised(w, true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      windowback(w);
      redraw(e.windowID);
      break;
    default: break;
  }
}

// A pointer point of window id in the frame's pixels.  In a full-screen
// window the pointer is kept on the frame: a point in a band beside it is
// moved onto the frame's nearest edge, as the screen of the frame's size
// would hold it.
void pointerpoint(uint32_t id, int x, int y, int *fx, int *fy) {
  if (pointerinframe(id, x, y, fx, fy)) return;
  auto it = own().windows.find(id);
  if (it == own().windows.end()) return;
  SDL_Window *sw = it->second.window.get();
  if ((SDL_GetWindowFlags(sw) & SDL_WINDOW_FULLSCREEN) == 0 || SDL_GetMouseFocus() != sw) return;
  int wx = 0, wy = 0;
  framepointinwindow(id, *fx, *fy, &wx, &wy);
  SDL_WarpMouseInWindow(sw, wx, wy);
}

void mousebutton(const SDL_MouseButtonEvent &e) {
  uint32_t bit = e.button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK
                 : e.button == SDL_BUTTON_RIGHT ? SDL_BUTTON_RMASK
                 : e.button == SDL_BUTTON_MIDDLE ? SDL_BUTTON_MMASK
                                                 : 0;
  if (bit == 0) return;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  uint32_t &held = own().mousebuttons;
  held = down ? held | bit : held & ~bit;
  uint32_t id;
  bool dbl = down && e.clicks == 2;
  if (e.button == SDL_BUTTON_LEFT)
    id = down ? (dbl ? msg_lbuttondblclk : msg_lbuttondown) : msg_lbuttonup;
  else if (e.button == SDL_BUTTON_RIGHT)
    id = down ? (dbl ? msg_rbuttondblclk : msg_rbuttondown) : msg_rbuttonup;
  else
    id = down ? (dbl ? msg_mbuttondblclk : msg_mbuttondown) : msg_mbuttonup;
  int x = 0, y = 0;
  pointerpoint(e.windowID, e.x, e.y, &x, &y);
  detail::delivermouse(detail::windowbybackendid(e.windowID), id, x, y, mkbits(held));
}

void handle(const SDL_Event &e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: windowevent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint32_t scan, vk;
      bool extended;
      if (!translatekey(e.key.keysym.scancode, locktoggled(vk_numlock), &scan, &extended, &vk)) break;
      detail::deliverkey(detail::windowbybackendid(e.key.windowID), vk, scan, extended, e.type == SDL_KEYUP,
                         e.key.repeat != 0);
      break;
    }
    case SDL_MOUSEMOTION: {
      own().mousebuttons = e.motion.state;
      int x = 0, y = 0;
      pointerpoint(e.motion.windowID, e.motion.x, e.motion.y, &x, &y);
      detail::delivermouse(detail::windowbybackendid(e.motion.windowID), msg_mousemove, x, y,
                           mkbits(e.motion.state));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mousebutton(e.button); break;
    case SDL_JOYDEVICEADDED: joystickadded(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: joystickremoved(e.jdevice.which); break;
    case SDL_JOYAXISMOTION: joystickchanged(e.jaxis.which); break;
    case SDL_JOYHATMOTION: joystickchanged(e.jhat.which); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: joystickchanged(e.jbutton.which); break;
    default: break;
  }
}

void drainevents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void runjobs(std::unique_lock<std::mutex> &g) {
  owner &o = own();
  while (!o.jobs.empty()) {
    job *j = o.jobs.front();
    o.jobs.pop_front();
    g.unlock();
    (*j->work)();
    g.lock();
    j->done = true;
    o.changed.notify_all();
  }
}

// Brings up SDL's video.  Without a display SDL falls back to drivers that
// show nothing ("offscreen", "dummy"); those count only when SDL_VIDEODRIVER
// asks for them (tests do), else a person would face a program without a window.
std::string initvideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL video: ") + SDL_GetError();
  const char *driver = SDL_GetCurrentVideoDriver();
  const char *asked = getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || strcasecmp(asked, driver) != 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "SDL could open no display";
  }
  return std::string();
}

void ownerthread() {
  owner &o = own();
  o.thread.store(std::this_thread::get_id());
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Frames are drawn by SDL's software renderer into the window's own
  // surface: a GPU driver is neither loaded nor started (a virtual display's
  // software GL would start a thread a processor and cost its memory).
  // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION choose otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  bool up = SDL_Init(0) == 0;
  std::string novideo = up ? initvideo() : std::string("SDL: ") + SDL_GetError();
  if (up) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) fprintf(stderr, "rinkplat: no joysticks: %s\n", SDL_GetError());
    o.video = novideo.empty();
    drainevents();  // the devices present at start
  }
  std::unique_lock<std::mutex> g(o.lock);
  o.novideo = novideo;
  o.state = up ? ownerstate::running : ownerstate::stopped;
  o.changed.notify_all();
  if (!up) return;
  while (!o.stop) {
    runjobs(g);
    const bool took = takeframe(g);
    g.unlock();
    if (took) showtaken();
    drainevents();
    g.lock();
    if (!o.jobs.empty() || o.stop) continue;
    // Events are looked for every few milliseconds; a waiting frame wakes
    // the owner at its refresh.
    clock::duration wait = std::chrono::milliseconds(4);
    if (o.frames.pending) wait = std::min(wait, o.frames.nextshow - clock::now());
    if (wait > clock::duration::zero()) o.changed.wait_for(g, wait);
  }
  runjobs(g);
  o.frames.pending = false;
  o.changed.notify_all();
  g.unlock();
  o.windows.clear();
  o.joysticks.clear();
  SDL_Quit();
  g.lock();
  o.state = ownerstate::stopped;
  o.changed.notify_all();
}

// At exit the owner closes its windows and devices and leaves SDL.
void stopowner() {
  owner &o = own();
  std::unique_lock<std::mutex> g(o.lock);
  if (o.state != ownerstate::running || onowner()) return;
  o.stop = true;
  o.changed.notify_all();
  o.changed.wait_for(g, std::chrono::seconds(2), [&] { return o.state == ownerstate::stopped; });
}

}  // namespace

bool start() {
  // Events handled while the owner starts may ask for it again.
  if (onowner()) return true;
  owner &o = own();
  std::unique_lock<std::mutex> g(o.lock);
  if (o.state == ownerstate::idle) {
    o.state = ownerstate::starting;
    std::thread t(ownerthread);
    o.thread.store(t.get_id());
    t.detach();
    atexit(stopowner);
  }
  o.changed.wait(g, [&] { return o.state != ownerstate::starting; });
  return o.state == ownerstate::running;
}

bool hasvideo() {
  if (!start()) return false;
  owner &o = own();
  std::lock_guard<std::mutex> g(o.lock);
  return o.video;
}

const char *novideoreason() {
  owner &o = own();
  std::lock_guard<std::mutex> g(o.lock);
  return o.novideo.c_str();
}

bool call(const std::function<void()> &work) {
  if (!start()) return false;
  if (onowner()) {
    work();
    return true;
  }
  owner &o = own();
  job j{&work, false};
  std::unique_lock<std::mutex> g(o.lock);
  if (o.state != ownerstate::running || o.stop) return false;
  o.jobs.push_back(&j);
  o.changed.notify_all();
  o.changed.wait(g, [&] { return j.done || o.state == ownerstate::stopped; });
  if (!j.done) {
    // The owner stopped before taking it.
    o.jobs.erase(std::remove(o.jobs.begin(), o.jobs.end(), &j), o.jobs.end());
    return false;
  }
  return true;
}

namespace {

// SDL's software renderer unless SDL_RENDER_DRIVER names another; a renderer
// of the graphics card is asked to wait for the refresh at its present.
void makerenderer(windowrecord &r) {
  const char *asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = asked != nullptr && asked[0] != 0;
  r.renderer.reset(SDL_CreateRenderer(r.window.get(), -1, chosen ? SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE));
  if (r.renderer == nullptr) {
    fprintf(stderr, "rinkplat: SDL renderer: %s\n", SDL_GetError());
    return;
  }
  SDL_RendererInfo info{};
  // The software renderer may name the flag without waiting: its frames are
  // paced here.
  r.vsync = SDL_GetRendererInfo(r.renderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE) == 0 && info.name != nullptr && strcmp(info.name, "software") != 0;
  SDL_DisplayMode mode{};
  r.refreshhz = SDL_GetWindowDisplayMode(r.window.get(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

}  // namespace

uint32_t createwindow(const windowdesc &desc) {
  uint32_t id = 0;
  call([&] {
    if (!own().video) return;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window *w = SDL_CreateWindow(desc.title, desc.x, desc.y, std::max(desc.width, 1), std::max(desc.height, 1),
                                     flags);
    if (w == nullptr) {
      fprintf(stderr, "rinkplat: SDL window: %s\n", SDL_GetError());
      return;
    }
    id = SDL_GetWindowID(w);
    windowrecord &r = own().windows[id];
    r.window.reset(w);
    makerenderer(r);
    own().frames.uploaded = false;  // the newest window shows the frame from now on
    redraw(id);
  });
  return id;
}

namespace {
// Runs f with the SDL window of id on the owner thread.
template <typename F>
void withwindow(uint32_t id, F f) {
  call([&] {
    auto it = own().windows.find(id);
    if (it != own().windows.end()) f(it->second.window.get());
  });
}
}  // namespace

void destroywindow(uint32_t id) {
  call([&] {
    // The frame goes with the window that showed it: the next window starts
    // black until a frame is presented to it.
    if (id == framewindowid()) own().frames.hasframe = false;
    own().windows.erase(id);
    own().frames.uploaded = false;
    if (!own().windows.empty()) redraw(framewindowid());
  });
}

void placewindow(uint32_t id, int x, int y, int width, int height) {
  withwindow(id, [&](SDL_Window *w) {
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) return;  // the desktop's size and place
    SDL_SetWindowSize(w, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(w, x, y);
    redraw(id);
  });
}

void postframe(dd::frame &f) {
  if (!start()) return;
  owner &o = own();
  std::unique_lock<std::mutex> g(o.lock);
  if (o.state != ownerstate::running || o.stop) return;
  framestate &fs = o.frames;
  if (!onowner()) {
    // One frame waits for the screen at a time; the next waits for it to be
    // taken (a refresh at most; never longer than a few, should the owner be
    // held up).
    o.changed.wait_for(g, std::chrono::milliseconds(200),
                       [&] { return !fs.pending || o.state != ownerstate::running || o.stop; });
  }
  fs.box.pixels.swap(f.pixels);
  fs.box.width = f.width;
  fs.box.height = f.height;
  fs.box.bits = f.bits;
  fs.box.pitch = f.pitch;
  fs.box.fullscreen = f.fullscreen;
  fs.box.windowid = f.windowid;
  fs.box.format = f.format;
  std::copy(std::begin(f.palette), std::end(f.palette), std::begin(fs.box.palette));
  fs.pending = true;
  fs.posted++;
  o.changed.notify_all();
  if (onowner() && takeframe(g)) {
    g.unlock();
    showtaken();
  }
}

void waitshown() {
  if (!start() || onowner()) return;
  owner &o = own();
  std::unique_lock<std::mutex> g(o.lock);
  const uint64_t last = o.frames.posted;
  o.changed.wait_for(g, std::chrono::seconds(2),
                     [&] { return o.frames.shownpost >= last || o.state != ownerstate::running; });
}

int refreshrate() {
  int hz = 0;
  call([&] {
    const int over = own().frames.refreshoverride.load();
    windowrecord *r = framewindow();
    hz = over >= 0 ? over : r == nullptr ? 0 : r->refreshhz;
  });
  return hz;
}

void setrefresh(int hz) { own().frames.refreshoverride.store(hz < 0 ? -1 : hz); }

bool readshown(std::vector<uint32_t> *pixels, int *width, int *height) {
  bool got = false;
  call([&] {
    windowrecord *r = framewindow();
    if (r == nullptr || r->renderer == nullptr) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r->renderer.get(), &w, &h) != 0 || w <= 0 || h <= 0) return;
    pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (SDL_RenderReadPixels(r->renderer.get(), nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), w * 4) != 0) return;
    for (uint32_t &p : *pixels) p &= 0xFFFFFF;
    *width = w;
    *height = h;
    got = true;
  });
  return got;
}

void drain() {
  call([] { drainevents(); });
}

void framecounts(uint64_t *posted, uint64_t *taken) {
  owner &o = own();
  std::lock_guard<std::mutex> g(o.lock);
  *posted = o.frames.posted;
  *taken = o.frames.taken;
}

void blankwindow() {
  call([] {
    windowrecord *r = framewindow();
    if (r == nullptr || r->renderer == nullptr) return;
    SDL_SetRenderDrawColor(r->renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(r->renderer.get());
    SDL_RenderPresent(r->renderer.get());
  });
}

void minimisewindow(uint32_t id) {
  withwindow(id, [](SDL_Window *w) { SDL_MinimizeWindow(w); });
}
void restorewindow(uint32_t id) {
  withwindow(id, [](SDL_Window *w) { SDL_RestoreWindow(w); });
}
void raisewindow(uint32_t id) {
  withwindow(id, [](SDL_Window *w) { SDL_RaiseWindow(w); });
}
void grabkeyboard(uint32_t id, bool grab) {
  withwindow(id, [&](SDL_Window *w) { SDL_SetWindowKeyboardGrab(w, grab ? SDL_TRUE : SDL_FALSE); });
}

void showcursor(bool visible) {
  call([&] {
    if (own().video) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  });
}

void warpcursor(uint32_t id, int x, int y) {
  call([&] {
    if (!own().video) return;
    auto it = own().windows.find(id);
    if (it != own().windows.end()) {
      // The program's point is a pixel of the frame the window shows.
      int wx = x, wy = y;
      framepointinwindow(id, x, y, &wx, &wy);
      SDL_WarpMouseInWindow(it->second.window.get(), wx, wy);
    } else {
      SDL_WarpMouseGlobal(x, y);
    }
  });
}

void screensaver(bool allowed) {
  call([&] {
    if (!own().video) return;
    if (allowed)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  });
}

bool screensize(int *width, int *height) {
  bool ok = false;
  call([&] {
    SDL_DisplayMode mode;
    if (own().video && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      *width = mode.w;
      *height = mode.h;
      ok = true;
    }
  });
  return ok;
}

void lockstates(bool *caps, bool *num, bool *scroll) {
  call([&] {
    SDL_Keymod m = SDL_GetModState();
    *caps = (m & KMOD_CAPS) != 0;
    *num = (m & KMOD_NUM) != 0;
    *scroll = (m & KMOD_SCROLL) != 0;
  });
}

void setlockstates(bool caps, bool num, bool scroll) {
  call([&] {
    int m = SDL_GetModState() & ~(KMOD_CAPS | KMOD_NUM | KMOD_SCROLL);
    if (caps) m |= KMOD_CAPS;
    if (num) m |= KMOD_NUM;
    if (scroll) m |= KMOD_SCROLL;
    SDL_SetModState(static_cast<SDL_Keymod>(m));
  });
}

int messagebox(const char *text, const char *caption, bool okcancel) {
  int answer = -1;
  call([&] {
    if (!own().video) return;
    const SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, id_ok, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, id_cancel, "Cancel"},
    };
    SDL_MessageBoxData data{SDL_MESSAGEBOX_WARNING, nullptr, caption, text, okcancel ? 2 : 1, buttons, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) == 0) answer = pressed < 0 ? (okcancel ? id_cancel : id_ok) : pressed;
  });
  return answer;
}

}  // namespace plat::sdl

namespace plat {
namespace {

bool sdlstart() { return sdl::start() && sdl::hasvideo(); }

const char *sdlwhynot() {
  const char *why = sdl::novideoreason();
  return why[0] != 0 ? why : "SDL could not start";
}

bool sdlcreatewindow(const windowdesc &desc, uint32_t *id) {
  *id = sdl::createwindow(desc);
  return *id != 0;
}

void sdljoystickservice() { sdl::start(); }

}  // namespace

// For a person at a screen: every call goes to the SDL owner thread.
constinit const backendops sdlbackend = {
    .kind = backendkind::sdl,
    .name = "sdl",
    .start = sdlstart,
    .whynot = sdlwhynot,
    .createwindow = sdlcreatewindow,
    .destroywindow = sdl::destroywindow,
    .placewindow = sdl::placewindow,
    .minimisewindow = sdl::minimisewindow,
    .restorewindow = sdl::restorewindow,
    .raisewindow = sdl::raisewindow,
    .grabkeyboard = sdl::grabkeyboard,
    .showcursor = sdl::showcursor,
    .warpcursor = sdl::warpcursor,
    .screensaver = sdl::screensaver,
    .screensize = sdl::screensize,
    .lockstates = sdl::lockstates,
    .setlockstates = sdl::setlockstates,
    .messagebox = sdl::messagebox,
    .joystickservice = sdljoystickservice,
    .audioavailable = audiodev::sdlaudioavailable,
    .audioopen = audiodev::sdlaudioopen,
    .audioclose = audiodev::sdlaudioclose,
    .audiopause = audiodev::sdlaudiopause,
    .audiolock = audiodev::sdlaudiolock,
    .audioservice = nullptr,  // the device's own thread plays
    .present = dd::sdlpresent,
};

}  // namespace plat
