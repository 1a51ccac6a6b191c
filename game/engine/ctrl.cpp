// The input layer: keys, mouse and joysticks become controller words and
// in-game commands; its sampler fills the controller ring.
//
// The sampler runs on the secondary timer thread.  It holds the input lock
// for the whole of a sample, and the main thread takes the same lock when it
// changes the controller table, reads the menu rings, flushes or queues a
// command, so that the table and the queues are never seen half-written.
// What the sampler may not do on its own thread (open the pause menu or the
// replay viewer) it leaves as a request that the key task serves on the main
// thread.
#include "engine/ctrl.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "data/sysinfo.h"
#include "engine/actors.h"
#include "engine/ctrlusers.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/replay.h"
#include "engine/setupcmd.h"
#include "fixmath.h"
#include "frontend/frontend.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "keyboard.h"
#include "mouse.h"
#include "pending.h"
#include "present/scene.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

ctrltable ctrltab{};
ctrluserreadfn ctrluserread = userread;

// Rows of a user's control block.  Keyboard blocks hold a scan code per row,
// joystick blocks a button mask; -1 (or 0 for a mask) is none.
const std::array<bindingrow, bindingrows> bindingtable = {{
    {br_direction, 1, 0, 0, 0},        // 0 up
    {br_direction, 2, 0, 0, 0},        // 1 down
    {br_direction, 4, 0, 0, 0},        // 2 left
    {br_direction, 8, 0, 0, 0},        // 3 right
    {br_action, 0, 1u << 0, 0, 0},     // 4 action 0: pass, switch player; the first menu button
    {br_action, 0, 1u << 1, 0, 0},     // 5 action 1: shoot; the second menu button
    {br_action, 0, 1u << 2, 0, 0},     // 6 action 2: check, speed burst
    {br_action, 0, 1u << 3, 0, 0},     // 7 action 3: special move, block
    {br_action, 0, 1u << 8, 0, 0},     // 8 action 8: skate backward
    {br_action, 0, 1u << 5, 0, 0},     // 9 action 5: to the left defence
    {br_action, 0, 1u << 6, 0, 0},     // 10 action 6: to the right defence
    {br_action, 0, 1u << 7, 0, 0},     // 11 action 7: to the rearmost skater
    {br_camera, 0, 1u << 9, 0, 0},     // 12 keyboard: action 9; joystick: the camera button
    {br_action, 0, 1u << 4, 0, 0},     // 13 action 4: to the own goalie
    {br_command, cmd_goaliepull, 0, 0, 0},  // 14 goalie pull
    {br_command, 5, 0, 0, 1},          // 15 line 1 on
    {br_command, 6, 0, 0, 2},          // 16 line 2 on
    {br_command, 7, 0, 0, 3},          // 17 line 3 on
    {br_command, 8, 0, 0, 4},          // 18 line 4 on
    {br_deflection, 0, 0, 0, 0},       // 19 slow: a full deflection becomes part way
}};

// Screen directions run clockwise from up, as the joystick's do.
const std::array<keydirection, 16> keydirections = {{
    {0, 0},    // none
    {0, 2},    // up
    {128, 2},  // down
    {0, 0},    // up and down
    {192, 2},  // left
    {224, 2},  // up left
    {160, 2},  // down left
    {192, 2},  // up, down, left
    {64, 2},   // right
    {32, 2},   // up right
    {96, 2},   // down right
    {64, 2},   // up, down, right
    {0, 0},    // left and right
    {0, 2},    // up, left, right
    {128, 2},  // down, left, right
    {0, 0},    // all four
}};

