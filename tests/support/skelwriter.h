// Writer of skeleton files (.4db) for tests, fuzz seeds and the match
// harness: the header's every table, joints, 52-byte bones with their parent
// and aim words, named mask records, the mirror table and rest matrices.  It
// checks nothing, so broken skeletons come from broken contents (and from
// patching the bytes it returns at the offsets it reports).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vecmath.h"

struct skelwjoint {
  std::string name;
  vector3 point{};
};

struct skelwbone {
  std::string name;
  int32_t origin = 0;     // joint index
  int32_t first = 0;      // first joint of the run
  int32_t runcount = 0;
  int32_t parent = -1;    // bone index
  int32_t parentmatrix = -2;  // stored parent matrix index, -2: the parent's
  int32_t type = 2;
  std::array<int32_t, 6> aim{};
};

struct skelwrecord {
  std::string name;
  int32_t anchor = 0;
  uint32_t bits = 0;
};

struct skelwfile {
  std::vector<skelwjoint> joints;
  int32_t leading = 0;
  std::vector<skelwbone> bones;
  std::vector<skelwrecord> records;
  std::vector<uint8_t> mirror;    // a byte a group; empty: no table
  std::vector<matrix3> rest;      // a matrix a bone; empty: identities
};

struct skelwlayout {
  uint32_t jointnames = 0, joints = 0, bonenames = 0, bones = 0, records = 0, mirror = 0, rest = 0;
};

std::vector<uint8_t> buildskel(const skelwfile &s, skelwlayout *layout = nullptr);
void writeskel(const std::string &hostpath, const skelwfile &s);

// Fixtures.
// Joint 0 leading; "root" (type 2, run: joint 1), a type-1 chain "spine" ->
// "arm" (runs: joint 2; joints 3-4), a type-3 bone "aim" (rest matrix a
// quarter turn) aimed from joints 5, 6, 0 and 1 between them, and a
// parentless type-1 "Loose" (run: joint 7); masks and a mirror table.
skelwfile skelsmall();
// A figure skeleton with every joint the match engine looks up ("puck",
// "stikheel", "lankle", "rankle", "head", the wrists, ...) on a type-2 root
// and type-1 chains, standing 170 rink units tall along y (its root on the
// ice, facing +z, the stick on the +x side).  The match harness poses its
// players on it.
skelwfile skelfigure();
