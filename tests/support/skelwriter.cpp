// Writer of skeleton files for tests.
#include "skelwriter.h"

#include <cstring>

#include "bytes.h"
#include "filefixture.h"
#include "lebytes.h"

// Lays a skeleton out as a 64-byte header and seven tables in one buffer, then patches the tables'
// offsets into the header. References inside the bones are stored as byte distances, not indices:
// 12 a joint, 36 a matrix, 52 a bone. writeskel saves the same bytes to a file, and skelsmall and
// skelfigure return ready plans to build from.
std::vector<uint8_t> buildskel(const skelwfile &s, skelwlayout *layout) {
  skelwlayout l;
  lebytes o;
  // Reserving the header first makes o.here() count from the start of the file. Header words that
  // are not patched below stay zero.
  o.b.assign(64, 0);
  // Starts a table: aligns the buffer and notes where the table begins, or 0 when it has no
  // entries.
  auto at = [&](bool present, uint32_t &field) {
    o.align();
    field = present ? o.here() : 0;
  };
  at(!s.joints.empty(), l.jointnames);
  for (const skelwjoint &j : s.joints) o.name(j.name, 8);
  at(!s.joints.empty(), l.joints);
  for (const skelwjoint &j : s.joints) o.f32(j.point.x), o.f32(j.point.y), o.f32(j.point.z);
  at(!s.bones.empty(), l.bonenames);
  for (const skelwbone &b : s.bones) o.name(b.name, 8);
  at(!s.bones.empty(), l.bones);
  for (const skelwbone &b : s.bones) {
    // Joint 3 is stored as 36, its distance into the 12-byte points.
    o.u32(uint32_t(b.origin * 12));
    o.u32(uint32_t(b.first * 12));
    o.u32(0);
    // l.bones was set just before the loop, so a parent's offset is known even when that parent
    // comes later in the list. Parent 1 is stored as l.bones + 52.
    o.u32(b.parent >= 0 ? l.bones + uint32_t(b.parent * 52) : 0);
    // With -2 the parent's own index is used, or 0 for a bone with no parent; any other value is
    // stored as given, times 36.
    o.u32(uint32_t((b.parentmatrix == -2 ? (b.parent >= 0 ? b.parent : 0) : b.parentmatrix) * 36));
    o.u32(0);
    o.u8(uint8_t(b.type));
    o.u8(0);
    o.u8(uint8_t(b.runcount));
    o.u8(0);
    // Six words, four bytes and these six words make 24 + 4 + 24 = 52 bytes, the bone size that
    // the parent offsets above count on.
    for (int32_t a : b.aim) o.u32(uint32_t(a * 12));
  }
  at(!s.records.empty(), l.records);
  for (const skelwrecord &r : s.records) {
    o.name(r.name, 8);
    o.u32(uint32_t(r.anchor));
    o.u32(r.bits);
    o.u32(0);
  }
  at(!s.mirror.empty(), l.mirror);
  for (uint8_t g : s.mirror) o.u8(g);
  at(!s.bones.empty(), l.rest);
  for (size_t b = 0; b < s.bones.size(); b++) {
    // The loop goes by bones, so missing matrices become identities and extra ones are dropped.
    matrix3 m = b < s.rest.size() ? s.rest[b] : matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (auto &row : m.m)
      for (float f : row) o.f32(f);
  }
  // Taken only after the last append, because a growing vector moves its bytes and would leave
  // this pointer dangling.
  uint8_t *h = o.b.data();
  put32le(h + 4, uint32_t(s.joints.size()));
  put32le(h + 12, uint32_t(s.leading));
  put32le(h + 20, uint32_t(s.bones.size()));
  put32le(h + 24, uint32_t(s.records.size()));
  // The order here is the header's order: the seven offsets fill bytes 28 to 55.
  const uint32_t fields[7] = {l.jointnames, l.joints, l.bonenames, l.bones, l.records, l.mirror, l.rest};
  for (int32_t i = 0; i < 7; i++) put32le(h + 28 + 4 * i, fields[i]);
  put32le(h + 56, 0xDEADBEEFu);  // run-time words: whatever a file holds there is not read
  put32le(h + 60, 0xDEADBEEFu);
  if (layout != nullptr) *layout = l;
  return o.b;
}

