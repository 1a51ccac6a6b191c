// The shared 3D camera, the transform and projection of instances, depth keys
// for painter's order, and drawing by the instance's path: the primitive
// list, face primitives, or the per-face path that reads the model's faces.
#pragma once

#include <cstdint>

#include "vecmath.h"

struct oriinstance;

struct oricamera {
  matrix3 matrix;     // world directions into camera directions
  matrix3 transpose;
  vector3 position;
  int32_t set;
};
extern oricamera oricam;

constexpr int32_t orikeycount = 5000;

void orisetcameramatrix(const matrix3 *m);
void orisetcameraposition(const vector3 *p);
int32_t oriprojectpoint(const vector3 *world, vector3 *camera, screenpointint *screen);
int32_t oritransforminstance(oriinstance *instance);
int32_t oriprojectinstance(oriinstance *instance);
void orifacekeys(oriinstance *instance, int32_t count, int32_t *faces);
void oriinstfacekeys(oriinstance *instance);

void oribegindraw(oriinstance *instance);
void oridrawface(int32_t face);
void oridrawfaces(oriinstance *instance, int32_t count, const int32_t *faces);
void oridrawpart(oriinstance *instance, int32_t part);
void oridraw(oriinstance *instance);
void oridrawall(oriinstance *instance);
void oridrawprimsreversed(oriinstance *instance);
