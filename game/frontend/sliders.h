// Value controls: the gauge ("PWR"), a bar showing a value between 0 and a
// maximum; the slider ("SLD"), a track with a draggable thumb between two
// repeating arrows that scrolls lists and tables; and the value slider
// ("SLD"), a horizontal track without arrows for option values.  The sliders
// pass every pointer event of their parts on to their owner, which reads the
// value after each.
#pragma once

#include <cstdint>

#include "frontend/controls.h"

// The gauge's kind data; the cover is always element 1.
struct gaugedata {
  int16_t length, spare, maximum, value, width, height;
};
// The sliders' kind data.
struct sliderdata {
  int16_t range, total, travel, value;
  int32_t dragging;
};
gaugedata gaugeof(const FEcontrol *control);
sliderdata sliderof(const FEcontrol *control);

constexpr uint32_t gaugecovercolour = 0xFF013663u;
constexpr uint32_t slidermarkcolour = 0xFFFFFF50u;
constexpr int32_t sliderdragsound = 3;
constexpr int32_t sliderstepsound = 5;

// Flag bit 1 mirrors the gauge and anchors it at its right end.
void makegauge(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximum,
               int32_t value, int32_t flags);
// Clamps to 0 ... maximum and answers the cover width; the caller redraws.
int32_t setgauge(FEcontrol *control, int32_t value);

void makeslider(FEcontrol *control, int32_t vertical, int32_t x, int32_t y, int32_t length, int32_t total,
                int32_t visible, FEhandler user);
void makesliderarrow(FEcontrol *control, int32_t entry, int32_t x, int32_t y);
// Clamps to 0 ... range, places the thumb and answers its position + 4.
int32_t setslider(FEcontrol *control, int32_t value);
void setsliderrange(FEcontrol *control, int32_t total, int32_t visible);
void makevalueslider(FEcontrol *control, int32_t length, int32_t steps, int32_t value, int32_t x, int32_t y,
                     FEhandler user);

int32_t sliderthumb(FEcontrol *control, int32_t event);
int32_t sliderarrowlook(FEcontrol *control, int32_t event);
