// The stand-in of the first 3D board interface: a board (or several) that
// tests shape, a window of 2 or 3 colour buffers and a depth buffer shown on
// the display's back end, swaps with a pending count, the render states,
// texture memory as one address range, triangles, lines and points drawn by
// the raster core, frame-buffer locks and 5:6:5 regions, a log of the calls
// and switches for the faults its callers must survive.
//
// The calls live here, in the platform library, so that one board state
// serves the whole process; the module glide2x.so exports them under their
// plain C names for drivers that load it by name.  A missing module or entry
// is the loader's own fault switch (plat::dlfaults, plat::setmissingentry).
//
// Numbers are the ones the interface passes: buffers 0 front, 1 back,
// 2 auxiliary (depth); combine, blend, test and fog codes as plat::raster
// takes them; texture formats 0x0 .. 0xE; levels of detail 0 (256) .. 8 (1);
// aspect codes 0 (8:1) .. 3 (1:1) .. 6 (1:8).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "plat/raster.h"

namespace plat::glide {

// A vertex as the callers hand it: x and y carry a snap bias of 786432.0 (3 x
// 2^18, which rounds them to 1/16 pixel), ooz is the Z-buffer value
// (0..65535), oow 1/w, colours 0..255, sow and tow in texture units (256
// spans the texture's largest side) over w.
struct vertex {
  float x, y;
  float ooz;
  float oow;
  float r, g, b, a;
  float sow, tow;
};
constexpr float snapbias = 786432.0f;

// One board as grSstQueryHardware describes it.
struct boardinfo {
  int32_t type;           // 0 Voodoo Graphics, 1 Rush
  int32_t framebuffermb;  // frame-buffer memory in MB
  int32_t revision;       // frame-buffer chip revision
  int32_t interleave;     // 1 with scan-line interleave
  int32_t texturemb;      // texture memory in MB
};
constexpr int32_t maxboards = 4;
struct hwconfig {
  int32_t boards;
  boardinfo board[maxboards];
};

// What grLfbLock fills: size is the caller's (at least 20).
struct lfbinfo {
  int32_t size;
  void *pointer;
  int32_t stride;  // bytes
  int32_t writemode;
  int32_t origin;
};

// A texture's description (the first words of a driver's texture record).
struct texinfo {
  int32_t smalllod, largelod;
  int32_t aspect;
  int32_t format;
  void *data;  // the levels, largest first, each packed
};

// The hardware as tests shape it.
struct boardsetup {
  int32_t count = 1;
  boardinfo board{0, 4, 2, 0, 4};
  uint32_t texminaddress = 0;
  uint32_t texmaxaddress = 4u << 20;  // bytes of texture memory
  std::string version = "2.46";
  uint32_t status = 0x0FFFF03F;  // idle, the command queue empty
  int32_t swaplatency = 0;       // polls of the pending count before a swap is shown
};
void setboard(const boardsetup &b);
boardsetup board();

struct faults {
  int32_t winopenfails = 0;     // the next n window opens fail
  bool lockfails = false;       // frame-buffer locks fail
  bool pendingstuck = false;    // the pending swap count never drains
  bool retracestuck = false;    // the vertical retrace never ends
  bool busy = false;            // the board reports busy
};
faults &faultswitches();

// The call log: every call as "name(arguments)", numbers in decimal, floats
// as %g, pointers as "*" (null as 0); the draw calls log the vertices' x and
// y with the snap bias removed.  Off until turned on.
void setcalllog(bool on);
std::vector<std::string> calllog();
void clearcalllog();

// What tests inspect.
bool initialised();
bool windowopen();
int32_t colourbuffers();
bool hasdepthbuffer();
int32_t screenwidth();
int32_t screenheight();
// The pixels of buffer 0 (front), 1 (back), 2 (the depth buffer); null when
// there is none.
const uint16_t *buffer(int32_t which);
const raster::state &pipeline();
uint32_t bufferswaps();
uint32_t pendingpolls();  // calls of grBufferNumPending
uint32_t retracepolls();  // calls of grSstVRetraceOn
int32_t selectedboard();
int32_t passthrough();    // the last grSstControl code
float gamma();

// Everything back as at start: no window, Glide not started, the default
// board, no faults, the log off and empty.
void reset();

// For the second interface's calls over this board: the board's lock, a line
// added to the call log (when it is on), and the log's switch as it stands.
std::recursive_mutex &boardlock();
void logline(const std::string &line);
bool calllogging();

// ---- the calls ------------------------------------------------------------------------
void grGlideInit();
int32_t grSstQueryHardware(hwconfig *config);
int32_t grSstQueryBoards(hwconfig *config);
void grGlideShutdown();
void grSstSelect(int32_t board);
void grSstWinClose();
int32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin,
                     int32_t buffers, int32_t auxbuffers);
void grChromakeyValue(uint32_t value);
void grAlphaTestReferenceValue(int32_t value);
void grTexDownloadTable(int32_t tmu, int32_t type, const void *data);
void grRenderBuffer(int32_t buffer);
void grBufferClear(uint32_t colour, int32_t alpha, int32_t depth);
void grBufferSwap(int32_t interval);
uint32_t grSstStatus();
int32_t grSstVRetraceOn();
void grSstIdle();
int32_t grSstIsBusy();
void grClipWindow(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy);
void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert);
void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination);
void grCullMode(int32_t mode);
void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter);
void grDitherMode(int32_t mode);
void grChromakeyMode(int32_t mode);
void grAlphaTestFunction(int32_t function);
void grDepthBufferMode(int32_t mode);
void grDepthBufferFunction(int32_t function);
void grDepthMask(int32_t on);
void grFogColorValue(uint32_t colour);
void grFogMode(int32_t mode);
void grFogTable(const uint8_t *table);
int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info);
int32_t grLfbUnlock(int32_t type, int32_t buffer);
int32_t grLfbWriteRegion(int32_t buffer, int32_t x, int32_t y, int32_t sourceformat, int32_t width, int32_t height,
                         int32_t stride, const void *data);
int32_t grLfbReadRegion(int32_t buffer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride,
                        void *data);
void grDrawTriangle(const vertex *a, const vertex *b, const vertex *c);
void grDrawLine(const vertex *a, const vertex *b);
void grDrawPoint(const vertex *a);
void grGammaCorrectionValue(float value);
void grDepthBiasLevel(int32_t level);
void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend);
void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor,
                  int32_t rgbinvert, int32_t alphainvert);
uint32_t grTexCalcMemRequired(int32_t smalllod, int32_t largelod, int32_t aspect, int32_t format);
void grTexDownloadMipMap(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info);
uint32_t grTexMinAddress(int32_t tmu);
uint32_t grTexMaxAddress(int32_t tmu);
void grTexSource(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info);
void grTexClampMode(int32_t tmu, int32_t s, int32_t t);
void grGlideGetVersion(char *version);  // 80 bytes
void grAADrawTriangle(const vertex *a, const vertex *b, const vertex *c, int32_t ab, int32_t bc, int32_t ca);
void grAADrawLine(const vertex *a, const vertex *b);
void grHints(int32_t type, uint32_t mask);
void grTexLodBiasValue(int32_t tmu, float bias);
uint32_t grSstScreenWidth();
uint32_t grSstScreenHeight();
int32_t grBufferNumPending();
int32_t grSstControl(int32_t code);

// The screen sizes of the resolution codes 0..15; false for another code.
bool resolutionsize(int32_t resolution, int32_t *width, int32_t *height);

}  // namespace plat::glide
