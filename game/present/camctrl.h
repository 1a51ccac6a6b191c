// Camera control: the operations through which the director, its scripts,
// the inset view, the replay viewer and the developer tools steer the
// cameras between updates.  They change camera fields only; the motion
// happens in the next camera update.
#pragma once

#include <cstdint>

#include "vecmath.h"

// Field of view of a zoom level 0 (widest) .. 100 (narrowest).
float zoomlevelfov(int32_t level);

void selectcamera(int32_t n, int32_t kind);
void camselectwithtarget(int32_t kind, int32_t target);
// kind -1: one of the arena cameras 21..26 at random.
void camselectorbit(int32_t kind, int32_t target, int32_t size);
void camtarget(int32_t target);
void camsettarget(int32_t n, int32_t target);
void camblendtarget(int32_t target, int32_t duration);
void camlookat(int32_t x, int32_t y, int32_t z);
void camblendlookat(int32_t x, int32_t y, int32_t z, int32_t duration);
void camblendsize(int32_t size, int32_t duration);
void camjumpto(const vector3 &p);
void cammoveto(const vector3 &p, const vector3 &endvelocity, int32_t duration);
void camsetzoomlevel(int32_t level);
void camzoomto(int32_t level, int32_t duration);
void camsetaimoffset(int16_t x, int16_t y);
void camstopeases();
void camjumpnext();
// Parameters 1..6 take a number, 7 a point, 8 a field of view.
void camsetparam(int32_t param, int32_t value);
void camsetparam(int32_t param, const vector3 &p);
void camsetparam(int32_t param, float fov);
// Free camera: control 0..7 with mouse deltas.
void freecammove(int32_t control, int32_t dx, int32_t dy);
