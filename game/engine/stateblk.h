// Match state blocks: the named memory areas that make up the match state.
// Replay keyframes, the live-state copy of a replay and saved games store
// them one after another in registration order, each at its snapshot or its
// restore size, field by field in little-endian order, so that a snapshot
// taken in one run restores in another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// ---- record layouts ----------------------------------------------------------

enum class fieldkind : uint8_t { b8, b16, b32, f32 };

// One field of a record as stored: its place in memory, its kind and, for an
// array, its element count.
struct statefield {
  uint32_t offset;
  fieldkind kind;
  uint32_t count;
};

constexpr uint32_t fieldwidth(fieldkind k) { return k == fieldkind::b8 ? 1 : k == fieldkind::b16 ? 2 : 4; }

constexpr uint32_t layoutbytes(std::span<const statefield> layout) {
  uint32_t total = 0;
  for (const statefield &f : layout) total += fieldwidth(f.kind) * f.count;
  return total;
}

template <typename T>
struct fieldshape {
  using element = T;
  static constexpr uint32_t count = 1;
};
template <typename T, size_t N>
struct fieldshape<std::array<T, N>> {
  using element = T;
  static constexpr uint32_t count = N;
};

template <typename T>
constexpr fieldkind kindof() {
  static_assert(std::is_arithmetic_v<T>, "a stored field is a number or an array of numbers");
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == 4);
    return fieldkind::f32;
  } else {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    return sizeof(T) == 1 ? fieldkind::b8 : sizeof(T) == 2 ? fieldkind::b16 : fieldkind::b32;
  }
}

// The layout entry of a member of a record.
#define STATEFIELD(record, member)                                                                  \
  statefield {                                                                                      \
    uint32_t(offsetof(record, member)),                                                             \
        kindof<fieldshape<decltype(record::member)>::element>(), fieldshape<decltype(record::member)>::count \
  }

// Writes (reads) the first limit bytes of a record's stored form.  A field cut
// by the limit keeps its low bytes.
uint32_t savefields(const void *record, std::span<const statefield> layout, uint8_t *out, uint32_t limit);
uint32_t loadfields(void *record, std::span<const statefield> layout, const uint8_t *in, uint32_t limit);

// ---- the registry --------------------------------------------------------------

constexpr int32_t maxstateblocks = 170;
constexpr int32_t maxrestorehooks = 6;
constexpr int32_t stateblocknamesize = 10;  // a name and its terminator

enum : int32_t { snapshotsizes = 0, restoresizes = 1 };

using restorehook = void (*)();

struct stateblock {
  std::array<char, stateblocknamesize> name;
  void *data;
  int32_t snapsize;   // bytes stored by keyframes and the developer dump
  int32_t restsize;   // bytes stored by the live-state copy and saved games
  // The stored form: records of layout (plain bytes when it is empty), one
  // after another, stride bytes apart in memory.
  std::span<const statefield> layout;
  int32_t records;
  int32_t stride;
};

// Clears the registry and opens it for registration.
void clearstateblocks();
// Closes registration: later registrations are ignored.
void closestateblocks();
int32_t stateblocksopen();

// Registers a block; returns 1, or 0 when registration is closed, the
// registry is full or the block is malformed (sizes beyond its stored form).
int32_t registerstateblock(const char *name, void *data, int32_t snapsize, int32_t restsize,
                           std::span<const statefield> layout = {}, int32_t records = 1, int32_t stride = 0);
int32_t registerrestorehook(restorehook hook);

// The sum of all blocks' sizes of one kind (snapshotsizes or restoresizes).
int32_t stateblocksize(int32_t which);
// All blocks in registration order; the bytes written or read, or -1 when the
// buffer is too small (nothing is read then).  Loading runs the restore hooks
// in registration order.
int32_t savestateblocks(int32_t which, std::span<uint8_t> destination);
int32_t loadstateblocks(int32_t which, std::span<const uint8_t> source);

int32_t stateblockcount();
const stateblock &stateblockat(int32_t index);
// One block's bytes; the count written, or -1 when the buffer is too small.
int32_t savestateblock(int32_t index, int32_t which, std::span<uint8_t> destination);

// The match's own blocks, with their restore hooks.
void registermatchblocks();
// Relink the actors to their figures and pose slots; recompute the bench seats.
void afterrestorefigures();
void afterrestorebench();

// Stored forms of the match records.
extern const std::span<const statefield> actorlayout;
extern const std::span<const statefield> actortaillayout;
extern const std::span<const statefield> objectivelayout;
extern const std::span<const statefield> motionlayout;
extern const std::span<const statefield> teamlayout;
extern const std::span<const statefield> teamtaillayout;
extern const std::span<const statefield> matchstatelayout;