namespace {

constexpr int32_t scanescape = 1, scanenter = 28, scanspace = 57;
constexpr int32_t keyescape = 27, keyspace = 32, keyenter = 13;
constexpr std::array<int32_t, 4> arrowscans = {72, 77, 80, 75};  // up, right, down, left
constexpr int32_t menurepeatdelay = 4;
constexpr int32_t menustick = 16385;  // stick offset that counts as a menu direction
constexpr uint8_t commandrepeatdelay = 4;

enum : uint8_t { latch_select = 1, latch_second = 2, latch_camera = 4 };
enum : uint8_t { dev_free = 0, dev_requested = 1, dev_taken = 2 };

std::atomic<critsect *> inputlock{nullptr};

// Enters the input lock when there is one.
struct inputguard {
  critsect *cs;
  inputguard() : cs(inputlock.load()) {
    if (cs != nullptr) entercritsect(cs);
  }
  ~inputguard() {
    if (cs != nullptr) leavecritsect(cs);
  }
  inputguard(const inputguard &) = delete;
  inputguard &operator=(const inputguard &) = delete;
};

std::array<ctrlkeyhandler, keyhandlercount> keyhandlers{};
std::array<uint8_t, keyhandlercount> keyenable{};
std::atomic<int32_t> handlerson{1};

std::array<int32_t, ctrlkeyringsize> keycodes{};
int32_t keyhead = 0, keytail = 0;

std::array<int32_t, menukeyringsize> menukeys{};
int32_t menuhead = 0, menutail = 0;

std::array<ctrlevent, ctrleventringsize> events{};
int32_t eventhead = 0, eventtail = 0;

struct commandqueue {
  std::array<uint16_t, commandqueuesize> entries;
  int32_t head;  // next entry written
  int32_t tail;  // next entry read
};
std::array<commandqueue, 2> queues{};

// The pressed-state bytes of the keyboard's menu keys and of the mouse.
struct pressedstate {
  uint8_t escape;
  uint8_t select;
  std::array<uint8_t, 4> directions;
  int32_t mousebuttons;
};
pressedstate pressed{};

std::atomic<ctrldeferredfn> deferred{nullptr};
std::atomic<int32_t> deferredtrigger{0};
// Requests of the sampler that the key task serves on the main thread.
std::atomic<int32_t> pausepending{0};
std::atomic<int32_t> replaypending{0};
uint32_t lastsampletick = 0;
int16_t keyboardside = 1;  // the menu side of the keyboard's player
std::array<joystickinfo, joystickinfocount> joylist{};

int32_t keyindex(int32_t code) {
  if (code < 0) return -1;
  int32_t i = code < 256 ? code : (code >> 8) + 128;
  return i < keyhandlercount ? i : -1;
}

void postmenukey(int32_t code) {
  int32_t next = (menuhead + 1) % menukeyringsize;
  if (next == menutail) return;  // full: the new code is dropped
  menukeys[size_t(menuhead)] = code;
  menuhead = next;
}

bool keyheld(int32_t scan) { return scan > 0 && scan < 128 && keydown(scan) != 0; }

void clearrings() {
  keyhead = keytail = 0;
  menuhead = menutail = 0;
  eventhead = eventtail = 0;
  pressed = pressedstate{};
}

void clearqueues() {
  for (commandqueue &q : queues) q = commandqueue{};
}

int32_t nextcode(int32_t side) {
  const commandqueue &q = queues[size_t(side)];
  if (q.tail == q.head) return -1;
  return q.entries[size_t(q.tail)] & 0xFF;
}

// The next entry of a side's queue, -1 when empty.
int32_t popcommand(int32_t side) {
  commandqueue &q = queues[size_t(side)];
  if (q.tail == q.head) return -1;
  int32_t e = q.entries[size_t(q.tail)];
  q.tail = (q.tail + 1) % commandqueuesize;
  return e;
}

uint8_t *ctrlarea() { return &gamedata[gd_ctrlsetup]; }

bool takespart(int32_t p) {
  const uint8_t *a = ctrlarea();
  uint8_t marker = a[cs_word];
  return marker != 0 && a[cs_users + p] != 0 && a[cs_markers + p] == marker;
}

void removeposition(int32_t p) {
  uint8_t *a = ctrlarea();
  a[cs_users + p] = 0;
  a[cs_devices + p] = 0;
  a[cs_markers + p] = 0;
}

// Whether the last touch of the puck was by the controller's own team.
bool owntouchlast(int32_t side) {
  int16_t last = std::atomic_ref<int16_t>(mstate.lasttoucher).load(std::memory_order_relaxed);
  if (last < 0) return false;
  return side == 0 ? last < 6 : last >= 6;
}

// Takes a side's next command into the tick: its code (0 when it leaves none),
// its argument block into args.
int32_t takecommand(int32_t side, std::array<uint8_t, 60> &args, bool &hasargs) {
  int32_t e = popcommand(side);
  if (e < 0) return 0;
  int32_t code = e & 0xFF;
  switch (code) {
    case cmd_pause:
      pausepending.fetch_add(1);
      return 0;
    case cmd_replayscreen:
      replaypending.store(1);
      return 0;
    case cmd_options:
      if (side == 0) {
        memcpy(&args[0], &gamedata[gd_workoptions], 8);
        memcpy(&args[8], ctrlarea(), cs_size);
      }
      hasargs = true;
      return code;
    case cmd_strategy:
      put32le(&args[0], gdget32(teamblock(0) + team_strategy));
      put32le(&args[4], gdget32(teamblock(1) + team_strategy));
      hasargs = true;
      return code;
    case cmd_linecards:
      memcpy(&args[0], &gamedata[size_t(side == 0 ? gd_workhomelines : gd_workawaylines)], linetablesize);
      hasargs = true;
      return code;
    default:
      return code;
  }
}

// The game-data block's switch that forbids the pause menu and the replay
// viewer.  Reading: the block's layout gives the byte no offset and nothing
// sets it, so no match forbids them.
int32_t nopause() { return 0; }

int32_t replaybufferhasdata() {
  return replayhasdata();
}

// The pause request (command 1), on the main thread.
void servepause() {
  if (replayscreenactive() != 0) {
    inputguard g;
    postmenukey(mk_homeback);
  } else if (replayplayback != 0) {
  } else if (pauseactive() != 0) {
    inputguard g;
    if (ctrltab.homemenu > 0)
      postmenukey(mk_homeback);
    else if (ctrltab.awaymenu > 0)
      postmenukey(mk_awayback);
  } else if (nopause() == 0) {
    gmaddhook(pausemenu, 0, 0, 0, 0);
  }
}

// The replay-screen request (command 2), on the main thread.
void servereplayscreen() {
  if (nopause() != 0 || ctrltab.homemenu != 0 || ctrltab.awaymenu != 0) return;
  if (replaybufferhasdata() == 0) return;
  ctrlflush();
  gmaddhook(replayscreen, 0, 0, 0, 0);
}

void endattract() {
  mstate.endword = 2;
  attractuserstop = 1;
}

// A joystick controller's menu input: stick directions with repeat, select
// on the first bound button, back on the second.
void joystickmenu(ctrlrecord &c, const joyrecord &r, int32_t menu) {
  int32_t ox = r.x - r.xcentre, oy = r.y - r.ycentre;
  int32_t dir = -1;
  int32_t ax = ox < 0 ? -ox : ox, ay = oy < 0 ? -oy : oy;
  if (ay > menustick && ay >= ax)
    dir = oy < 0 ? 0 : 2;
  else if (ax > menustick)
    dir = ox > 0 ? 1 : 3;
  bool home = menu == 1;
  bool select = (c.buttonlatch & latch_select) != 0;
  int32_t old = int32_t(c.menudirection) - 1;
  if (dir != old) {
    if (old >= 0 && home) postmenukey(mk_homereleased + old);
    if (dir >= 0) postmenukey(home ? (select ? mk_homeselectdir : mk_homeup) + dir : mk_awayup + dir);
    c.menudirection = uint8_t(dir + 1);
    c.menurepeat = menurepeatdelay;
  } else if (dir >= 0) {
    if (c.menurepeat > 0) c.menurepeat--;
    if (c.menurepeat == 0) {
      postmenukey(home ? (select ? mk_homeselectdir : mk_homeup) + dir : mk_awayup + dir);
      c.menurepeat = menurepeatdelay;
    }
  }
  auto buttondown = [&](int32_t row) {
    uint16_t m = uint16_t(c.bindings[size_t(row)]);
    return m != 0 && m != 0xFFFF && (r.buttons & m) != 0;
  };
  bool first = buttondown(4), second = buttondown(5);
  if (first != select) {
    postmenukey(home ? (first ? mk_homeselect : mk_homeselectup) : (first ? mk_awayselect : mk_awayselectup));
    c.buttonlatch = uint8_t(first ? c.buttonlatch | latch_select : c.buttonlatch & ~latch_select);
  }
  bool wassecond = (c.buttonlatch & latch_second) != 0;
  if (second && !wassecond) postmenukey(home ? mk_homeback : mk_awayback);
  c.buttonlatch = uint8_t(second ? c.buttonlatch | latch_second : c.buttonlatch & ~latch_second);
}

void recountmenus() {
  int16_t home = 0, away = 0;
  for (int32_t i = 0; i < ctrlmenuentries; i++) {
    if (i < maxctrls && i >= ctrltab.count) continue;
    if (ctrltab.menu[size_t(i)] == 1) home++;
    if (ctrltab.menu[size_t(i)] == 2) away++;
  }
  ctrltab.homemenu = home;
  ctrltab.awaymenu = away;
}

}  // namespace

