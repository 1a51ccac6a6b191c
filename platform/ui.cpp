// User-interface stand-in: classes, windows, the queue of each thread, default
// processing, activation, key state and hook, cursor and system switches.  The
// back end (headless or SDL) only makes real windows and feeds input.
#include "plat/ui.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "backend.h"
#include "headless/headless.h"
#include "plat/kernel.h"
#include "plat/faults.h"
#include "uiinternal.h"

namespace plat {
namespace {

// System error numbers the stand-in reports through the last error.
constexpr uint32_t error_classexists = 1410;
constexpr uint32_t error_noclass = 1407;
constexpr uint32_t error_classhaswindows = 1412;
constexpr uint32_t error_windowfailed = 1400;
constexpr uint32_t error_outofmemory = 8;
constexpr uint32_t error_accessdenied = 5;

const backendops &be() { return backendtable(); }

// What registerclass keeps of a class. The name is copied, so the caller's string need not outlive
// the call, and createwindow copies the fields into the window, which therefore needs no pointer
// back into the vector.
struct classrecord {
  std::string name;
  windowproc proc;
  uint32_t style;
  int cursor;
};

// One message sent across threads, with room for the answer. Sender and receiver share it through
// a shared_ptr: a sender that gives up because the window went away may leave while the receiving
// thread is still filling in the result.
struct sentmessage {
  message m{};
  intptr_t result = 0;
  bool done = false;
};

// The mailbox of one thread. Sent messages are handled inside nextmessage and do not reach the
// thread's loop; posted ones are handed out to it. Both deques are guarded by the ui lock, which
// changed is also waited on with.
struct msgqueue {
  uint32_t tid = 0;
  std::deque<message> posted;
  std::deque<std::shared_ptr<sentmessage>> sent;
  std::condition_variable changed;
};

// All shared state of the user interface, under one lock that is not recursive. Code holding it
// must therefore not call a window procedure, the key hook or the back end: the first two may call
// back into these functions, and the back end's thread may itself be waiting for the lock. Hence
// the pattern used throughout: copy what is needed under the lock, release it, then make the call.
struct uistate {
  std::mutex lock;
  std::condition_variable replies;  // a sent message was handled or its window went
  std::vector<classrecord> classes;
  std::vector<window *> windows;    // live, oldest first
  std::vector<window *> graveyard;  // destroyed: kept so that handles stay distinct
  std::vector<msgqueue *> queues;
  uint32_t serial = 0;
  window *active = nullptr;
  bool givenaway = false;  // the user switched to another program
  keyhookproc hook = nullptr;
  std::array<bool, 256> keys{};
  bool capslock = false, numlock = false, scrolllock = false;
  bool locksseeded = false;
  int cursorcount = 0;
  int cursorshape = cursor_arrow;
  int cursorx = 0, cursory = 0;
  bool screensaver = true, poweroff = true;
  int screenwidth = 1024, screenheight = 768;
  int kbtype = 4, kbsubtype = 0;
  int screensaverstarts = 0, monitorpoweroffs = 0;
};
// Built on first use, and not destroyed at exit because other threads may still be inside a wait
// on its condition variables.
uistate &ui() {
  static uistate *s = new uistate;  // lives as long as the process
  return *s;
}

// Finds the thread's queue or makes it, so a message can be posted to a thread that has not asked
// for one yet. The caller holds the lock. Queues are not freed, which lets nextmessage keep its
// pointer while the lock is released.
msgqueue *queueof(uistate &s, uint32_t tid) {
  for (msgqueue *q : s.queues)
    if (q->tid == tid) return q;
  msgqueue *q = new msgqueue;
  q->tid = tid;
  s.queues.push_back(q);
  return q;
}

// Compares the pointer without reading through it, so any stale handle may be asked about. A
// destroyed window's memory stays allocated in the graveyard, so a new window cannot take its
// address and make an old handle look live.
bool livewindow(const uistate &s, const window *w) {
  return w != nullptr && std::find(s.windows.begin(), s.windows.end(), w) != s.windows.end();
}

// Frame widths by style: a sizing frame 4, a thin border 1, a window edge 2
// more, a caption 19 above.
void framemetrics(uint32_t style, uint32_t exstyle, int *side, int *top) {
  int border = 0;
  if (style & ws_thickframe)
    border = 4;
  else if (style & (ws_border | ws_caption))
    border = 1;
  if (exstyle & wsx_windowedge) border += 2;
  *side = border;
  *top = border + ((style & ws_caption) ? 19 : 0);
}

// Takes the frame's edges off to get the client area. With a sizing frame, a window edge and a
// caption, side is 4 + 2 = 6 and top is 6 + 19 = 25, so a frame of 0,0,640,480 leaves the client
// 6,25,634,474. A frame smaller than its edges gives an inverted rectangle, which the callers
// clamp to empty.
rect clientfromframe(rect frame, uint32_t style, uint32_t exstyle) {
  int side, top;
  framemetrics(style, exstyle, &side, &top);
  return rect{frame.left + side, frame.top + top, frame.right - side, frame.bottom - side};
}

bool isfullscreenstyle(uint32_t style) { return (style & ws_popup) != 0; }

// Queues a message for the thread that owns w. The caller holds the lock and has made sure w is
// live, since w->owner is read here. With front set, the message overtakes what is already
// waiting; translatemessage relies on that.
void postlocked(uistate &s, window *w, uint32_t id, uintptr_t wp, intptr_t lp, bool front = false) {
  msgqueue *q = queueof(s, w->owner);
  message m{w, id, wp, lp};
  if (front)
    q->posted.push_front(m);
  else
    q->posted.push_back(m);
  q->changed.notify_all();
}

// The lock keys start as SDL found them.  Asked without the ui lock held: the
// owner thread may be waiting for that lock while it delivers input.
void seedlocks() {
  auto &s = ui();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.locksseeded) return;
  }
  bool caps = false, num = false, scroll = false;
  be().lockstates(&caps, &num, &scroll);
  std::lock_guard<std::mutex> g(s.lock);
  // Checked again because another thread may have seeded the states, and a key may have toggled
  // them, while the lock was released for the back end's answer. Storing this answer then would
  // undo that toggle.
  if (s.locksseeded) return;
  s.locksseeded = true;
  s.capslock = caps;
  s.numlock = num;
  s.scrolllock = scroll;
}

