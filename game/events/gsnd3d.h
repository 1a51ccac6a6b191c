// Positional sound effects: a match sound is heard from the television
// camera, its loudness from its distance to an ear point near the camera,
// its pan (or the rear path) from its bearing against the camera's heading,
// and a Doppler bend from the speeds of the source and the camera.
#pragma once

#include <cstdint>

#include "events/gsndsfx.h"

// What the layer reads of the presentation: camera 0's position, heading
// (radians) and field of view (radians), the current camera's look-at point
// and its velocity.
struct gsndcamera {
  float position[3];
  float heading;
  float fov;
  float target[3];
  float velocity[3];
};
// The view gsndreadcamera gives while the match cameras do not run: a fixed
// camera behind the end of the rink (tests set it).
extern gsndcamera gsndcameraview;
void gsndreadcamera(gsndcamera *out);

// The listener's last camera state (position and heading), kept between the
// voice updates for the camera-cut rule.
struct gsndlastcamera {
  float position[3];
  float heading;
};
extern gsndlastcamera gsndlastcam;
// The fixed view and a cleared last state (tests start from them).
void gsnd3dreset();

// Where a source lies for the listener.
struct gsndheard {
  int32_t distance;
  int32_t elevation;
  int32_t ear[3];
  int32_t velocity[3];  // the listener's, whole units
};
// The azimuth (16-bit) of a source point and the rest of the view.
int32_t GSNDlistenerview(const int32_t *source, gsndheard *out);
// The pan (0..127) of a front-path source at a 16-bit azimuth.
int32_t panofazimuth(int32_t azimuth);
// The Doppler pitch bend 32..96, or 64; velocities are 16.16.
int32_t GSNDdopplerbend(const int32_t *source, const int32_t *ear, const int32_t *sourcevelocity,
                        const int32_t *listenervelocity);
// The library volume of a slot's sound at a distance.
int32_t GSNDdistvolume(int32_t slot, int32_t distance);

int32_t GSNDplay3d(int32_t slot, int32_t sound, const int32_t *point);
int32_t GSNDplayobject(int32_t slot, int32_t sound, gsndsource object);
void GSNDupdate3d();
