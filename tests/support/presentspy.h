// Tests' spies on the presentation's services of the 3D library, and a model
// held in a memory block from the model writer's bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "orimodel.h"
#include "presentsvc.h"

struct oriwmodel;

// While alive, the library's service table points at the spy: pages come from
// the map (0 when absent), u = x / 256 + the page and v = y / 256, binds,
// groups and fans are logged ("bind 3", "group -1", "fan 4").  The previous
// table and the view's pixel size come back when it goes.
struct presentspy {
  presentspy();
  ~presentspy();
  presentspy(const presentspy &) = delete;
  presentspy &operator=(const presentspy &) = delete;

  std::map<const void *, int32_t> pages;
  const void *about = nullptr;  // what renderabout answers
  std::vector<std::string> log;
  // The last fan's arguments.
  const void *fanpicture = nullptr;
  std::vector<texcoord> fanuv;
  std::vector<screenpointint> fanpoints;
  std::vector<vector3> fanvertices;

  static presentspy *current;

 private:
  presentservices saved{};
  int32_t savedwidth = 0, savedheight = 0;
};

// A model made from the writer's bytes in a block of their size.
struct heldori {
  orimodel model{};
  uint8_t *block = nullptr;
  explicit heldori(const oriwmodel &w);
  ~heldori();
  heldori(const heldori &) = delete;
  heldori &operator=(const heldori &) = delete;
};
