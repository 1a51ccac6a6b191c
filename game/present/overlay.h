// Overlay requests, panel slots and the match panel fonts.
#pragma once

// Loads the fonts of the match panels.
void loadoverlayfonts();
// Frees the fonts of the match panels.
void freeoverlayfonts();

#include <cstdint>

// The shot meter label of a human shooter: attached to a figure with the
// bar's good-zone and second values and the time of a full bar; removed; set
// to a percent 0..100; the speed in miles an hour.
void labelattach(int32_t figure, int32_t first, int32_t second, int32_t duration);
void labelclear();
void labelsetvalue(int32_t value);
void labelshotspeed(int32_t speed);
