// A movie player for tests, fuzzing and benchmarks that drives the MAD
// decoder as the front end's video nodes do: the whole file in memory, two
// frame buffers "MAD MEM1" and "MAD MEM2", the first frame decoded at once,
// records walked by their lengths (wrapping with the loop flag), buffers
// swapped before every frame but a droppable one, droppable frames skipped
// when dropping or 67 ms late, a skip to the next key frame past 133 ms, any
// other tag ending playback, and frame times from getmsticks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct madplayer {
  const uint8_t *file = nullptr;
  size_t size = 0;
  int32_t width = 0, height = 0;
  uint32_t duration = 0;  // 16.16 milliseconds
  uint32_t *last = nullptr;      // the frame shown last
  uint32_t *previous = nullptr;  // the frame before it
  size_t next = 0;               // the record to play next
  bool loop = false, drop = false, ended = false;
  bool seeking = false;  // skipping to the next key frame
  uint32_t start = 0;  // getmsticks at the first frame
  int64_t frames = 0;  // frame times passed since the first frame
  int32_t decoded = 0, dropped = 0, skipped = 0, corrupt = 0;
  // Draws a decoded frame (the callback's buffer is last).
  std::function<void(const madplayer &)> show;
};

// Opens a movie and decodes its first frame; false when the first record is
// not a key frame of a size the decoder takes, or memory is short.
bool madopen(madplayer *p, const uint8_t *file, size_t size, bool loop);
// Plays the next frame whose time has come (dropping and skipping late
// records on the way); returns the frames decoded (0 or 1).
int32_t madupdate(madplayer *p);
void madclose(madplayer *p);
