// The in-game menu driver.
#include "gmdriver.h"

#include "engine/ctrl.h"
#include "events/gsndsfx.h"
#include "frontend/ingame.h"

// Drives the in-game menus without a real keyboard, mouse or sound output. Input goes in through
// the controller fixture, frame lets the menus act on it, and sample polls the controllers and
// files any command found in taken. Sounds arrive through a replaced gmplaysound hook. Call
// seatplayers before sending keys, since it seats the users and starts the controllers.
std::vector<std::pair<int32_t, int32_t>> gmdriver::sounds;

namespace {

// Stands in for the sound player; being a free function it has no fixture object, so the list it
// fills is static.
int32_t heard(int32_t slot, int32_t sound) {
  gmdriver::sounds.emplace_back(slot, sound);
  return 0;
}

}  // namespace

void gmdriver::SetUp() {
  ctrltest::SetUp();
  gmreset();
  gmpointer = gmpointerstate{};
  sounds.clear();
  taken.clear();
  gmplaysound = heard;
}

void gmdriver::TearDown() {
  gmreset();
  gmpointer = gmpointerstate{};
  // Puts the real sound function back so that later tests do not record into this list.
  gmplaysound = GSNDplay;
  sounds.clear();
  ctrltest::TearDown();
}

void gmdriver::seatplayers(bool away) {
  std::vector<seat> seats = {{0, 1, 0}};
  if (away) {
    plugpad(0, 4);
    seats.push_back({6, 2, 1});
  }
  seatall(seats);
  ctrlinit();
}

void gmdriver::keys(const std::vector<int32_t> &scans) {
  hold(scans);
  // Any command this sample carries is kept in taken, so pressing keys loses none.
  tickcommand t = sample();
  (void)t;
}

void gmdriver::tap(int32_t scan) {
  keys({scan});
  keys({});
}

std::vector<int32_t> gmdriver::takekeys() {
  std::vector<int32_t> out;
  int32_t code = 0;
  while (ctrlgetkey(&code) != 0) out.push_back(code);
  return out;
}

void gmdriver::pointerevent(int32_t code, int32_t button, int32_t x, int32_t y) {
  ctrlpostevent(code, button, x, y);
}

void gmdriver::movepointer(int32_t x, int32_t y, int32_t buttons) { setmouse(buttons, x, y); }

void gmdriver::frame(int32_t count) {
  for (int32_t i = 0; i < count; i++) gmprocess();
}

tickcommand gmdriver::sample() {
  tickcommand t{};
  ctrlpolltask(&t);
  if ((t.commandflags() & tc_homecommand) != 0) taken.emplace_back(0, t.homecode());
  if ((t.commandflags() & tc_awaycommand) != 0) taken.emplace_back(1, t.awaycode());
  return t;
}

std::vector<std::pair<int32_t, int32_t>> gmdriver::allcommands() {
  // Held keys would post menu codes: none while the queues drain.
  hold({});
  // A sample yields at most one command per side, so up to 16 queued per side are drained.
  for (int32_t i = 0; i < 16; i++) sample();
  std::vector<std::pair<int32_t, int32_t>> out;
  out.swap(taken);
  return out;
}

// Drains both sides and drops the other side's codes; use allcommands when both matter.
std::vector<int32_t> gmdriver::commands(int32_t side) {
  std::vector<int32_t> out;
  for (const auto &c : allcommands())
    if (c.first == side) out.push_back(c.second);
  return out;
}
