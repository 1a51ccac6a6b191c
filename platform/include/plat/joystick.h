// The joystick stand-in: 16 slots, as the system's multimedia joystick service
// offers them.  A device keeps its slot while plugged in and gets the same slot
// back when plugged in again; an empty slot answers "unplugged".
//
// Positions read 0..65535 on every axis, centred at 32767; a position within
// joydeadzone of the centre reads as the centre.  The point-of-view hat reads
// in hundredths of a degree clockwise from forward, joypovcentred at rest.
#pragma once

#include <cstdint>

namespace plat {

constexpr int maxjoysticks = 16;
constexpr uint32_t joycentre = 32767;
constexpr uint32_t joydeadzone = 2048;  // about 3 % of the full range either side
constexpr uint32_t joypovcentred = 0xFFFF;

struct joycaps {
  char product[32];  // the device's own name
  char regkey[32];   // the driver's key name under the joystick settings
  uint32_t buttons;  // 0..32
  uint32_t axes;     // 0..6
  uint32_t xmin, xmax, ymin, ymax, zmin, zmax, rmin, rmax, umin, umax, vmin, vmax;
  bool hasz, hasr, hasu, hasv, haspov;
};

// The values readjoystick is asked for.
enum : uint32_t {
  joy_buttons = 0x01,
  joy_x = 0x02,
  joy_y = 0x04,
  joy_z = 0x08,
  joy_r = 0x10,
  joy_u = 0x20,
  joy_v = 0x40,
  joy_pov = 0x80,
};

struct joyreading {
  uint32_t buttons;  // bit n: button n + 1 pressed
  uint32_t x, y, z, r, u, v;
  uint32_t pov;
};

// The number of slots the service supports, plugged in or not (0 without the
// service).
int joystickslots();
// False for a slot outside 0..slots-1 or without a device.
bool joystickcaps(int slot, joycaps *caps);
// Fills the asked values (the others are left alone); false for a slot
// outside the range or without a device.
bool readjoystick(int slot, uint32_t what, joyreading *reading);

// ---- the devices behind the slots (the SDL back end; tests plug virtual ones) ----

// A device's raw state: axes in their own range, buttons, the hat.
struct joyraw {
  uint32_t axis[6];  // x, y, z, r, u, v
  uint32_t buttons;
  uint32_t pov;
};

// Plugs a device in; a device seen before (same key) gets its old slot when
// that is free, else the first free slot.  -1 when all 16 are taken.
int plugjoystick(uint64_t key, const joycaps &caps);
void unplugjoystick(int slot);
void setjoystickstate(int slot, const joyraw &state);

}  // namespace plat
