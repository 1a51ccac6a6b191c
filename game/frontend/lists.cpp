// List controls and labels.
#include "frontend/lists.h"

#include "frontend/controls.h"
#include "frontend/guielem.h"

namespace {

void labelin(FEcontrol *control, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y,
             int32_t fitwidth) {
  initcontrol(control, x, y, 1, nullptr);
  control->flags &= ~feenabled;
  inittext(&control->elements[0], guialllayers, 1, alignment, 0, 0, text, font, 0xFFFFFFFFu, fitwidth, 0);
}

GUIelement *labeltext(FEcontrol *control) {
  return control != nullptr && control->elements != nullptr && controlelementcount(control) > 0
             ? &control->elements[0]
             : nullptr;
}

}  // namespace

void makelabel(FEcontrol *control, const char *text, int32_t alignment, int32_t x, int32_t y, int32_t fitwidth) {
  labelin(control, text, 0, alignment, x, y, fitwidth);
}

void makelabel1(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t fitwidth) {
  labelin(control, text, 1, 0, x, y, fitwidth);
}

void setlabeltext(FEcontrol *control, const char *text) {
  if (GUIelement *e = labeltext(control)) e->txt.text = text;
}

void setlabelfont(FEcontrol *control, int32_t font) {
  if (GUIelement *e = labeltext(control)) e->txt.font = static_cast<uint8_t>(font);
}

void setlabelcolour(FEcontrol *control, uint32_t colour) {
  if (GUIelement *e = labeltext(control)) e->txt.colour = colour;
}