// The SDL keyboard grab follows the hook: on while a hook is installed and the
// active window is a full-screen one.
void refreshgrab() {
  uint32_t id = 0;
  bool grab = false;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.active != nullptr) {
      id = s.active->backendid;
      grab = s.hook != nullptr && isfullscreenstyle(s.active->style);
    }
  }
  if (id != 0) be().grabkeyboard(id, grab);
}

// The cursor shows while the show count is not negative and the shape is not cursor_none. Call it
// after changing either, with the lock released.
void refreshcursor() {
  bool visible;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    visible = s.cursorcount >= 0 && s.cursorshape != cursor_none;
  }
  be().showcursor(visible);
}

// The back end has one switch for both settings, so its screen saver is allowed only while the
// screen saver and the power-off setting are both on.
void refreshscreensaver() {
  bool allowed;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    allowed = s.screensaver && s.poweroff;
  }
  be().screensaver(allowed);
}

// Runs the window's procedure with the lock released, so the procedure may use every function
// here. A window that is no longer live gets no call and 0 comes back, which covers messages still
// in flight when it was destroyed. msg_destroy is exempt from that test, but w must still point to
// a window that exists.
intptr_t callproc(window *w, uint32_t id, uintptr_t wp, intptr_t lp) {
  windowproc proc = nullptr;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (livewindow(s, w) || id == msg_destroy) proc = w->proc;
  }
  return proc != nullptr ? proc(w, id, wp, lp) : 0;
}

// The character a key gives on the usual US layout (0 none).
uint32_t keycharacter(uint32_t vk, bool shift, bool caps, bool ctrl, bool numlock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other for letters: with both on the result is lower case,
    // for example 65 + 32 = 97, 'a'. Digits and punctuation below look at Shift alone.
    bool upper = shift != caps;
    return upper ? vk : vk + 32;
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit: Shift+2 takes element 2, '@', and Shift+0 the leading ')'.
    static constexpr char shifted[] = ")!@#$%^&*(";
    return shift ? static_cast<uint8_t>(shifted[vk - '0']) : vk;
  }
  if (vk >= vk_numpad0 && vk <= vk_numpad0 + 9) return numlock ? '0' + (vk - vk_numpad0) : 0;
  struct punct {
    uint32_t vk;
    char plain, shifted;
  };
  static constexpr punct table[] = {
      {vk_space, ' ', ' '},     {vk_return, '\r', '\r'},  {vk_tab, '\t', '\t'},     {vk_back, '\b', '\b'},
      {vk_escape, 27, 27},      {vk_oem1, ';', ':'},      {vk_oemplus, '=', '+'},   {vk_oemcomma, ',', '<'},
      {vk_oemminus, '-', '_'},  {vk_oemperiod, '.', '>'}, {vk_oem2, '/', '?'},      {vk_oem3, '`', '~'},
      {vk_oem4, '[', '{'},      {vk_oem5, '\\', '|'},     {vk_oem6, ']', '}'},      {vk_oem7, '\'', '"'},
      {vk_oem102, '\\', '|'},   {vk_multiply, '*', '*'},  {vk_add, '+', '+'},       {vk_subtract, '-', '-'},
      {vk_divide, '/', '/'},    {vk_decimal, '.', '.'},
  };
  for (const punct &p : table)
    if (p.vk == vk) return static_cast<uint8_t>(shift ? p.shifted : p.plain);
  return 0;
}

// Whether a key is down, for callers that hold the lock. Shift, Ctrl and Alt count as held when
// either side or the generic code is, since input may arrive under any of the three codes. Codes
// of 256 and up read as not held, which keeps the array index in range.
bool heldlocked(const uistate &s, uint32_t vk) {
  switch (vk) {
    case vk_shift: return s.keys[vk_lshift] || s.keys[vk_rshift] || s.keys[vk_shift];
    case vk_control: return s.keys[vk_lcontrol] || s.keys[vk_rcontrol] || s.keys[vk_control];
    case vk_menu: return s.keys[vk_lmenu] || s.keys[vk_rmenu] || s.keys[vk_menu];
    default: return vk < 256 && s.keys[vk];
  }
}

}  // namespace

// ---- classes -------------------------------------------------------------------

bool registerclass(const windowclass &c) {
  // Registers a class under a name that must be unique without regard to case. An empty name or a
  // missing procedure is refused, so createwindow can rely on the record having a procedure to
  // copy.
  if (c.name == nullptr || c.name[0] == 0 || c.proc == nullptr) {
    setlasterror(error_noclass);
    return false;
  }
  if (faults().registerclass.load()) {
    setlasterror(error_outofmemory);
    return false;
  }
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  for (const auto &r : s.classes)
    if (strcasecmp(r.name.c_str(), c.name) == 0) {
      setlasterror(error_classexists);
      return false;
    }
  s.classes.push_back(classrecord{c.name, c.proc, c.style, c.cursor});
  return true;
}