// ---- the layer's life --------------------------------------------------------------

void ctrlinit() {
  if (inputlock.load() == nullptr) inputlock.store(createcritsect());
  ringinstall();
  {
    inputguard g;
    keyhandlers.fill(nullptr);
    keyenable.fill(1);
    handlerson.store(1);
    ctrltab = ctrltable{};
    clearrings();
    clearqueues();
    pausepending.store(0);
    replaypending.store(0);
    lastsampletick = 0;
  }
  ringsetsampler(ctrlpolltask);
  ctrlsetupusers();
  recounthumans();
  initlocktables();
  addsystemtask(ctrlkeytask, ctrlkeytaskperiod, 0);
}

void ctrlexit() {
  {
    inputguard g;
    keyhandlers.fill(nullptr);
  }
  ringinstall();
  {
    inputguard g;
    ctrltab = ctrltable{};
    clearrings();
    clearqueues();
  }
  removesystemtask(ctrlkeytask);
  critsect *cs = inputlock.exchange(nullptr);
  if (cs != nullptr) deletecritsect(cs);
}

void ctrlresolvedevices() {
  // The list is asked for only when a position takes part: the listing runs
  // the system tasks, which a match without human players need not do here.
  bool any = false;
  for (int32_t p = 0; p < 12; p++) any = any || takespart(p);
  if (!any) return;
  enumjoysticks(joylist);
  std::array<uint8_t, 6> state{};
  state[0] = dev_free;
  for (int32_t d = 1; d <= 5; d++) state[size_t(d)] = joylist[size_t(d - 1)].index() >= 0 ? dev_free : dev_taken;
  uint8_t *a = ctrlarea();
  std::array<bool, 2> seen{};
  for (int32_t p = 0; p < 12; p++) {
    if (!takespart(p)) continue;
    if (gamekind() == gk_shootout) {
      if (seen[size_t(p / 6)]) {
        removeposition(p);
        continue;
      }
      seen[size_t(p / 6)] = true;
    }
    if (a[cs_devices + p] > 5) a[cs_devices + p] = 0;
    uint8_t &s = state[a[cs_devices + p]];
    if (s == dev_free) s = dev_requested;
  }
  for (int32_t p = 0; p < 12; p++) {
    if (!takespart(p)) continue;
    uint8_t d = a[cs_devices + p];
    if (state[d] != dev_taken) {
      state[d] = dev_taken;
    } else if (state[0] == dev_free) {
      a[cs_devices + p] = 0;
      state[0] = dev_taken;
    } else {
      removeposition(p);
    }
  }
}

