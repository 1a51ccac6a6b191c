// Vertex lighting of primitive lists: one directional light, an ambient term,
// a highlight term and an environment reflection, computed into the list's
// vertex colours (and, for the environment, into its second vertex array).
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

struct oriinstance;

// Light modes.
enum : int32_t {
  lm_off = 0,
  lm_ambient = 1,
  lm_diffuse = 2,
  lm_diffusehighlight = 3,
  lm_highlight = 4,
  lm_diffuseenvironment = 5,
  lm_environment = 6,
};

// Lighting marks: the pass that last lit a vertex.
enum : uint8_t { mark_ambient = 1, mark_diffuse = 2, mark_highlight = 3, mark_environment = 5 };

struct orilightstate {
  int32_t lightmode;
  std::array<float, 3> ambient;  // red, green, blue
  std::array<float, 3> light;
  vector3 lightdirection;  // world space, not normalised
  vector3 viewdirection;
  // Of the instance last set up: both directions in its model space and the
  // half vector between them.
  vector3 modellight, modelview, halfvector;
  int32_t envgroup;  // the texture group of the environment pass
};
extern orilightstate orilight;

// The lighting state as the program starts (tests).
void resetorilight();

void orisetlightmode(int32_t mode);
void orisetambient(float red, float green, float blue);
void orisetlight(float red, float green, float blue);
void orisetambientlevel(float level);
void orisetlightlevel(float level);
void orisetenvgroup(int32_t group);

// 1 when it lit, 0 without a list, faces or a light mode.
int32_t orilightinstance(oriinstance *instance);

// The steps on one list face, as the drawing passes run them.  Set-up turns
// the directions into the instance's model space (and clears the marks when
// asked).  The highlight and environment steps answer 0 for a face whose
// material has no highlight (the pass does not draw it).
void orilightsetup(oriinstance *instance, int32_t clearmarks);
void orilightambient(oriinstance *instance, int32_t face);
void orilightdiffuse(oriinstance *instance, int32_t face);
int32_t orilighthighlight(oriinstance *instance, int32_t face);
int32_t orilightenvironment(oriinstance *instance, int32_t face);
