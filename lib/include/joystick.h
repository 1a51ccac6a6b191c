// The library's joysticks: how many devices the system's joystick service
// offers, what each is called and has, and its buttons, axes and hat.
#pragma once

#include <cstdint>

// Axis flags of getjoystickinfo.
enum : int32_t {
  joyaxis_x = 0x01,    // X moves (its minimum differs from its maximum)
  joyaxis_y = 0x02,    // Y moves
  joyaxis_z = 0x04,
  joyaxis_r = 0x08,
  joyaxis_u = 0x10,
  joyaxis_v = 0x20,
  joyaxis_pov = 0x40,  // a point-of-view hat
};

constexpr int joynamesize = 256;

extern int32_t joystickcount;
extern uint8_t joystickcounted;

int32_t countjoysticks();
// name: at least joynamesize bytes; every out-address may be null.  1 when the
// device is there and could be read now.
int32_t getjoystickinfo(int32_t device, char *name, int32_t *buttons, int32_t *axes);
int32_t readjoystick(int32_t device, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z, uint32_t *r,
                     uint32_t *u, uint32_t *v, uint32_t *pov);