void ctrlsetupusers() {
  ctrlresolvedevices();
  inputguard g;
  uint8_t *a = ctrlarea();
  ctrltab = ctrltable{};
  keyboardside = 1;
  for (int32_t d = 0; d < 6; d++) gdput8(gd_devices + d, uint8_t(d + 1));
  for (int32_t s = 0; s < 2; s++) {
    for (int32_t m = 0; m < 6; m++) {
      int32_t p = 6 * s + m;
      if (!takespart(p)) continue;
      int32_t d = a[cs_devices + p];
      int32_t c = ctrltab.count;
      ctrlrecord &ctl = ctrltab.ctrls[size_t(c)];
      ctl.device = int16_t(d);
      uint8_t *r = &gamedata[size_t(gd_userrecords + gd_userrecordsize * p)];
      bool failed = false;
      if (ctrluserread(a[cs_users + p], r) == nullptr) {
        if (ctrluserread(d + 1, r) != nullptr)
          a[cs_users + p] = uint8_t(d + 1);
        else {
          a[cs_users + p] = 0;
          failed = true;
        }
      }
      // The name in capitals, for the markers.
      memcpy(r + user_uppername, r + user_name, 16);
      r[user_uppername + 16] = 0;
      upcasetext(reinterpret_cast<char *>(r + user_uppername));
      if (d == 0) {
        ctrltab.keyboardpositions++;
        if (ctrltab.keyboardpositions == 1) {
          ctrltab.menuside = int16_t(s + 1);
          keyboardside = int16_t(s + 1);
        } else {
          failed = true;
        }
      } else {
        ctrltab.joysticks++;
        if (joylist[size_t(d - 1)].index() == -1) failed = true;
      }
      if (failed) {
        memset(r, 0, gd_userrecordsize);
        continue;
      }
      gdput8(gd_devices + d, a[cs_users + p]);
      const uint8_t *block = r + (d == 0 ? user_keyboard : user_joystick);
      for (int32_t row = 0; row < bindingrows; row++) ctl.bindings[size_t(row)] = int16_t(get16le(block + 2 * row));
      ctl.slot = int16_t(m);
      ctl.side = int16_t(s);
      ctrltab.count++;
      if (s == 0)
        ctrltab.homehumans++;
      else
        ctrltab.awayhumans++;
      if (ctrltab.count == maxctrls) break;
    }
    if (ctrltab.count == maxctrls) break;
  }
  for (ctrlrecord &c : ctrltab.ctrls) {
    c.buttonlatch = 0;
    c.menurepeat = 0;
    c.menudirection = 0;
  }
  deferredtrigger.store(0);
}