bool unregisterclass(const char *name) {
  if (name == nullptr) return false;
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  // Only live windows block the removal; destroyed ones in the graveyard do not. The test comes
  // before the search, so a class in use reports that error and stays registered.
  for (const window *w : s.windows)
    if (strcasecmp(w->classname.c_str(), name) == 0) {
      setlasterror(error_classhaswindows);
      return false;
    }
  for (size_t i = 0; i < s.classes.size(); i++)
    if (strcasecmp(s.classes[i].name.c_str(), name) == 0) {
      s.classes.erase(s.classes.begin() + static_cast<long>(i));
      return true;
    }
  setlasterror(error_noclass);
  return false;
}

bool classregistered(const char *name) {
  if (name == nullptr) return false;
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  for (const auto &r : s.classes)
    if (strcasecmp(r.name.c_str(), name) == 0) return true;
  return false;
}

// ---- windows -------------------------------------------------------------------

rect adjustwindowrect(rect client, uint32_t style, uint32_t exstyle) {
  // The reverse of clientfromframe, with the same metrics: the client 6,25,634,474 from the
  // example there grows back to 0,0,640,480. getwindowrect uses it because a window stores just
  // its client area. Where the client was clamped to empty, the result is larger than the frame
  // asked for.
  int side, top;
  framemetrics(style, exstyle, &side, &top);
  return rect{client.left - side, client.top - top, client.right + side, client.bottom + side};
}

// Creates a window owned by the calling thread, whose queue will receive its messages. The
// position and size describe the outer frame. The steps run in three stages: fill in the record
// under the lock, make the real window without it, then list the window under the lock again.
// Until that last stage no lookup finds it, so a failure can simply delete the record instead of
// moving it to the graveyard.
window *createwindow(const char *classname, const char *title, uint32_t style, uint32_t exstyle, int x, int y,
                     int width, int height) {
  if (faults().createwindow.load()) {
    setlasterror(error_windowfailed);
    return nullptr;
  }
  window *w = new window;
  auto &s = ui();
  {
    std::lock_guard<std::mutex> g(s.lock);
    const classrecord *c = nullptr;
    for (const auto &r : s.classes)
      if (classname != nullptr && strcasecmp(r.name.c_str(), classname) == 0) c = &r;
    if (c == nullptr) {
      delete w;
      setlasterror(error_noclass);
      return nullptr;
    }
    w->serial = ++s.serial;
    w->owner = currentthreadid();
    w->classname = c->name;
    w->title = title != nullptr ? title : "";
    w->proc = c->proc;
    w->classcursor = c->cursor;
    w->style = style;
    w->exstyle = exstyle;
    w->client = clientfromframe(rect{x, y, x + width, y + height}, style, exstyle);
    // A size too small for the frame leaves an empty client area rather than a negative width or
    // height.
    if (w->client.right < w->client.left) w->client.right = w->client.left;
    if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  }
  // The title points into w's own string, which must stay unchanged until the back end's call
  // returns.
  windowdesc desc{w->title.c_str(),
                  w->client.left,
                  w->client.top,
                  w->client.right - w->client.left,
                  w->client.bottom - w->client.top,
                  isfullscreenstyle(style),
                  (style & ws_thickframe) != 0};
  if (!be().createwindow(desc, &w->backendid)) {
    delete w;
    setlasterror(error_windowfailed);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(s.lock);
  s.windows.push_back(w);
  // Makes sure the owner's queue exists from the start, even before that thread first asks for a
  // message.
  queueof(s, w->owner);
  postlocked(s, w, msg_paint, 0, 0);  // a new window starts invalid
  return w;
}

// Tells the window's procedure first, while the window still counts as live, and then takes it out
// of every list. Nothing is freed: the record goes to the graveyard, so other threads holding the
// handle can still have it tested.
bool destroywindow(window *w) {
  auto &s = ui();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w)) return false;
  }
  // Only the owner may destroy its window, as on the system.
  if (w->owner != currentthreadid()) {
    setlasterror(error_accessdenied);
    return false;
  }
  callproc(w, msg_destroy, 0, 0);
  uint32_t backendid;
  bool wasactive;
  {
    std::lock_guard<std::mutex> g(s.lock);
    // The procedure ran without the lock and may have destroyed the window itself; the second look
    // keeps it from being removed twice.
    if (!livewindow(s, w)) return false;
    w->alive = false;
    s.windows.erase(std::find(s.windows.begin(), s.windows.end(), w));
    s.graveyard.push_back(w);
    msgqueue *q = queueof(s, w->owner);
    // Posted messages for the window are dropped. A quit message carries no window and stays in
    // the queue. Sent ones remain too, but callproc answers them with 0.
    std::erase_if(q->posted, [w](const message &m) { return m.w == w; });
    wasactive = s.active == w;
    if (wasactive) s.active = nullptr;
    backendid = w->backendid;
    // Wakes the threads blocked in sendmessage; those waiting on this window see that it is no
    // longer live and return.
    s.replies.notify_all();
  }
  if (backendid != 0) be().destroywindow(backendid);
  return true;
}

bool iswindow(const window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return livewindow(s, w);
}

