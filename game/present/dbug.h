// The frame profiler: per frame the timer thread's share, the profiler's own
// overhead and up to fourteen numbered regions in time-stamp cycles, kept for
// the last 60 frames and shown as a stacked bar graph, a text page and a
// frame-rate counter; and a dynamic profiler of 24 named, nested regions.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t brcolumns = 60;
constexpr int32_t brlevels = 16;
constexpr int32_t brvertexbytes = 61440;
constexpr int32_t brmaxlines = 960;
constexpr int32_t brmaxpoints = 120;
constexpr int32_t dbregions = 24;

extern int32_t cpufrequency;

struct brstaterec {
  std::array<std::array<float, brcolumns>, brlevels> levels;
  std::array<int32_t, brcolumns> clockrate, counterrate, cycles;
  int32_t position, stored, oldest;
  uint32_t framestamp;
  int32_t overhead;
  int32_t current;  // -1 none
  uint32_t enterstamp, entertimer;
  int32_t lastclock;
  int32_t zoom;
  int32_t textmode;
  std::array<std::array<char, 16>, brlevels> names;
  std::array<uint32_t, 17> colours;
  void *vertices;  // "BIORYTHM"
  std::array<uint32_t, 2 * brmaxlines> lines;
  std::array<uint32_t, brmaxpoints> points;
  int32_t linecount, pointcount, vertexcount;
  int32_t ratecalls, ratetime, ratewhole, ratetenth;
  int32_t showrate, dump;
};
extern brstaterec brstate;

struct dbregionrec {
  int32_t inside, outside;
  uint32_t stamp;
  int32_t running, defined;
  float share;
  const char *name;
  int32_t parent, hasparent, next, depth;
};
extern std::array<dbregionrec, dbregions> dbregion;

// Puts the profiler back as at program start.
void brreset();

void BRInit();
void BRFree();
void BREnter(int32_t region);
void BRExit(int32_t region);
void BRFrame();
void BRDraw(int32_t x, int32_t y);
void BRNameTimer(int32_t index, const char *text);
void BRSetZoom(int32_t z);
void BRSetTextMode(int32_t flag);
void BRTimerPage();
void BRShowFrameRate();
void BRSetOutput(int32_t show, int32_t dump);
void BRHook();
// One key of the timer page on its column and steps back: 0 to leave.
int32_t brpagekey(int32_t key, int32_t *column, int32_t *back);

void DBDefineRegion(int32_t region, int32_t parent, const char *name);
void DBStopRegion(int32_t region);
void DBSwitchRegion(int32_t from, int32_t to);
void DBDumpRegions();

// Where the profiler's text lines go: null the debug text screen.
using brprintproc = void (*)(const char *text);
extern brprintproc brprinthook;