// ---- the sampler ---------------------------------------------------------------

uint32_t rinkdirection(uint32_t screen, float yaw) {
  constexpr double turn = 6.283185307179586;
  int64_t y = 0;
  if (std::isfinite(yaw) && std::fabs(yaw) < 1.0e6f) y = std::llround(double(yaw) * 256.0 / turn);
  return uint32_t((int64_t(screen) - y) & 255);
}

uint32_t ctrlkeyboardword(ctrlrecord &c) {
  uint32_t dirs = 0, actions = 0;
  bool slow = false;
  for (int32_t row = 0; row < bindingrows; row++) {
    const bindingrow &b = bindingtable[size_t(row)];
    bool down = keyheld(c.bindings[size_t(row)]);
    switch (b.kind) {
      case br_direction:
        if (down) dirs |= b.value;
        break;
      case br_action:
      case br_camera:
        if (down) actions |= b.actions;
        break;
      case br_deflection:
        slow = down;
        break;
      case br_command: {
        uint8_t &n = c.commandrepeat[b.commandkey];
        if (!down) {
          n = 0;
        } else if (n == 0) {
          ctrlqueuecommand(c.side, b.argument, b.value);
          n = commandrepeatdelay;
        } else {
          n--;
        }
        break;
      }
      default:
        break;
    }
  }
  const keydirection &k = keydirections[dirs & 15];
  uint32_t deflection = k.deflection;
  if (slow && deflection == 2) deflection = 1;
  return uint32_t(k.direction) << 8 | deflection << 16 | (actions & 0x3FFu) << 18 | cw_mapped;
}

