// The drawing paths of the match picture: the renderer start for a match on
// 3D hardware with its card flags and read-back probes, the screen
// resolutions, the texture pool tables, the Voodoo fog table and the stack
// of depth modes.
#pragma once

#include <array>
#include <cstdint>

struct enginesetup;

// Per-card flags, kept from one renderer start to the next.
extern int32_t fb565, alphamod1555, alphamod565, hasadditive;

void startrenderer(enginesetup &setup);
// The module name in capitals, as the debug panel shows it.
const char *drivertext();

constexpr int32_t resolutioncount = 5;
int32_t modewidth(int32_t n);
int32_t modeheight(int32_t n);
// The first driver mode of resolution n at 15 or 16 bits, -1 for none.
int32_t findvideomode(int32_t n);
int32_t probe565();

// The probes' read-back tests on one 16-bit pixel.
int32_t gouraudpixelpasses(uint16_t pixel, int32_t is565);
inline int32_t alphapixelpasses(uint16_t pixel) { return (pixel & 0x7FFF) == 0 ? 1 : 0; }
inline int32_t additivepixelpasses(uint16_t pixel) { return (pixel & 0x7FFF) != 0 ? 1 : 0; }

// Copies a 640 x 480 picture of a 16-bit window into the frame buffer at
// (0, 0), flushes and flips (3D path only).
struct window;
void showscreenimage(const window *image);

void settexturepools();
void cleartexturepools();

// The 64-entry fog table of a density 0..100.
std::array<uint8_t, 64> fogtable(int32_t density);
void setarenafog(int32_t density);

// The depth modes of the 3D path (render state 4): 32 entries.
constexpr int32_t depthstacksize = 32;
extern std::array<int32_t, depthstacksize> depthstack;
extern int32_t depthstackindex;
void pushdepthmode(int32_t mode);
void popdepthmode();

// The flags, the driver text and the pool table back as the program starts.
void renderrestart();
