// List controls and labels.  The label ("SYS", not enabled) is one text
// element; its text, font and colour can be changed in place.
#pragma once

#include <cstdint>

struct FEcontrol;

void makelabel(FEcontrol *control, const char *text, int32_t alignment, int32_t x, int32_t y, int32_t fitwidth);
// Left-aligned, in font 1.
void makelabel1(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t fitwidth);
// These change the label's first element; the caller redraws.
void setlabeltext(FEcontrol *control, const char *text);
void setlabelfont(FEcontrol *control, int32_t font);
void setlabelcolour(FEcontrol *control, uint32_t colour);