window *findwindow(const char *classname) {
  if (classname == nullptr) return nullptr;
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  // Searches from the newest window back, so among several of one class the one created last is
  // returned.
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it)
    if (strcasecmp((*it)->classname.c_str(), classname) == 0) return *it;
  return nullptr;
}

// Moves and sizes by the outer frame, but stores and reports the client area. The new area is
// stored before the back end is asked, so when that reports the same place or size back,
// windowmoved and windowsized find no change and post no second message.
bool setwindowpos(window *w, int x, int y, int width, int height) {
  auto &s = ui();
  rect c;
  uint32_t backendid;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w)) return false;
    c = clientfromframe(rect{x, y, x + width, y + height}, w->style, w->exstyle);
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    w->client = c;
    backendid = w->backendid;
    postlocked(s, w, msg_move, 0, pointlong(c.left, c.top));
    postlocked(s, w, msg_size, w->minimised ? size_minimised : size_restored,
               pointlong(c.right - c.left, c.bottom - c.top));
  }
  if (backendid != 0) be().placewindow(backendid, c.left, c.top, c.right - c.left, c.bottom - c.top);
  return true;
}

bool getwindowrect(const window *w, rect *frame) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w) || frame == nullptr) return false;
  *frame = adjustwindowrect(w->client, w->style, w->exstyle);
  return true;
}

bool getclientrect(const window *w, rect *client) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w) || client == nullptr) return false;
  *client = w->client;
  return true;
}

// Adds the client area's origin to the values in place. Either pointer may be null when just one
// coordinate is wanted.
bool clienttoscreen(const window *w, int *x, int *y) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return false;
  if (x != nullptr) *x += w->client.left;
  if (y != nullptr) *y += w->client.top;
  return true;
}

uint32_t windowstyle(const window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return livewindow(s, w) ? w->style : 0;
}

uint32_t windowexstyle(const window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return livewindow(s, w) ? w->exstyle : 0;
}

// Like the system's foreground lock: once the user has switched to another
// program, the program cannot take the foreground back by itself.
bool setforeground(window *w) {
  uint32_t backendid;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    // givenaway is set by userfocus when the user leaves the program. It is cleared when focus
    // comes back, by raisewindowbyclass, or by resetui.
    if (!livewindow(s, w) || s.givenaway) return false;
    backendid = w->backendid;
  }
  if (backendid != 0) be().raisewindow(backendid);
  detail::activate(w);
  return true;
}

bool setactivewindow(window *w) {
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w) || s.givenaway) return false;
  }
  detail::activate(w);
  return true;
}

window *activewindow() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.active;
}

// Asks the back end first and then records the state through windowminimised, which posts the size
// message and gives up the activation. Should the back end report the change as well, whichever
// comes second finds the state already set and does nothing.
bool minimisewindow(window *w) {
  uint32_t backendid;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w)) return false;
    backendid = w->backendid;
  }
  if (backendid != 0) be().minimisewindow(backendid);
  detail::windowminimised(w, true);
  return true;
}

bool restorewindow(window *w) {
  uint32_t backendid;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w)) return false;
    backendid = w->backendid;
  }
  if (backendid != 0) be().restorewindow(backendid);
  detail::windowminimised(w, false);
  return true;
}

bool isminimised(const window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return livewindow(s, w) && w->minimised;
}

bool validatewindow(window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return false;
  // Opens the way for the next paint: windowexposed posts nothing more while this flag is set.
  w->invalid = false;
  return true;
}

bool raisewindowbyclass(const char *classname) {
  window *w = findwindow(classname);
  if (w == nullptr) return false;
  {
    // The request comes from the program the user just started: it may.
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    // Must be cleared before setforeground below, which refuses while it is set.
    s.givenaway = false;
  }
  restorewindow(w);
  return setforeground(w);
}

// ---- queues ----------------------------------------------------------------------

bool postmessage(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return false;
  postlocked(s, w, id, wordvalue, longvalue);
  return true;
}

// Delivers a message and returns the procedure's answer. On the owner's own thread that is a
// direct call, because waiting there for its own queue would not end. From another thread the
// message is queued and the caller sleeps until the owner handles it, which happens when the owner
// calls getmessage or peekmessage. If the window is destroyed first, the answer is 0.
intptr_t sendmessage(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue) {
  auto &s = ui();
  std::unique_lock<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return 0;
  if (w->owner == currentthreadid()) {
    g.unlock();
    return callproc(w, id, wordvalue, longvalue);
  }
  auto sent = std::make_shared<sentmessage>();
  sent->m = message{w, id, wordvalue, longvalue};
  msgqueue *q = queueof(s, w->owner);
  q->sent.push_back(sent);
  q->changed.notify_all();
  s.replies.wait(g, [&] { return sent->done || !livewindow(s, w); });
  return sent->done ? sent->result : 0;
}

// Like sendmessage but without waiting on another thread: true means handled, on the owner's own
// thread, or queued. The activation messages use it so that the thread reporting a focus change is
// not held up by the window's thread.
bool sendnotify(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue) {
  auto &s = ui();
  std::unique_lock<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return false;
  if (w->owner == currentthreadid()) {
    g.unlock();
    callproc(w, id, wordvalue, longvalue);
    return true;
  }
  auto sent = std::make_shared<sentmessage>();
  sent->m = message{w, id, wordvalue, longvalue};
  msgqueue *q = queueof(s, w->owner);
  q->sent.push_back(sent);
  q->changed.notify_all();
  return true;
}