uint32_t ctrljoystickword(ctrlrecord &c, int32_t menu) {
  uint32_t w = cw_mapped;
  int32_t j = c.device - 1;
  if (joyrecords == nullptr || j < 0 || j >= joyrecordcount) return w;
  const joyrecord &r = joyrecords[j];
  int32_t dx = (r.x - r.xcentre) / 2, dy = (r.y - r.ycentre) / 2;
  int64_t d = int64_t(dx) * dx + int64_t(dy) * dy;
  if (d >= r.deadsquare) {
    uint32_t deflection = d >= r.fullsquare ? 2 : 1;
    uint32_t direction = uint32_t(((intatan2(dy, dx) + 256) / 4) & 255);
    w |= direction << 8 | deflection << 16;
  }
  uint32_t actions = 0;
  bool camera = false;
  for (int32_t row = 0; row < bindingrows; row++) {
    const bindingrow &b = bindingtable[size_t(row)];
    uint16_t m = uint16_t(c.bindings[size_t(row)]);
    if (m == 0 || m == 0xFFFF || (r.buttons & m) == 0) continue;
    if (b.kind == br_action) actions |= b.actions;
    if (b.kind == br_camera) camera = true;
  }
  w |= (actions & 0x3FFu) << 18;
  if (camera && (c.buttonlatch & latch_camera) == 0) deferredtrigger.store(1);
  c.buttonlatch = uint8_t(camera ? c.buttonlatch | latch_camera : c.buttonlatch & ~latch_camera);
  if (menu != 0) joystickmenu(c, r, menu);
  return w;
}

void ctrlpolltask(tickcommand *slot) {
  if (slot == nullptr) return;
  critsect *cs = inputlock.load();
  if (cs == nullptr) {
    // The layer is not started: an empty tick command.
    slot->clear();
    slot->setelapsed(int16_t(ringperiod()));
    return;
  }
  entercritsect(cs);
  slot->clear();
  if (ctrltab.joysticks > 0) polljoysticks();

  // Controller words.
  uint16_t mask = 0;
  float yaw = camerayaw.load();
  uint32_t locks = gdget32(gd_ctrlsetup + cs_word);
  for (int32_t i = 0; i < ctrltab.count; i++) {
    ctrlrecord &c = ctrltab.ctrls[size_t(i)];
    int32_t k = c.side * 6 + c.slot;
    if (k < 0 || k >= tickcontrollers) continue;
    int32_t menu = ctrltab.menu[size_t(i)];
    uint32_t w = c.device == 0 ? ctrlkeyboardword(c) : ctrljoystickword(c, menu);
    if (menu == 0) {
      mask = uint16_t(mask | 1u << k);
      w = (w & ~cw_rinkdirection) | rinkdirection((w & cw_screendirection) >> 8, yaw);
      if (locks & (1u << (8 + k))) w |= cw_positionlock;
      bool shooting = (w & (1u << 19)) != 0 || (c.prevactions & 2) != 0;
      if (shooting && owntouchlast(c.side) && (w & cw_deflection) != 0) {
        int32_t net = c.side;
        if (mstate.playflags[0] & pf_endsswitched) net ^= 1;
        if (cameranetz[size_t(net)].load() < 0.0f) {
          uint32_t screen = (256 - ((w & cw_screendirection) >> 8)) & 255;
          w = (w & ~cw_screendirection) | screen << 8;
        }
      }
      slot->setword(k, w);
    }
    c.prevactions = int16_t((w & cw_actions) >> 18);
  }

  // Escape asks for the pause menu.
  if (keyheld(scanescape)) {
    if (pressed.escape == 0) {
      if (gamekind() != gk_attract) ctrlqueuecommand(0, 7, cmd_pause);
      pressed.escape = 1;
    }
  } else {
    pressed.escape = 0;
  }

  // The mouse, for the home menu.
  if (ctrltab.homemenu > 0 && (replayrecording == 0 || pauseactive() != 0)) {
    int32_t buttons = 0, x = 0, y = 0;
    getmouse(&buttons, &x, &y);
    for (int32_t button = 1; button <= 2; button++) {
      int32_t bit = button == 1 ? 1 : 2;
      if (button == 2 && (buttons & 1) != 0) continue;
      bool down = (buttons & bit) != 0, was = (pressed.mousebuttons & bit) != 0;
      if (down == was) continue;
      ctrlpostevent(down ? ev_mousedown : ev_mouseup, button, x, y);
      pressed.mousebuttons ^= bit;
    }
  }

  // The keyboard's menu keys.
  bool select = keyheld(scanenter) || (handlerson.load() != 0 && keyheld(scanspace));
  bool homekeys = ctrltab.menuside == 1 && ctrltab.homemenu > 0;
  bool awaykeys = ctrltab.menuside == 2 && ctrltab.awaymenu > 0;
  if (homekeys || awaykeys) {
    if (select != (pressed.select != 0)) {
      postmenukey(homekeys ? (select ? mk_homeselect : mk_homeselectup) : (select ? mk_awayselect : mk_awayselectup));
      pressed.select = select ? 1 : 0;
    }
    for (int32_t d = 0; d < 4; d++) {
      bool down = keyheld(arrowscans[size_t(d)]);
      bool was = pressed.directions[size_t(d)] != 0;
      if (down && !was)
        postmenukey(homekeys ? (select ? mk_homeselectdir : mk_homeup) + d : mk_awayup + d);
      else if (!down && was && homekeys)
        postmenukey(mk_homereleased + d);
      pressed.directions[size_t(d)] = down ? 1 : 0;
    }
  }

  // In-game commands.
  std::array<uint8_t, 60> args{};
  bool hasargs = false;
  int32_t homecode = 0, awaycode = 0;
  if (nextcode(1) != cmd_linecards) homecode = takecommand(0, args, hasargs);
  if (homecode != cmd_options && homecode != cmd_linecards) awaycode = takecommand(1, args, hasargs);
  if (hasargs) {
    mask = 0;
    memcpy(slot->args(), args.data(), args.size());
  }
  slot->setmask(mask);
  uint8_t flags = 0;
  if (homecode != 0) {
    flags |= tc_homecommand;
    slot->sethomecode(uint8_t(homecode));
  }
  if (awaycode != 0) {
    flags |= tc_awaycommand;
    slot->setawaycode(uint8_t(awaycode));
  }
  slot->setcommandflags(flags);

  // Elapsed timer ticks.
  uint32_t now = uint32_t(timerticks.load());
  uint32_t since = now - lastsampletick;
  slot->setelapsed(int16_t(since >= 1 && since <= 49 ? int32_t(since) : ringperiod()));
  lastsampletick = now;
  leavecritsect(cs);
}

