// Positions, zones and position swaps of the skaters.
#pragma once

#include <cstdint>

struct actor;

// Refreshes a skater's lateral band and depth zone flags.
void updatezoneflags(actor *a);
// Gives the actor a playing position, swapping with its holder.
void takeposition(actor *a, int32_t position);
// 1 when the actor may leave the ice for a line change now.
int32_t canchangeline(actor *a);
// 1 when one of the carrier's three pressure markers is set.
int32_t pressuremarked(actor *a);
// The projection of a point on a line through the origin along direction:
// the line parameter (-1 when the direction is degenerate), the closest
// point of the line and the point's distance from it.
float projectonline(const float *point, const float *direction, float *closest, float *offset);