// Puts the quit message behind what the calling thread already has posted, so those messages are
// still handed out first. It ends that thread's loop alone, as getmessage returns false on it.
void postquit(int code) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  msgqueue *q = queueof(s, currentthreadid());
  q->posted.push_back(message{nullptr, msg_quit, static_cast<uintptr_t>(code), 0});
  q->changed.notify_all();
}

namespace {

// Takes the next message; messages sent from other threads are handled here.
bool nextmessage(message *m, bool wait) {
  auto &s = ui();
  std::unique_lock<std::mutex> g(s.lock);
  msgqueue *q = queueof(s, currentthreadid());
  for (;;) {
    if (!q->sent.empty()) {
      // The copied shared_ptr keeps the record alive while the lock is released, and popping it
      // first means a nested message loop in the procedure does not handle it twice.
      auto sent = q->sent.front();
      q->sent.pop_front();
      g.unlock();
      intptr_t r = callproc(sent->m.w, sent->m.id, sent->m.wordvalue, sent->m.longvalue);
      g.lock();
      sent->result = r;
      sent->done = true;
      s.replies.notify_all();
      // Back to the top, since more may have been sent meanwhile: all sent messages are dealt with
      // before a posted one is handed out.
      continue;
    }
    if (!q->posted.empty()) {
      *m = q->posted.front();
      q->posted.pop_front();
      return true;
    }
    // Reached with both deques empty, so even peekmessage has answered the waiting senders before
    // it returns false.
    if (!wait) return false;
    q->changed.wait(g);
  }
}

}  // namespace

bool getmessage(message *m) {
  message local;
  // The message is taken from the queue even when the caller does not want to see it.
  if (m == nullptr) m = &local;
  nextmessage(m, true);
  return m->id != msg_quit;
}

bool peekmessage(message *m) {
  message local;
  return nextmessage(m != nullptr ? m : &local, false);
}

// Turns a key press into the character message for it, using the key states as they are now rather
// than when the key was pressed. Returns false for key releases and for keys without a character.
bool translatemessage(const message *m) {
  if (m == nullptr || (m->id != msg_keydown && m->id != msg_syskeydown)) return false;
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, m->w)) return false;
  // Ctrl counts only without Alt, so Ctrl+Alt with a letter gives the letter and not a control
  // code.
  uint32_t c = keycharacter(static_cast<uint32_t>(m->wordvalue), heldlocked(s, vk_shift), s.capslock,
                            heldlocked(s, vk_control) && !heldlocked(s, vk_menu), s.numlock);
  if (c == 0) return false;
  // Goes to the front of the queue, so the character is the next posted message after its key
  // press, ahead of a release or further keys that already wait there.
  postlocked(s, m->w, m->id == msg_syskeydown ? msg_syschar : msg_char, c, m->longvalue, true);
  return true;
}

intptr_t dispatchmessage(const message *m) {
  if (m == nullptr || m->w == nullptr) return 0;
  return callproc(m->w, m->id, m->wordvalue, m->longvalue);
}

// Answers what a window's procedure does not handle itself. Closing takes several steps: sc_close
// sends msg_close, and msg_close destroys the window, so a procedure can step in at either point.
// The lock is taken just inside the cases that count something, because the other cases call
// functions that take it themselves.
intptr_t defaultwindowproc(window *w, uint32_t id, uintptr_t wordvalue, intptr_t longvalue) {
  auto &s = ui();
  switch (id) {
    case msg_close:
      destroywindow(w);
      return 0;
    case msg_syscommand:
      // The low four bits of a system command are not part of its number, so they are masked off
      // before comparing.
      switch (wordvalue & 0xFFF0) {
        case sc_close: sendmessage(w, msg_close, 0, 0); break;
        case sc_minimise: minimisewindow(w); break;
        case sc_restore: restorewindow(w); break;
        case sc_screensave: {
          std::lock_guard<std::mutex> g(s.lock);
          // A screen saver start is counted only while the setting allows it; monitor power below
          // follows the same rule.
          if (s.screensaver) s.screensaverstarts++;
          break;
        }
        case sc_monitorpower: {
          std::lock_guard<std::mutex> g(s.lock);
          if (s.poweroff) s.monitorpoweroffs++;
          break;
        }
        default: break;
      }
      return 0;
    case msg_syskeydown:
      // Alt+F4 asks to close, as the system's default does.
      if (wordvalue == vk_f4 && (static_cast<uint32_t>(longvalue) & (1u << 29)) != 0)
        postmessage(w, msg_syscommand, sc_close, 0);
      return 0;
    case msg_erasebkgnd:
      return 1;
    case msg_paint:
      validatewindow(w);
      return 0;
    case msg_powerbroadcast:
      return 1;
    default:
      return 0;
  }
}

// ---- keyboard --------------------------------------------------------------------

bool installkeyhook(keyhookproc proc) {
  if (proc == nullptr) return false;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    s.hook = proc;
  }
  // The grab depends on the hook as well as on the active window, so it is worked out anew here,
  // on removal and on each change of activation.
  refreshgrab();
  return true;
}

void removekeyhook() {
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    s.hook = nullptr;
  }
  refreshgrab();
}

bool keyhookinstalled() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.hook != nullptr;
}

bool keyheld(uint32_t vk) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return heldlocked(s, vk);
}

bool locktoggled(uint32_t vk) {
  // Fetches the real states before the first answer. It must come before the lock below, as it
  // takes the lock itself.
  seedlocks();
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  switch (vk) {
    case vk_capital: return s.capslock;
    case vk_numlock: return s.numlock;
    case vk_scroll: return s.scrolllock;
    default: return false;
  }
}

