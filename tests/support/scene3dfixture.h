// The 3D path of the match drawing on the fake renderer driver, as the tests
// of the draw layer and the indicators set it up: the drawing pool, the
// driver and the 3D front-end over a 640 x 480 view, and the arena archive.
#pragma once

#include <vector>

#include "fakedriverhost.h"
#include "golden.h"

// A 16 MB drawing pool with the row tables, and the drawing globals put back
// afterwards.
struct drawingpool {
  drawingpool();
  drawingstate state;
};

// The fake renderer driver with the 3D front-end over a 640 x 480 view and
// the texture groups on the 3D path; all of it reset again on leaving.
struct fake3d {
  drawingpool pool;
  fakedriverhold fake;
  fake3d();
  ~fake3d();
  fake3d(const fake3d &) = delete;
  fake3d &operator=(const fake3d &) = delete;
  // Every vertex the draws sent, in order; the log is cleared.
  std::vector<screenvertex> vertices();
  // The draw calls in the log, in order.
  std::vector<fakecall> draws();
};

// The arena archive of the fixture installed and made current (the
// indicator models load from it).
void openarena();