void writeskel(const std::string &hostpath, const skelwfile &s) { writebytes(hostpath, buildskel(s)); }

skelwfile skelsmall() {
  skelwfile s;
  s.joints = {{"base", {0, 0, 0}}, {"hip", {0, 1, 0}},  {"chest", {0, 2, 0}}, {"hand", {1, 2, 0}},
              {"Puck", {2, 2, 0}}, {"tipa", {0, 0, 1}}, {"tipb", {1, 0, 1}},  {"loose", {0, 3, 0}}};
  s.leading = 1;
  skelwbone root{"root", 0, 1, 1, -1, -2, 2, {}};
  skelwbone spine{"spine", 1, 2, 1, 0, -2, 1, {}};
  skelwbone aim{"aim", 5, 0, 0, -1, -2, 3, {5, 6, 0, 1, 0, 0}};
  skelwbone arm{"arm", 2, 3, 2, 1, -2, 1, {}};
  skelwbone loose{"Loose", 0, 7, 1, -1, -2, 1, {}};
  s.bones = {root, spine, aim, arm, loose};
  s.records = {{"upper", 1, 0x6}, {"legs", 0, 0x1}};
  // Groups: 1 position, 4 rotations (root, spine, arm, loose).
  s.mirror = {0, 1, 3, 2, 4};
  matrix3 quarter = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  const matrix3 one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // One matrix a bone, so the quarter turn at index 2 belongs to "aim".
  s.rest = {one, one, quarter, one, one};
  return s;
}

skelwfile skelfigure() {
  skelwfile s;
  // Joint 0 is the figure's root on the ice; the rest hang on bones.  Rink
  // units, facing +z, the stick on the +x side.
  s.joints = {{"root", {0, 0, 0}},         {"pelvis", {0, 90, 0}},        {"back", {0, 120, 0}},
              {"neck", {0, 155, 0}},       {"head", {0, 170, 0}},         {"lshldr", {-20, 150, 0}},
              {"lelbow", {-30, 120, 0}},   {"lwrist", {-30, 95, 10}},     {"rshldr", {20, 150, 0}},
              {"relbow", {30, 120, 0}},    {"rwrist", {30, 95, 10}},      {"stikheel", {30, 5, 60}},
              {"stiktip", {30, 2, 90}},    {"puck", {30, 2, 75}},         {"lknee", {-10, 50, 5}},
              {"lankle", {-10, 8, 0}},     {"rknee", {10, 50, 5}},        {"rankle", {10, 8, 0}}};
  s.leading = 1;
  // The runs cover joints 1 to 17 once each (1, 2-4, 5-7, 8-13, 14-15, 16-17), so a joint inserted
  // in the middle shifts the origins and runs after it.
  s.bones = {
      {"pelvis", 0, 1, 1, -1, -2, 2, {}},    // 0: the root turns the pelvis
      {"spine", 1, 2, 3, 0, -2, 1, {}},      // 1: back, neck, head
      {"larm", 3, 5, 3, 1, -2, 1, {}},       // 2: left shoulder, elbow, wrist
      {"rarm", 3, 8, 6, 1, -2, 1, {}},       // 3: right shoulder .. the puck
      {"lleg", 1, 14, 2, 0, -2, 1, {}},      // 4
      {"rleg", 1, 16, 2, 0, -2, 1, {}},      // 5
  };
  s.records = {{"upper", 0, 0x3C}, {"legs", 0, 0x31}};
  // Entry 0 is the position and entry n + 1 is bone n, so the swapped pairs are the arms (3 and 4)
  // and the legs (5 and 6).
  s.mirror = {0, 1, 2, 4, 3, 6, 5};
  // rest stays empty, which buildskel turns into an identity for every bone.
  return s;
}
