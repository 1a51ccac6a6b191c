// Joysticks through the platform's joystick service; a device's name comes
// from the joystick settings in the registry when it has an OEM name there.
#include "joystick.h"

#include <cstdio>
#include <cstring>

#include "plat/joystick.h"
#include "plat/registry.h"

int32_t joystickcount = 0;
uint8_t joystickcounted = 0;

namespace {

constexpr const char *settingsroot = "System\\CurrentControlSet\\Control\\MediaResources\\Joystick";
constexpr const char *settingskey = "CurrentJoystickSettings";
constexpr const char *oemroot = "System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\Joystick\\OEM";

// A string value into buffer (size bytes), always terminated; false when there
// is none.
bool readstring(const char *keypath, const char *value, char *buffer, uint32_t size) {
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, keypath);
  if (k == nullptr) return false;
  uint32_t type = 0, got = size;
  bool ok = plat::readregvalue(k, value, &type, buffer, &got) && type == plat::reg_string && got > 0;
  plat::closeregkey(k);
  // A text that does not fit is not taken; one that does ends at its own zero.
  buffer[ok ? (got < size ? got : size) - 1 : 0] = 0;
  return ok;
}

// The name of a device: its OEM name from the registry, else the product name.
void joystickname(int32_t device, const plat::joycaps &caps, char *name) {
  name[0] = 0;
  char path[512], value[64], oemkey[joynamesize];
  snprintf(path, sizeof path, "%s\\%s\\%s", settingsroot, caps.regkey, settingskey);
  snprintf(value, sizeof value, "Joystick%d%s", device + 1, "OEMName");
  oemkey[0] = 0;
  readstring(path, value, oemkey, sizeof oemkey);
  // The OEM key's name must name one key below the OEM root.
  if (oemkey[0] != 0 && strchr(oemkey, '\\') == nullptr) {
    snprintf(path, sizeof path, "%s\\%s", oemroot, oemkey);
    readstring(path, "OEMName", name, joynamesize);
  }
  if (name[0] == 0) snprintf(name, joynamesize, "%s", caps.product);
}

}  // namespace

int32_t countjoysticks() {
  joystickcount = plat::joystickslots();
  for (int32_t i = 0; i < joystickcount; i++) {
    plat::joycaps caps;
    plat::joystickcaps(i, &caps);  // asked once; the answers are not used
  }
  joystickcounted = 1;
  return joystickcount;
}

int32_t getjoystickinfo(int32_t device, char *name, int32_t *buttons, int32_t *axes) {
  if (!joystickcounted) countjoysticks();
  if (device < 0 || device >= joystickcount) return 0;
  plat::joycaps caps;
  if (!plat::joystickcaps(device, &caps)) return 0;
  if (!readjoystick(device, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return 0;
  if (name != nullptr) joystickname(device, caps, name);
  if (buttons != nullptr) *buttons = static_cast<int32_t>(caps.buttons);
  if (axes != nullptr) {
    int32_t f = 0;
    if (caps.xmin != caps.xmax) f |= joyaxis_x;
    if (caps.ymin != caps.ymax) f |= joyaxis_y;
    if (caps.hasz) f |= joyaxis_z;
    if (caps.hasr) f |= joyaxis_r;
    if (caps.hasu) f |= joyaxis_u;
    if (caps.hasv) f |= joyaxis_v;
    if (caps.haspov) f |= joyaxis_pov;
    *axes = f;
  }
  return 1;
}

int32_t readjoystick(int32_t device, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z, uint32_t *r,
                     uint32_t *u, uint32_t *v, uint32_t *pov) {
  if (!joystickcounted) countjoysticks();
  if (device < 0 || device >= joystickcount) return 0;
  // Only the values asked for are read; positions come centred with the dead zone.
  uint32_t what = 0;
  if (buttons) what |= plat::joy_buttons;
  if (x) what |= plat::joy_x;
  if (y) what |= plat::joy_y;
  if (z) what |= plat::joy_z;
  if (r) what |= plat::joy_r;
  if (u) what |= plat::joy_u;
  if (v) what |= plat::joy_v;
  if (pov) what |= plat::joy_pov;
  plat::joyreading reading{};
  if (!plat::readjoystick(device, what, &reading)) return 0;
  if (buttons) *buttons = reading.buttons;
  if (x) *x = reading.x;
  if (y) *y = reading.y;
  if (z) *z = reading.z;
  if (r) *r = reading.r;
  if (u) *u = reading.u;
  if (v) *v = reading.v;
  if (pov) *pov = reading.pov;
  return 1;
}