// ---- the key task --------------------------------------------------------------

int32_t ctrlkeytask(int32_t, int32_t) {
  for (int32_t n = pausepending.exchange(0); n > 0; n--) servepause();
  if (replaypending.exchange(0) != 0) servereplayscreen();

  bool attract = gamekind() == gk_attract;
  int32_t mouse = 0;
  if (attract) getmouse(&mouse, nullptr, nullptr);
  for (int32_t n = 0; n < 4; n++) {
    int32_t key = pollkey();
    if (key == 0) break;
    if (attract) {
      if (key == keyescape || key == keyspace || key == keyenter || mouse != 0) endattract();
      return 0;
    }
    int32_t next = (keyhead + 1) % ctrlkeyringsize;
    if (next != keytail) {
      keycodes[size_t(keyhead)] = key;
      keyhead = next;
    }
    int32_t i = keyindex(key);
    if (i >= 0 && handlerson.load() != 0 && keyhandlers[size_t(i)] != nullptr) keyhandlers[size_t(i)](key);
  }
  if (attract && mouse != 0) {
    endattract();
    return 0;
  }
  if (deferredtrigger.exchange(0) != 0) {
    ctrldeferredfn fn = deferred.load();
    if (fn != nullptr) fn();
  }
  return 0;
}

// ---- in-game commands ----------------------------------------------------------

void ctrlqueuecommand(int32_t side, int32_t argument, int32_t code) {
  inputguard g;
  commandqueue &q = queues[side == 0 ? 0 : 1];
  int32_t next = (q.head + 1) % commandqueuesize;
  if (next == q.tail) return;  // full: the new entry is dropped
  q.entries[size_t(q.head)] = uint16_t((argument & 0xFF) << 8 | (code & 0xFF));
  q.head = next;
}

void ctrlqueuereplay() { ctrlqueuecommand(0, 0, cmd_replayscreen); }

int32_t ctrlpausewaiting() { return pausepending.load(); }

// ---- menus ---------------------------------------------------------------------

int32_t ctrlgetkey(int32_t *destination) {
  inputguard g;
  if (menutail == menuhead) return 0;
  int32_t code = menukeys[size_t(menutail)];
  menutail = (menutail + 1) % menukeyringsize;
  if (destination != nullptr) *destination = code;
  return 1;
}

