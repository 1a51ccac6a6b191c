// The software path's body-part order: the depth offsets of each part by the
// side the camera sees the figure from, and the turn count of a projected
// shadow polygon.
#pragma once

#include <array>
#include <cstdint>

struct figure;

// Offsets r0..r13 for skaters (row 0) and goalies (row 1, r0..r11), by quadrant.
extern const std::array<std::array<std::array<int32_t, 14>, 4>, 2> figurepartorder;

// The camera's bearing relative to the figure's facing, rounded to the
// nearest quarter turn: 0 .. 3.
int32_t figurequadrant(const figure &f);

// Sign changes of the vertical step around a polygon of n screen points
// (x, y pairs), the closing step included; a convex polygon gives 2.  Flat
// steps change nothing.
int32_t polyturns(int32_t n, const float *points);
