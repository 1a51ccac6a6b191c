// Camera scripts: short byte-coded programs that jump or glide the main camera
// through fixed rink points, aim and zoom it, wait, change the scene detail and
// start screen wipes.  The 94 scripts are built in, one stream with a directory.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t camscriptcount = 94;
constexpr int32_t camscriptbytes = 6292;

// A directory entry: where a script starts, how many commands it has, its
// flags, the "Offplay Arena" value it needs and its detail threshold.
struct camscriptentry {
  int16_t offset, commands;
  uint8_t flags, zero, minrating, detail;
};
static_assert(sizeof(camscriptentry) == 8);

// Directory flags.
enum : uint8_t {
  csf_3d = 0x01,        // only on the 3D path
  csf_software = 0x02,  // only in software
  csf_gouraud = 0x04,   // only with gouraud shading
  csf_flat = 0x08,      // only without it
  csf_widen = 0x10,     // x widened on the international rink
};

extern const std::array<camscriptentry, camscriptcount> camscriptdir;
extern const std::array<uint8_t, camscriptbytes> camscriptstream;
// The scripts' names, for the debug display.
extern const std::array<const char *, camscriptcount> camscriptnames;

// Bytes of arguments that follow an opcode's two-byte head (0 for opcodes
// above 15, which do not occur).
constexpr int32_t camscriptarglen(int32_t op) {
  constexpr int8_t lengths[16] = {6, 10, 2, 4, 6, 10, 2, 4, 2, 2, 2, 2, 2, 4, 0, 4};
  return op >= 0 && op < 16 ? lengths[op] : 0;
}

// A script x on the international rink: moved out by the widening w.
constexpr int32_t camscriptwiden(int32_t x, int32_t w) { return x >= 0 ? x + w : x - w; }

// Runs the current script until it waits or ends (director mode 1 only).
void runcamscript(int32_t time);
