// The figures' level of detail: the twelve distances, scaled with the view's
// projection and the detail zoom, and the choice of body, gloves, visor,
// face and reflection models by a figure's depth.
#pragma once

#include <array>
#include <cstdint>

struct figure;

// The distances in camera-space depth: bodies, sticks, gloves, faces and the
// camera's aim.
extern std::array<float, 12> figurelods;

// Recomputes the distances from the projection scale and the detail zoom
// (playerdetaillevel).
void figurelodscale();

// No face, the far face, the near face.
enum : int32_t { faceless = 0, farface = 1, nearface = 2 };

// What a figure is drawn with at one depth (body-model numbers; -1 none).
struct figurelodchoice {
  int32_t body;
  int32_t gloves;
  int32_t reflection;
  int32_t face;
  bool visor;
};

// The model choice for figure f at view depth d, on the 3D path or not.  A
// figure drawn as its seated model takes none of these.
figurelodchoice choosefigurelod(const figure &f, float d, bool hardware3d, bool reflections);
