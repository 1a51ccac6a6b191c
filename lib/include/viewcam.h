// View cameras and view windows: up to four secondary cameras, each showing
// its picture in a window of the screen, expressed every frame in the space of
// the main camera so that world polygons can be textured with their pictures.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

constexpr int32_t viewcameracount = 4;

struct viewcamera {
  uint8_t flags;  // bit 0: in use
  vector3 position;      // world coordinates
  vector3 viewposition;  // in the main camera's space (updateviewcameras)
  vector3 forward;       // (0, 0, 4000) of the camera's frame in the main camera's frame
  int32_t yaw, pitch;    // 16-bit angles
  matrix3 matrix;        // the camera's rotation
  matrix3 relmatrix;     // main-camera space to the camera's frame
  int32_t minx, minxy;   // the screen extents its picture was drawn at this frame
  int32_t maxx, maxxy;
};

struct viewwindow {
  uint8_t flags;  // bit 0: in use
  viewcamera *camera;
  int32_t x, y;
  int32_t width, height;
};

extern std::array<viewcamera, viewcameracount> viewcameras;
extern std::array<viewwindow, viewcameracount> viewwindows;

// Every record free and cleared (tests).
void resetviews();

// Null when all four are in use.
viewcamera *allocviewcamera();
viewwindow *allocviewwindow(viewcamera *camera);
void setviewwindowsize(viewwindow *window, int32_t width, int32_t height);
void setviewangles(viewcamera *camera, int32_t yaw, int32_t pitch);
void aimviewcamera(viewcamera *camera, const vector3 *point);
void setviewposition(viewcamera *camera, const vector3 *point);
void freeviews();
// Once a frame, after the main camera (position, matrix) is set.
void updateviewcameras(const vector3 *position, const matrix3 *matrix);

// The most vertices viewtexpoly takes: a polygon with more could outgrow the
// clip buffers and is not drawn.
constexpr int32_t viewpolymax = 32;

// Draws one polygon (count points in main-camera space) textured with the
// picture (a shape) that the window's camera sees of it.
void viewtexpoly(const void *picture, const viewwindow *window, int32_t count, const vector3 *vertices);
// Lines from the window's camera to the extents its picture was drawn at.
void drawviewextents(const viewwindow *window);