int32_t ctrlpostevent(int32_t code, int32_t button, int32_t x, int32_t y) {
  inputguard g;
  int32_t next = (eventhead + 1) % ctrleventringsize;
  if (next == eventtail) return 0;
  events[size_t(eventhead)] = ctrlevent{code, button, x, y};
  eventhead = next;
  return 1;
}

int32_t ctrlgetevent(ctrlevent *destination) {
  inputguard g;
  if (eventtail == eventhead) return 0;
  if (destination != nullptr) *destination = events[size_t(eventtail)];
  eventtail = (eventtail + 1) % ctrleventringsize;
  return 1;
}

void ctrlflush() {
  inputguard g;
  menuhead = menutail = 0;
  eventhead = eventtail = 0;
  // A key or button held across the flush makes no second press: the
  // pressed-state bytes take what is held now.
  pressed.escape = keyheld(scanescape) ? 1 : 0;
  bool select = keyheld(scanenter) || (handlerson.load() != 0 && keyheld(scanspace));
  pressed.select = select ? 1 : 0;
  for (int32_t d = 0; d < 4; d++) pressed.directions[size_t(d)] = keyheld(arrowscans[size_t(d)]) ? 1 : 0;
  int32_t buttons = 0;
  getmouse(&buttons, nullptr, nullptr);
  pressed.mousebuttons = buttons & 3;
}

void ctrlassignside(int32_t selector, int32_t menu) {
  {
    inputguard g;
    int16_t value = int16_t(menu);
    for (int32_t i = 0; i < ctrltab.count; i++)
      if (selector > 1 || ctrltab.ctrls[size_t(i)].side == selector) ctrltab.menu[size_t(i)] = value;
    ctrltab.menu[ctrlmenukeyboard] = value;
    ctrltab.menu[ctrlmenumouse] = value;
    recountmenus();
    if (menu == 1 || menu == 2) {
      ctrltab.menuside = value;
    } else {
      // Back to play: the keyboard drives a menu that still has controllers,
      // else its own player's side again.
      int16_t home = 0, away = 0;
      for (int32_t i = 0; i < ctrltab.count; i++) {
        if (ctrltab.menu[size_t(i)] == 1) home++;
        if (ctrltab.menu[size_t(i)] == 2) away++;
      }
      ctrltab.menuside = home > 0 ? 1 : away > 0 ? 2 : keyboardside;
    }
  }
  ctrlflush();
}

void ctrlgetsidecounts(int32_t *home, int32_t *away) {
  if (home != nullptr) *home = ctrltab.homehumans;
  if (away != nullptr) *away = ctrltab.awayhumans;
}

// ---- keys ------------------------------------------------------------------------

ctrlkeyhandler bindkey(int32_t key, ctrlkeyhandler handler, int32_t enable) {
  int32_t i = keyindex(key);
  if (i < 0 || keyenable[size_t(i)] == 0) return handler;
  ctrlkeyhandler previous = keyhandlers[size_t(i)];
  keyhandlers[size_t(i)] = handler;
  keyenable[size_t(i)] = uint8_t(enable);
  return previous;
}

ctrlkeyhandler bindkeyhandler(int32_t key, ctrlkeyhandler handler) { return bindkey(key, handler, 1); }

int32_t ctrlnextkey() {
  if (keytail == keyhead) return 0;
  int32_t key = keycodes[size_t(keytail)];
  keytail = (keytail + 1) % ctrlkeyringsize;
  return key;
}

void ctrlsethandlers(int32_t on) { handlerson.store(on != 0 ? 1 : 0); }

void ctrlsetdeferred(ctrldeferredfn callback) { deferred.store(callback); }

void ctrltriggerdeferred() { deferredtrigger.store(1); }

int32_t ctrlkeybinding(int32_t side, int32_t scan) {
  if (scan <= 0) return 0;
  for (int32_t i = 0; i < ctrltab.count; i++) {
    const ctrlrecord &c = ctrltab.ctrls[size_t(i)];
    if (c.device != 0 || c.side != side) continue;
    int32_t bits = 0;
    for (int32_t row = 0; row < bindingrows; row++)
      if (c.bindings[size_t(row)] == scan) bits |= bindingtable[size_t(row)].actions;
    return bits;
  }
  return 0;
}
