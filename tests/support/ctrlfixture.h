// A fixture for the input layer: a game-data block with seated positions, a
// file of users held in memory behind the layer's user reader, virtual pads,
// keys held through the key-down table and the mouse.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gamedatawriter.h"

// A position of the controller set-up: p = side x 6 + slot, its user and device.
struct seat {
  int32_t position;
  int32_t user;
  int32_t device;
};

// A 296-byte user record in use with the name and the usual bindings.
std::vector<uint8_t> makeuser(const std::string &name);

struct ctrltest : testing::Test {
  // The users file: records by number (1 the keyboard's, 2..7 the pads').
  static std::map<int32_t, std::vector<uint8_t>> users;

  void SetUp() override;
  void TearDown() override;
  // A fresh block and layer state, the default users.
  void reset(const gamedataplan &plan = gamedataplan{});
  // Writes the seats into the controller set-up area under mark 1.
  void seatall(const std::vector<seat> &seats);
  // A pad with the given buttons in joystick slot n, centred.
  void plugpad(int32_t slot, uint32_t buttons);
  void movepad(int32_t slot, uint32_t x, uint32_t y, uint32_t buttons);
  // Exactly these scan codes held.
  void hold(const std::vector<int32_t> &scans);
  void setmouse(int32_t buttons, int32_t x, int32_t y);
};