// Typed keys go to the window with the focus only (none: they toggle the lock
// state and reach no window).
void synthesisekey(uint32_t vk, uint32_t scan, bool extended, bool up) {
  detail::deliverkey(activewindow(), vk, scan, extended, up, false, false);
}

int keyboardtype(int which) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  // Any value of which other than 0 and 1 gets the fixed 12.
  return which == 0 ? s.kbtype : which == 1 ? s.kbsubtype : 12;
}

// ---- cursor, screen, switches ----------------------------------------------------

int showcursor(bool show) {
  int count;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    // Calls add up, so each hide needs its own show. From 0, one hide gives -1 and the cursor
    // goes; a second gives -2, and then it takes two shows to bring it back.
    s.cursorcount += show ? 1 : -1;
    count = s.cursorcount;
  }
  refreshcursor();
  return count;
}

int cursorcount() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.cursorcount;
}

void setcursorshape(int cursor) {
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    s.cursorshape = cursor;
  }
  refreshcursor();
}

// Takes a screen point and stores it at once, so getcursorpos agrees without waiting for a motion
// event. If the point lies in the active window, or the newest one when none is active, the back
// end gets it relative to that client area: with the client at 100,50 the point 120,80 becomes
// 20,30. Anywhere else it goes out as a screen point with window id 0.
void setcursorpos(int x, int y) {
  uint32_t backendid = 0;
  int cx = x, cy = y;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    s.cursorx = x;
    s.cursory = y;
    window *w = s.active != nullptr ? s.active : (s.windows.empty() ? nullptr : s.windows.back());
    // The right and bottom edges lie outside: a client from 100 to 740 takes x up to 739.
    if (w != nullptr && x >= w->client.left && x < w->client.right && y >= w->client.top && y < w->client.bottom) {
      backendid = w->backendid;
      cx = x - w->client.left;
      cy = y - w->client.top;
    }
  }
  be().warpcursor(backendid, cx, cy);
}

void getcursorpos(int *x, int *y) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (x != nullptr) *x = s.cursorx;
  if (y != nullptr) *y = s.cursory;
}

void screensize(int *width, int *height) {
  int w, h;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    // The stored size is the starting value, and stands if the back end does not write its own.
    w = s.screenwidth;
    h = s.screenheight;
  }
  be().screensize(&w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

namespace {

// Shared by both switches; the member pointer picks which one. Windows are told only when the
// value really changed and the caller asked for it, while the back end is brought up to date on
// every call.
void setswitch(bool uistate::*field, bool on, bool notify) {
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    bool changed = s.*field != on;
    s.*field = on;
    if (notify && changed)
      for (window *w : s.windows) postlocked(s, w, msg_settingchange, 0, 0);
  }
  refreshscreensaver();
}

}  // namespace

bool getscreensaver() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.screensaver;
}
void setscreensaver(bool on, bool notify) { setswitch(&uistate::screensaver, on, notify); }

bool getpoweroff() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.poweroff;
}
void setpoweroff(bool on, bool notify) { setswitch(&uistate::poweroff, on, notify); }

int messagebox(const char *text, const char *caption, uint32_t style) {
  text = text != nullptr ? text : "";
  caption = caption != nullptr ? caption : "";
  // The headless answer is the default. A positive answer from a box the back end really showed
  // replaces it; the SDL side gives -1 when it could not show one.
  int answer = headless::messagebox(text, caption, style);
  int shown = be().messagebox(text, caption, (style & 0xF) == mb_okcancel);
  if (shown > 0) answer = shown;
  return answer;
}

// ---- what the back ends feed ---------------------------------------------------

namespace detail {

// The window that input without a target goes to: the active one, or else the newest. Null when
// there are no windows.
window *inputtarget() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.active != nullptr) return s.active;
  return s.windows.empty() ? nullptr : s.windows.back();
}

window *windowbybackendid(uint32_t id) {
  // 0 marks a window without a back end window, so it must not match one here.
  if (id == 0) return nullptr;
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  for (window *w : s.windows)
    if (w->backendid == id) return w;
  return nullptr;
}

// Passes a key event through the hook and then into the key table; false means the hook swallowed
// it. In that case neither the held state nor a lock toggle changes, as if the key had not been
// touched. Both deliverkey and delivermessage come through here before posting.
bool filterkey(uint32_t vk, uint32_t scan, bool extended, bool up) {
  auto &s = ui();
  keyhookproc hook;
  bool alt;
  // The lock keys must be seeded before the first toggle below, which flips whatever state is
  // stored.
  seedlocks();
  {
    std::lock_guard<std::mutex> g(s.lock);
    hook = s.hook;
    // An Alt key going down counts as held already, since the table is updated only after the hook
    // has agreed.
    alt = heldlocked(s, vk_menu) || (!up && (vk == vk_menu || vk == vk_lmenu || vk == vk_rmenu));
  }
  if (hook != nullptr && hook(keyevent{vk, scan, extended, up, alt})) return false;
  std::lock_guard<std::mutex> g(s.lock);
  vk &= 0xFF;
  bool wasdown = s.keys[vk];
  s.keys[vk] = !up;
  // The generic Shift, Ctrl and Alt keys also keep their side (by scan code
  // or the extended bit) and stay held while either side is.
  uint32_t left = 0, right = 0;
  if (vk == vk_shift) left = vk_lshift, right = vk_rshift;
  if (vk == vk_control) left = vk_lcontrol, right = vk_rcontrol;
  if (vk == vk_menu) left = vk_lmenu, right = vk_rmenu;
  if (left != 0) {
    // Both Shift keys come without the extended bit, so the right one is told by its scan code,
    // 54. For Ctrl and Alt the extended bit marks the right side.
    bool isright = vk == vk_shift ? scan == 54 : extended;
    s.keys[isright ? right : left] = !up;
    // With both Shifts down, releasing the left one clears its own entry, but the right one keeps
    // the generic entry true.
    s.keys[vk] = s.keys[left] || s.keys[right];
  }
  // Toggles on the first press alone. Auto-repeat sends further presses without a release, and
  // those would flip the state back and forth.
  if (!up && !wasdown) {
    if (vk == vk_capital) s.capslock = !s.capslock;
    if (vk == vk_numlock) s.numlock = !s.numlock;
    if (vk == vk_scroll) s.scrolllock = !s.scrolllock;
  }
  return true;
}

