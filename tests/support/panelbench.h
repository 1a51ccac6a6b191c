// A match picture for tests and benchmarks of the panel layer and the display
// manager: a palette with an inverse table, the panel layer started, the
// display manager with a main view of a pattern and a back surface, frames
// driven by a hand-set tick count; draw and close routines that record their
// calls; and the span lists and frames read back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "golden.h"

struct window;
struct dmanitem;

// What recorded draw and close routines heard.
struct drawcall {
  int32_t panel, mode, value;
};
extern std::vector<drawcall> drawcalls;
extern std::vector<int32_t> closecalls;
// The body recorddraw runs after noting the call (none: it draws nothing).
extern std::function<void(int32_t mode, int32_t value)> panelpaint;
void recorddraw(int32_t mode, int32_t value);
void recordclose(int32_t closed);

// The palette the bench sets: a 6 x 6 x 6 cube at 0..215, greys at 216..245,
// 246..255 unusable for matching.
uint32_t benchcolour(int32_t index);
// The pattern of the main view at a pixel (indices 0..215).
uint8_t viewpixel(int32_t x, int32_t y);

struct panelbench {
  explicit panelbench(int32_t width = 640, int32_t height = 480, int32_t sixteen = 0);
  ~panelbench();
  panelbench(const panelbench &) = delete;
  panelbench &operator=(const panelbench &) = delete;

  // One frame after ticks timer ticks: the panels drawn, the picture composed.
  void frame(int32_t ticks = 1);
  // The composed picture.
  window *screen() const;
  uint8_t pixel(int32_t x, int32_t y) const;
  // The spans of a screen row: "layer:x+width" with "c" for a composed span
  // and its kind in hex, space-separated.
  std::string spans(int32_t y) const;
  // Fills the main view with its pattern again.
  void paintview();

  dmanitem *main = nullptr;
  window *view = nullptr;

 private:
  drawingstate saved;
  const void *savedrenderer;
  int32_t (*savedopen)(int32_t, int32_t, int32_t);
  int32_t savedsoft16;
};

// An 8-bit window of width x height whose pixels are given row by row (a
// shorter list repeats its last value); removed by the caller.
window *benchsprite(int32_t width, int32_t height, const std::vector<uint8_t> &pixels);
// Pixel (x, y) of an 8-bit window.
uint8_t &windowpixel(window *w, int32_t x, int32_t y);
