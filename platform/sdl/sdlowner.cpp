// The SDL owner thread: it alone calls SDL.  Work from other threads arrives
// through a small queue and is waited for; SDL's events become the windows'
// messages and the joystick slots' state.
#include "sdlowner.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../audiointernal.h"
#include "../uiinternal.h"
#include "plat/joystick.h"

namespace plat::sdl {
namespace {

struct windowdeleter {
  void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
};
struct joystickdeleter {
  void operator()(SDL_Joystick *j) const { SDL_JoystickClose(j); }
};
using windowhandle = std::unique_ptr<SDL_Window, windowdeleter>;
using joystickhandle = std::unique_ptr<SDL_Joystick, joystickdeleter>;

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
  // Touched only on the owner thread.
  std::map<uint32_t, windowhandle> windows;
  std::vector<openjoystick> joysticks;
  uint32_t mousebuttons = 0;
};
owner &own() {
  static owner *o = new owner;  // lives as long as the process
  return *o;
}

bool onowner() { return std::this_thread::get_id() == own().thread.load(); }

void paintblack(SDL_Window *w) {
  SDL_Surface *s = SDL_GetWindowSurface(w);
  if (s == nullptr) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(w);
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

void windowevent(const SDL_WindowEvent &e) {
  window *w = detail::windowbybackendid(e.windowID);
  if (w == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: detail::windowclosebox(w); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: detail::userfocus(w); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (activewindow() == w) detail::userfocus(nullptr);
      break;
    case SDL_WINDOWEVENT_EXPOSED: {
      auto it = own().windows.find(e.windowID);
      if (it != own().windows.end()) paintblack(it->second.get());
      detail::windowexposed(w);
      break;
    }
    case SDL_WINDOWEVENT_MOVED: detail::windowmoved(w, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: detail::windowsized(w, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_MINIMIZED: detail::windowminimised(w, true); break;
    case SDL_WINDOWEVENT_RESTORED: detail::windowminimised(w, false); break;
    default: break;
  }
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
  detail::delivermouse(detail::windowbybackendid(e.windowID), id, e.x, e.y, mkbits(held));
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
    case SDL_MOUSEMOTION:
      own().mousebuttons = e.motion.state;
      detail::delivermouse(detail::windowbybackendid(e.motion.windowID), msg_mousemove, e.motion.x, e.motion.y,
                           mkbits(e.motion.state));
      break;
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
    g.unlock();
    drainevents();
    g.lock();
    if (o.jobs.empty() && !o.stop) o.changed.wait_for(g, std::chrono::milliseconds(4));
  }
  runjobs(g);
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
    own().windows[id] = windowhandle(w);
    paintblack(w);
  });
  return id;
}

namespace {
// Runs f with the SDL window of id on the owner thread.
template <typename F>
void withwindow(uint32_t id, F f) {
  call([&] {
    auto it = own().windows.find(id);
    if (it != own().windows.end()) f(it->second.get());
  });
}
}  // namespace

void destroywindow(uint32_t id) {
  call([&] { own().windows.erase(id); });
}

void placewindow(uint32_t id, int x, int y, int width, int height) {
  withwindow(id, [&](SDL_Window *w) {
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) return;  // the desktop's size and place
    SDL_SetWindowSize(w, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(w, x, y);
    paintblack(w);
  });
}

void showframe(const uint32_t *pixels, int width, int height, bool fullscreen) {
  call([&] {
    if (own().windows.empty()) return;
    SDL_Window *w = own().windows.rbegin()->second.get();  // the newest: the program's window
    SDL_Surface *target = SDL_GetWindowSurface(w);
    if (target == nullptr) return;
    SDL_Surface *source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(pixels), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return;
    if (fullscreen) {
      // Fit the frame into the screen, keeping its shape.
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      int tw = target->w, th = target->h;
      int64_t sw = width, sh = height;
      SDL_Rect to{0, 0, tw, th};
      if (static_cast<int64_t>(tw) * sh > static_cast<int64_t>(th) * sw) {
        to.w = static_cast<int>(th * sw / sh);
        to.x = (tw - to.w) / 2;
      } else {
        to.h = static_cast<int>(tw * sh / sw);
        to.y = (th - to.h) / 2;
      }
      SDL_BlitScaled(source, nullptr, target, &to);
    } else {
      // The frame is the desktop: the window shows what lies under its client area.
      int x = 0, y = 0;
      SDL_GetWindowPosition(w, &x, &y);
      SDL_Rect from{x, y, target->w, target->h};
      SDL_BlitSurface(source, &from, target, nullptr);
    }
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(w);
  });
}

bool readshown(std::vector<uint32_t> *pixels, int *width, int *height) {
  bool got = false;
  call([&] {
    if (own().windows.empty()) return;
    SDL_Surface *shown = SDL_GetWindowSurface(own().windows.rbegin()->second.get());
    if (shown == nullptr) return;
    SDL_Surface *copy = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB888, 0);
    if (copy == nullptr) return;
    pixels->assign(static_cast<size_t>(copy->w) * static_cast<size_t>(copy->h), 0);
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; y++)
      memcpy(pixels->data() + static_cast<size_t>(y) * copy->w, static_cast<uint8_t *>(copy->pixels) + y * copy->pitch,
             static_cast<size_t>(copy->w) * 4);
    SDL_UnlockSurface(copy);
    *width = copy->w;
    *height = copy->h;
    SDL_FreeSurface(copy);
    got = true;
  });
  return got;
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
    if (it != own().windows.end())
      SDL_WarpMouseInWindow(it->second.get(), x, y);
    else
      SDL_WarpMouseGlobal(x, y);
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
