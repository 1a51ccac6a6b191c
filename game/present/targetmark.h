// The camera target marker: a cross on the ice at the point the free
// camera's cursor has picked, shown and hidden by the replay viewer.
#pragma once

#include <cstdint>

// Set while the marker is shown.
extern int32_t targetmarkershown;

// The marker's colours: green on the puck, a net or a figure, red on a free point.
constexpr uint32_t targetmarkeron = 0xFF00AA00u;
constexpr uint32_t targetmarkerfree = 0xFFAA0000u;

// The marker's colour for a camera target.
uint32_t targetmarkercolour(int32_t target);
// Draws the marker into the view being drawn when it is shown.
void drawtargetmarker();
// Puts the cursor point at camera 0's look-at point and shows the marker.
void marktargetatcamera();
void showtargetmarker();
void hidetargetmarker();