// Takes one key event from the back end or synthesisekey: state and hook first, then the lock
// lights, then the message. The order matters, because whether Alt and Ctrl are held, read after
// filterkey, already includes this very key. Without a target the state still changes; anywindow
// decides whether some window is looked for to receive the message.
void deliverkey(window *target, uint32_t vk, uint32_t scan, bool extended, bool up, bool repeat, bool anywindow) {
  // Read before filterkey changes the table; afterwards a first press could not be told from a
  // repeat.
  bool wasdown = keyheld(vk);
  if (!filterkey(vk, scan, extended, up)) return;
  bool lockchange = !up && !wasdown && (vk == vk_capital || vk == vk_numlock || vk == vk_scroll);
  if (lockchange) {
    bool caps, num, scroll;
    {
      auto &s = ui();
      std::lock_guard<std::mutex> g(s.lock);
      caps = s.capslock;
      num = s.numlock;
      scroll = s.scrolllock;
    }
    // The new states are copied out under the lock and passed on after it, so the back end's idea
    // of the lock keys follows the toggle.
    be().setlockstates(caps, num, scroll);
  }
  if (target == nullptr && anywindow) target = inputtarget();
  if (target == nullptr) return;
  // When Alt itself is released the table no longer shows it as held, yet its release still
  // belongs to the system keys.
  bool alt = keyheld(vk_menu) || (up && vk == vk_menu);
  bool ctrl = keyheld(vk_control);
  // Alt alone makes a system key, Alt with Ctrl an ordinary one. F10 is a system key by itself.
  bool sys = (alt && !ctrl) || vk == vk_f10;
  uint32_t id = up ? (sys ? msg_syskeyup : msg_keyup) : (sys ? msg_syskeydown : msg_keydown);
  postmessage(target, id, vk, keylong(scan, extended, 1, alt && !up, up || repeat || wasdown, up));
}

// Takes a point relative to the client area and records it as a screen point: x 20 in a window
// whose client starts at 100 gives 120. The Shift and Ctrl bits are added from the key table, so
// the caller supplies just the mouse buttons.
void delivermouse(window *target, uint32_t id, int x, int y, uint32_t keys) {
  if (target == nullptr) target = inputtarget();
  if (target == nullptr) return;
  bool shapechanged = false;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, target)) return;
    s.cursorx = target->client.left + x;
    s.cursory = target->client.top + y;
    // Moving over the window shows its class cursor again.
    if (s.cursorshape != target->classcursor) {
      s.cursorshape = target->classcursor;
      shapechanged = true;
    }
    if (heldlocked(s, vk_shift)) keys |= mk_shift;
    if (heldlocked(s, vk_control)) keys |= mk_control;
  }
  if (shapechanged) refreshcursor();
  postmessage(target, id, keys, pointlong(x, y));
}

// Feeds in a message that is already packed, keeping the stored state in step with it. Key
// messages pass the hook and the key table as real keys do, and are dropped if the hook takes
// them; mouse messages move the stored cursor. Other messages are posted unchanged.
void delivermessage(window *target, uint32_t id, uintptr_t wordvalue, intptr_t longvalue) {
  if (target == nullptr) target = inputtarget();
  if (id == msg_keydown || id == msg_keyup || id == msg_syskeydown || id == msg_syskeyup) {
    // Unpacks the key message's long value: the scan code in bits 16 to 23, the extended flag in
    // bit 24.
    uint32_t lv = static_cast<uint32_t>(longvalue);
    if (!filterkey(static_cast<uint32_t>(wordvalue), (lv >> 16) & 0xFF, (lv >> 24) & 1,
                   id == msg_keyup || id == msg_syskeyup))
      return;
  }
  if (id >= msg_mousemove && id <= msg_mbuttondblclk && target != nullptr) {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (livewindow(s, target)) {
      // Each half is a signed 16-bit number, since a point may lie left of or above the client
      // area: 0xFFFB is -5, not 65531.
      s.cursorx = target->client.left + static_cast<int16_t>(longvalue & 0xFFFF);
      s.cursory = target->client.top + static_cast<int16_t>((longvalue >> 16) & 0xFFFF);
    }
  }
  if (target != nullptr) postmessage(target, id, wordvalue, longvalue);
}

