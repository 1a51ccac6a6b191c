// Video playback nodes: MAD videos held in memory, kept in one list and
// advanced by a system task on the millisecond clock, decoded into two frame
// buffers and shown by their client with videoblit.
#pragma once

#include <cstdint>

struct videonode;
// Called at the end of a video that does not loop: user value, node, clock.
using videoendproc = void (*)(int32_t user, videonode *node, uint32_t clock);
// Receives the screen rectangle of each new frame.
using videohookproc = void (*)(int32_t x, int32_t y, int32_t width, int32_t height);

// Node flags.
enum : uint32_t {
  videoplaying = 1,
  videoclosed = 2,
  videoloop = 4,
  videodropall = 8,  // drop every "MADe" frame
};

struct videonode {
  uint32_t flags;
  videonode *next;
  uint8_t *data;             // the MAD data block, owned by the node
  const uint8_t *end;        // the end of the data
  const uint8_t *chunk;      // the current chunk
  uint32_t *current;         // "MAD MEM1" at the start
  uint32_t *reference;       // "MAD MEM2" at the start
  uint32_t nextframe;        // milliseconds of the library clock
  uint32_t accumulator;      // 16.16 milliseconds
  int32_t x, y;
  int32_t width, height;
  uint32_t frametime;        // 16.16 milliseconds a frame
  int32_t doubled;           // non-zero: shown at twice the size
  videoendproc endroutine;
  int32_t user;
};

// Late frames: droppable ones beyond this many milliseconds, everything up to
// the next key frame beyond the second.
constexpr int32_t videodroplate = 67;
constexpr int32_t videoskiplate = 133;

// Opens a node over a MAD data block (the node owns it; the block is freed
// when the header is refused), its first frame decoded.  Options bit 0: loop.
// Null, with a report, for a header whose size the screen cannot show.
videonode *videoopen(void *data, const char *name, int32_t x, int32_t y, int32_t doubled, int32_t options,
                     int32_t startnow, videoendproc endroutine, int32_t user);
void videoclose(videonode *node);
void videoplay(videonode *node);
void videopause(videonode *node);
void videorestart(videonode *node);
void videoblit(videonode *node);
void videoframehook(videohookproc hook);
// The system task: advances every node of the list.
int32_t videotask(int32_t argument, int32_t lateness);

// The first node of the list, for tests.
videonode *videolist();
