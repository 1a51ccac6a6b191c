// View cameras and view windows.
#include "viewcam.h"

#include <cmath>

#include "fixmath.h"
#include "graphics.h"

std::array<viewcamera, viewcameracount> viewcameras;
std::array<viewwindow, viewcameracount> viewwindows;

namespace {

// The main camera of the last update.
vector3 mainposition;
matrix3 mainmatrix;

// A coordinate difference truncated to an integer, held within 32 bits.
int32_t truncated(float f) {
  constexpr float limit = 2147483520.0f;  // the largest float below 2^31
  if (f != f) return 0;
  if (f > limit) f = limit;
  if (f < -limit) f = -limit;
  return static_cast<int32_t>(f);
}

}  // namespace

void resetviews() {
  viewcameras = {};
  viewwindows = {};
  mainposition = {};
  mainmatrix = {};
}

viewcamera *allocviewcamera() {
  for (viewcamera &c : viewcameras) {
    if (c.flags & 1) continue;
    c.flags |= 1;
    setviewangles(&c, 0, 0);
    c.position = {0.0f, 0.0f, 0.0f};
    return &c;
  }
  return nullptr;
}

viewwindow *allocviewwindow(viewcamera *camera) {
  for (viewwindow &w : viewwindows) {
    if (w.flags & 1) continue;
    w.flags |= 1;
    w.camera = camera;
    w.x = 220;
    w.y = 100;
    w.width = 200;
    w.height = 200;
    return &w;
  }
  return nullptr;
}

void setviewwindowsize(viewwindow *window, int32_t width, int32_t height) {
  window->width = width;
  window->height = height;
  window->x = wrapsub(displaywidth.load(), width) / 2;
  window->y = wrapsub(displayheight.load(), height) / 2;
}

void setviewangles(viewcamera *camera, int32_t yaw, int32_t pitch) {
  camera->yaw = yaw;
  camera->pitch = pitch;
  matrix3 y, x;
  matrotyangle(&y, yaw);
  matrotxangle(&x, pitch);
  matmul(&y, &x, &camera->matrix);
}

void aimviewcamera(viewcamera *camera, const vector3 *point) {
  int32_t dx = truncated(point->x - camera->position.x);
  int32_t dy = truncated(point->y - camera->position.y);
  int32_t dz = truncated(point->z - camera->position.z);
  int32_t yaw = wrapneg(fixatan2(dx, dz));
  int32_t pitch = fixatan2(dy, fixdist(dx, dz));
  setviewangles(camera, yaw, pitch);
}

void setviewposition(viewcamera *camera, const vector3 *point) { camera->position = *point; }

void freeviews() {
  for (viewwindow &w : viewwindows) w.flags &= static_cast<uint8_t>(~1u);
  for (viewcamera &c : viewcameras) c.flags &= static_cast<uint8_t>(~1u);
}

void updateviewcameras(const vector3 *position, const matrix3 *matrix) {
  mainposition = *position;
  mainmatrix = *matrix;
  matrix3 t;
  mattranspose(matrix, &t);
  for (viewcamera &c : viewcameras) {
    if (!(c.flags & 1)) continue;
    vector3 d;
    vecsub(&c.position, position, &d);
    transformpoint(&d, matrix, &c.viewposition);
    matmul(&t, &c.matrix, &c.relmatrix);
    matrix3 back, tomain;
    mattranspose(&c.matrix, &back);
    matmul(&back, matrix, &tomain);
    const vector3 ahead{0.0f, 0.0f, 4000.0f};
    transformpoint(&ahead, &tomain, &c.forward);
    c.minx = 9999;
    c.maxx = -9999;
  }
}