// The activation messages are sent, not posted: the window's thread handles
// them before its next posted message, as the system does.
void activate(window *w) {
  struct note {
    window *w;
    uint32_t id;
    uintptr_t wp;
  };
  // The messages are gathered under the lock and sent after it, because sendnotify takes the lock
  // and may run the procedure directly. At most two are used: between two windows one msg_activate
  // each; entering or leaving the program, msg_activate and msg_activateapp for the one window.
  note notes[3];
  int count = 0;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (w != nullptr && !livewindow(s, w)) return;
    window *old = s.active;
    // Repeated reports of the same focus stop here, so a window does not see the same activation
    // twice.
    if (old == w) return;
    s.active = w;
    if (old != nullptr && livewindow(s, old)) {
      // The high word of the word value tells whether the window is minimised, the low word which
      // way the activation went.
      notes[count++] = note{old, msg_activate, wa_inactive | (old->minimised ? 0x10000u : 0u)};
      if (w == nullptr) notes[count++] = note{old, msg_activateapp, 0};
    }
    if (w != nullptr) {
      // The program-wide message goes out only when no window was active before, and ahead of the
      // window's own activation.
      if (old == nullptr) notes[count++] = note{w, msg_activateapp, 1};
      notes[count++] = note{w, msg_activate, wa_active | (w->minimised ? 0x10000u : 0u)};
    }
  }
  for (int i = 0; i < count; i++) sendnotify(notes[i].w, notes[i].id, notes[i].wp, 0);
  refreshgrab();
}

void userfocus(window *w) {
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    // Null means the focus went to another program. Set before activate, so that a procedure run
    // by the activation messages already finds the foreground locked or free.
    s.givenaway = w == nullptr;
  }
  activate(w);
}

void windowminimised(window *w, bool minimised) {
  bool deactivate = false;
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    if (!livewindow(s, w) || w->minimised == minimised) return;
    w->minimised = minimised;
    postlocked(s, w, msg_size, minimised ? size_minimised : size_restored,
               pointlong(w->client.right - w->client.left, w->client.bottom - w->client.top));
    // Decided under the lock but carried out after it, as activate takes the lock itself.
    // Minimising leaves no window active; restoring does not activate the window by itself.
    deactivate = minimised && s.active == w;
  }
  if (deactivate) activate(nullptr);
}

void windowmoved(window *w, int clientx, int clienty) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return;
  int width = w->client.right - w->client.left, height = w->client.bottom - w->client.top;
  // Without a change no message is posted, which also absorbs the echo of a move made by
  // setwindowpos.
  if (w->client.left == clientx && w->client.top == clienty) return;
  w->client = rect{clientx, clienty, clientx + width, clienty + height};
  postlocked(s, w, msg_move, 0, pointlong(clientx, clienty));
}

// The back end's report of a new client size. The top left corner stays; a report of the size
// already stored posts nothing.
void windowsized(window *w, int width, int height) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return;
  if (w->client.right - w->client.left == width && w->client.bottom - w->client.top == height) return;
  w->client.right = w->client.left + width;
  w->client.bottom = w->client.top + height;
  postlocked(s, w, msg_size, w->minimised ? size_minimised : size_restored, pointlong(width, height));
}

void windowexposed(window *w) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  if (!livewindow(s, w)) return;
  bool wasinvalid = w->invalid;
  w->invalid = true;
  // Exposures are merged until validatewindow is called: three in a row give one erase and one
  // paint. The erase is queued first, so the paint draws over it.
  if (!wasinvalid) {
    postlocked(s, w, msg_erasebkgnd, 0, 0);
    postlocked(s, w, msg_paint, 0, 0);
  }
}

// Takes the same way as Alt+F4, so the procedure sees the system command first and may refuse to
// close.
void windowclosebox(window *w) { postmessage(w, msg_syscommand, sc_close, 0); }

// Returns everything to its starting values. Window records move to the graveyard and queues are
// emptied rather than deleted, since other threads may still hold handles or sleep on a queue. The
// procedures are not called: no msg_destroy goes out.
void resetui() {
  std::vector<uint32_t> made;  // the back end's windows, closed after the lock
  {
    auto &s = ui();
    std::lock_guard<std::mutex> g(s.lock);
    for (window *w : s.windows) {
      w->alive = false;
      if (w->backendid != 0) made.push_back(w->backendid);
      s.graveyard.push_back(w);
    }
    s.windows.clear();
    s.classes.clear();
    for (msgqueue *q : s.queues) {
      q->posted.clear();
      q->sent.clear();
      q->changed.notify_all();
    }
    // Threads waiting in sendmessage find their window gone and return 0.
    s.replies.notify_all();
    s.active = nullptr;
    s.givenaway = false;
    s.hook = nullptr;
    s.keys.fill(false);
    s.capslock = s.numlock = s.scrolllock = false;
    // The next use of the lock keys asks the back end for their states again.
    s.locksseeded = false;
    s.cursorcount = 0;
    s.cursorshape = cursor_arrow;
    s.cursorx = s.cursory = 0;
    s.screensaver = s.poweroff = true;
    s.screenwidth = 1024;
    s.screenheight = 768;
    s.kbtype = 4;
    s.kbsubtype = 0;
    s.screensaverstarts = s.monitorpoweroffs = 0;
  }
  for (uint32_t id : made) be().destroywindow(id);
}

// Sets the size screensize starts from.
void setheadlessscreen(int width, int height) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  s.screenwidth = width;
  s.screenheight = height;
}

void setkeyboardtype(int type, int subtype) {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  s.kbtype = type;
  s.kbsubtype = subtype;
}

int screensaverstarts() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.screensaverstarts;
}

int monitorpoweroffs() {
  auto &s = ui();
  std::lock_guard<std::mutex> g(s.lock);
  return s.monitorpoweroffs;
}

}  // namespace detail
}  // namespace plat
