// The camera target marker.
#include "present/targetmark.h"

#include "present/camera.h"
#include "present/markers.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "vecmath.h"

int32_t targetmarkershown = 0;

uint32_t targetmarkercolour(int32_t target) {
  const bool snapped = (target >= 0 && target <= 2) || (target >= 24 && target <= 65);
  return snapped ? targetmarkeron : targetmarkerfree;
}

void drawtargetmarker() {
  scenehooknote("drawtargetmarker");
  if (targetmarkershown == 0) return;
  // The cursor point on the ice, in the space of the view being drawn.
  const vector3 point{scriptpoint.x, 0.0f, scriptpoint.z};
  const vector3 eye{scenecamera.x, scenecamera.y, scenecamera.z};
  vector3 relative{}, view{};
  vecsub(&point, &eye, &relative);
  transformpoint(&relative, reinterpret_cast<const matrix3 *>(scenecamera.m), &view);
  // Behind the near plane there is nothing to draw.
  if (view.z < viewprojection.nearz) return;
  drawcrossvariant(point, 1.5f, targetmarkercolour(lastcamtarget));
}

void marktargetatcamera() {
  scriptpoint = *cameraposptr(0);
  targetmarkershown = 1;
}

void showtargetmarker() { targetmarkershown = 1; }

void hidetargetmarker() { targetmarkershown = 0; }
