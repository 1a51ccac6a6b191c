// The ice surface: one model instance in the rink plane with the arena's
// logos, the centre picture and the markings' parts; loaded for the 3D,
// 16-bit and 8-bit paths, drawn first in every view, and worn over a period
// (a scratch layer on the 3D path, the ice colours of the 8-bit palette).
#pragma once

#include <array>
#include <cstdint>

#include "faceprim.h"
#include "vecmath.h"

struct orimodel;
struct oriinstance;

struct icestate {
  orimodel *model;
  oriinstance *instance;
  int32_t group;
  void *shapes;
  int32_t scratchgroup;
  void *scratchshapes;
  // 3D path: flatice, logos, icepolys; software: center4, icepolys, logos,
  // center1, center16.
  int32_t flatice, logos, icepolys, center4, center1, center16;
  int32_t scratchmaterial, newicematerial;
  std::array<uint8_t, 3> cleancolour;
  std::array<uint8_t, 24> wornpalette, cleanpalette;
  std::array<const void *, 3> mips;
  std::array<int32_t, 4> cornertags;  // c3, c2, c1, c0
  const vector3 *goal0, *goal1, *referee;
  uint32_t flatcolour;
  uint32_t creasecolour;
  int32_t wear;
  int32_t textured;
  std::array<uint8_t, 256> colourset;
  // The markings' models of the 3D and 16-bit paths.
  orimodel *focirclemodel, *ctrcircmodel, *creasemodel;
  oriinstance *focircle, *ctrcirc, *crease;
};
extern icestate ice;
// The palette indexes the 8-bit ice pictures use, and the line colours.
extern std::array<uint8_t, 256> &icecolourset;

void loadice(int32_t arena);
void freeice();
void drawice();
void seticetint(int32_t level, int32_t rebuild);
void seticelight(float r, float g, float b);
void finishicematerials();

// The face routines of the ice.
int32_t icefacearea(const primword *record);
void faceicemip(primword *record);
void faceiceshape(primword *record);
void faceicecentre(primword *record);
int32_t faceicehw(oriinstance *instance, const uint8_t *face);
// The same without the near-plane fill: clipped or sent straight.
int32_t faceicequad(oriinstance *instance, const uint8_t *face);
// The screen area of an indexed polygon of the current face tables, counted
// as icefacearea counts a face.
int32_t iceindexedarea(int32_t count, const int32_t *indices);
// The sparkle's colour for a camera height and field of view (radians).
uint32_t icesparklecolour(float height, float fov);

void resetice();
