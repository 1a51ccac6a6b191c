// Joystick slots: the devices the back end (or a test) plugged in, their
// capabilities and their last raw state, read back centred with a dead zone.
#include "plat/joystick.h"

#include <array>
#include <cstring>
#include <mutex>

#include "backend.h"
#include "plat/faults.h"

namespace plat {
namespace {

struct slot {
  bool present = false;
  uint64_t key = 0;  // the device's identity; kept after unplugging
  bool used = false;
  joycaps caps{};
  joyraw state{};
};

struct joystate {
  std::mutex lock;
  std::array<slot, maxjoysticks> slots{};
};
joystate &joys() {
  static joystate *j = new joystate;  // lives as long as the process
  return *j;
}

// The back end's devices must be watched for them to appear in the slots.
void ensureservice() { backendtable().joystickservice(); }

// The position scaled from the axis's range onto 0..65535, then the dead zone.
uint32_t centred(uint32_t raw, uint32_t min, uint32_t max) {
  if (max <= min) return joycentre;
  if (raw < min) raw = min;
  if (raw > max) raw = max;
  uint64_t v = static_cast<uint64_t>(raw - min) * 65535u / (max - min);
  uint32_t p = static_cast<uint32_t>(v);
  uint32_t distance = p > joycentre ? p - joycentre : joycentre - p;
  return distance <= joydeadzone ? joycentre : p;
}

}  // namespace

int joystickslots() {
  if (faults().nojoysticks.load()) return 0;
  ensureservice();
  return maxjoysticks;
}

bool joystickcaps(int n, joycaps *caps) {
  if (n < 0 || n >= joystickslots()) return false;
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  if (!j.slots[n].present) return false;
  if (caps != nullptr) *caps = j.slots[n].caps;
  return true;
}

bool readjoystick(int n, uint32_t what, joyreading *reading) {
  if (n < 0 || n >= joystickslots()) return false;
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  const slot &s = j.slots[n];
  if (!s.present) return false;
  if (reading == nullptr) return true;
  const joycaps &c = s.caps;
  if (what & joy_buttons) reading->buttons = s.state.buttons;
  if (what & joy_x) reading->x = centred(s.state.axis[0], c.xmin, c.xmax);
  if (what & joy_y) reading->y = centred(s.state.axis[1], c.ymin, c.ymax);
  if (what & joy_z) reading->z = centred(s.state.axis[2], c.zmin, c.zmax);
  if (what & joy_r) reading->r = centred(s.state.axis[3], c.rmin, c.rmax);
  if (what & joy_u) reading->u = centred(s.state.axis[4], c.umin, c.umax);
  if (what & joy_v) reading->v = centred(s.state.axis[5], c.vmin, c.vmax);
  if (what & joy_pov) reading->pov = c.haspov ? s.state.pov : joypovcentred;
  return true;
}

int plugjoystick(uint64_t key, const joycaps &caps) {
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  int chosen = -1;
  for (int i = 0; i < maxjoysticks && chosen < 0; i++)
    if (!j.slots[i].present && j.slots[i].used && j.slots[i].key == key) chosen = i;
  for (int i = 0; i < maxjoysticks && chosen < 0; i++)
    if (!j.slots[i].present && !j.slots[i].used) chosen = i;
  for (int i = 0; i < maxjoysticks && chosen < 0; i++)
    if (!j.slots[i].present) chosen = i;
  if (chosen < 0) return -1;
  slot &s = j.slots[chosen];
  s.present = true;
  s.used = true;
  s.key = key;
  s.caps = caps;
  s.caps.product[sizeof s.caps.product - 1] = 0;
  s.caps.regkey[sizeof s.caps.regkey - 1] = 0;
  // At rest: every axis in the middle of its range, no button, the hat centred.
  const uint32_t mins[6] = {caps.xmin, caps.ymin, caps.zmin, caps.rmin, caps.umin, caps.vmin};
  const uint32_t maxs[6] = {caps.xmax, caps.ymax, caps.zmax, caps.rmax, caps.umax, caps.vmax};
  for (int a = 0; a < 6; a++) s.state.axis[a] = mins[a] + (maxs[a] - mins[a]) / 2;
  s.state.buttons = 0;
  s.state.pov = joypovcentred;
  return chosen;
}

void unplugjoystick(int n) {
  if (n < 0 || n >= maxjoysticks) return;
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  j.slots[n].present = false;
}

namespace detail {

// Every slot empty and never used, as at start (the reset between tests).
void resetjoysticks() {
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  for (slot &s : j.slots) s = slot{};
}

}  // namespace detail

void setjoystickstate(int n, const joyraw &state) {
  if (n < 0 || n >= maxjoysticks) return;
  auto &j = joys();
  std::lock_guard<std::mutex> g(j.lock);
  if (j.slots[n].present) j.slots[n].state = state;
}

}  // namespace plat
