// A fixture for the input layer.
#include "ctrlfixture.h"

#include <cstring>

#include "bytes.h"
#include "engine/ctrl.h"
#include "engine/gamedata.h"
#include "engine/setupcmd.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "plat/joystick.h"

// Static, so that the free function readuser reaches the records without a fixture object.
std::map<int32_t, std::vector<uint8_t>> ctrltest::users;

namespace {

constexpr int16_t keyrows[20] = {0x48, 0x50, 0x4B, 0x4D, 0x39, 0x2E, 0x2D, 0x2C, -1, -1,
                                 -1,   -1,   -1,   -1,   0x2F, 0x30, -1,   -1,   -1, 0x1E};
constexpr int16_t padrows[20] = {0,     0,    0,    0,     1,  2,    4,  8,  0x400, 0x40,
                                 0x10, 0x200, 0x800, -1, 0x20, 0x80, -1, -1, -1,    -1};

// Copies the whole record, so the destination needs room for 296 bytes. The result is null for an
// unknown number and also for a record whose word at 4 is not 1, though that one has been copied
// by then.
uint8_t *readuser(int32_t n, uint8_t *destination) {
  auto it = ctrltest::users.find(n);
  if (it == ctrltest::users.end() || destination == nullptr) return nullptr;
  memcpy(destination, it->second.data(), it->second.size());
  return get16le(destination + 4) == 1 ? destination : nullptr;
}

}  // namespace

std::vector<uint8_t> makeuser(const std::string &name) {
  std::vector<uint8_t> r(296, 0);
  put16le(&r[4], 1);
  // At most 15 characters are copied, to bytes 8..22, so byte 23 stays zero and ends the name.
  memcpy(&r[8], name.data(), name.size() < 15 ? name.size() : 15);
  for (int32_t k = 0; k < 20; k++) {
    // Key bindings fill bytes 212..251 and pad bindings 252..291; a row of -1 is stored as 0xFFFF.
    put16le(&r[size_t(212 + 2 * k)], uint16_t(keyrows[k]));
    put16le(&r[size_t(252 + 2 * k)], uint16_t(padrows[k]));
  }
  return r;
}

void ctrltest::SetUp() {
  // The pool is made only when there is none, so later tests in the process go on using the first
  // one.
  if (mempool() == nullptr) {
    defaultmemtype = 1;
    initmem(17825792);
  }
  ctrluserread = readuser;
  // No pad of an earlier test is still plugged in.
  for (int32_t slot = 0; slot < plat::maxjoysticks; slot++) plat::unplugjoystick(slot);
  initmouse();
  setmouselimits(0, 0, 639, 479);
  reset();
}

void ctrltest::TearDown() {
  hold({});
  ctrlexit();
  freejoysticks();
  for (int32_t slot = 0; slot < plat::maxjoysticks; slot++) plat::unplugjoystick(slot);
  setmouse(0, 0, 0);
}

void ctrltest::reset(const gamedataplan &plan) {
  // The layer is shut down before the block is overwritten under it.
  ctrlexit();
  std::vector<uint8_t> block = buildgamedata(plan);
  memcpy(gamedata.data(), block.data(), gamedatasize);
  users.clear();
  users[1] = makeuser("keys");
  // Pad names run one behind the user numbers: user 2 is "pad 1", user 7 is "pad 6".
  for (int32_t n = 2; n <= 7; n++) users[n] = makeuser("pad " + std::to_string(n - 1));
  for (int32_t n = 8; n <= 9; n++) users[n] = makeuser("user " + std::to_string(n));
  hold({});
}

void ctrltest::seatall(const std::vector<seat> &seats) {
  // Clearing the whole area first drops the seats of an earlier call, so the list must name every
  // seat wanted.
  memset(&gamedata[gd_ctrlsetup], 0, cs_size);
  gdput8(gd_ctrlsetup + cs_word, 1);
  for (const seat &s : seats) {
    gdput8(gd_ctrlsetup + cs_users + s.position, uint8_t(s.user));
    gdput8(gd_ctrlsetup + cs_devices + s.position, uint8_t(s.device));
    gdput8(gd_ctrlsetup + cs_markers + s.position, 1);
  }
}

void ctrltest::plugpad(int32_t slot, uint32_t buttons) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "pad %d", slot);
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = buttons;
  c.axes = 2;
  c.xmax = c.ymax = 65535;
  int got = plat::plugjoystick(uint64_t(100 + slot), c);
  // The call above is not told the slot, only an id, so pads must be plugged in an order that
  // yields the slot asked for; otherwise the test fails here and the pad is not centred.
  ASSERT_EQ(got, slot);
  // 32767 is the middle of the axis range 0..65535 set above.
  movepad(slot, 32767, 32767, 0);
}

void ctrltest::movepad(int32_t slot, uint32_t x, uint32_t y, uint32_t buttons) {
  plat::joyraw raw{};
  raw.axis[0] = x;
  raw.axis[1] = y;
  raw.buttons = buttons;
  raw.pov = plat::joypovcentred;
  plat::setjoystickstate(slot, raw);
}

void ctrltest::hold(const std::vector<int32_t> &scans) {
  // Releasing everything first makes the list replace the keys held before; an empty list lets go
  // of all of them.
  markallkeysup();
  for (int32_t s : scans) keydowntable[size_t(s)].store(1);
}

void ctrltest::setmouse(int32_t buttons, int32_t x, int32_t y) { movemouse(x, y, buttons, 0); }
