// List controls and labels.
#include "frontend/lists.h"

#include <algorithm>
#include <cstring>

#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/sliders.h"
#include "mem.h"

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

// ---- scroll list -------------------------------------------------------------------

namespace {

void putlist(FEcontrol *list, const scrolllistdata &d) { memcpy(list->kind, &d, sizeof d); }

// Items first ... first + visible - 1 shown (enabled unless unavailable),
// the others hidden, disabled and marked scrolled out.
void showwindow(FEcontrol *holder, const scrolllistdata &d) {
  FEcontrol *items = holder->children;
  const int32_t count = controlchildcount(holder);
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    FEcontrol *item = &items[i];
    if (i >= d.first && i < d.first + d.visible) {
      item->flags |= fevisible;
      if (controlstate(item) != feunavailable) item->flags |= feenabled;
      item->counts &= ~fescrolledout;
    } else {
      item->flags &= ~(fevisible | feenabled);
      item->counts |= fescrolledout;
    }
  }
}

void setshown(FEcontrol *c, bool shown) {
  if (shown)
    c->flags |= fevisible | feenabled;
  else
    c->flags &= ~(fevisible | feenabled);
}

// Scrolls to first; force scrolls even when it did not change; fromoutside
// also moves the slider.
void scrollto(FEcontrol *list, int32_t first, bool force, bool fromoutside) {
  scrolllistdata d = scrolllistof(list);
  first = std::clamp(first, 0, std::max<int32_t>(d.range, 0));
  if (first == d.first && !force) return;
  d.first = int16_t(first);
  putlist(list, d);
  FEcontrol *holder = &list->children[0];
  const bool vertical = (list->flags & fevertical) != 0;
  if (holder->children != nullptr && first < controlchildcount(holder)) {
    const FEcontrol &top = holder->children[first];
    if (vertical)
      holder->y = int16_t(-top.y);
    else
      holder->x = int16_t(-top.x);
  }
  showwindow(holder, d);
  FEcontrol *slider = &list->children[1];
  if (fromoutside && (slider->flags & fevisible) != 0) setslider(slider, first);
  layoutcontrols(holder->children, controlchildcount(holder));
}

// The slider's user handler: every event of its parts scrolls to its value.
int32_t scrolllistslider(FEcontrol *slider, int32_t) {
  if (slider->parent != nullptr) scrollto(slider->parent, sliderof(slider).value, false, false);
  return 0;
}

}  // namespace

scrolllistdata scrolllistof(const FEcontrol *list) {
  scrolllistdata d;
  memcpy(&d, list->kind, sizeof d);
  return d;
}

int32_t makescrolllist(FEcontrol *list, FEcontrol *items, int32_t count, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t vertical, int32_t visible) {
  if (list == nullptr) return 1;
  count = std::max(count, 0);
  initcontrol(list, x, y, 0, nullptr);
  list->tag = fetagscl;
  list->flags |= fenavcontainer | (vertical != 0 ? fevertical : 0u);
  FEcontrol *children = allocwidgets(2, defaultmemtype);
  setcontrolchildren(list, children, 2);
  FEcontrol *holder = &children[0], *slider = &children[1];
  if (vertical != 0)
    makeslider(slider, 1, width + 20, 0, height, count, visible, scrolllistslider);
  else
    makeslider(slider, 0, 0, height + 20, width, count, visible, scrolllistslider);
  setshown(slider, count > visible);
  slider->flags |= fenavcontainer;
  initcontrol(holder, 0, 0, 0, nullptr);
  holder->flags |= fenavcontainer;
  setcontrolchildren(holder, items, items != nullptr ? count : 0);
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    items[i].parent = holder;
    if ((items[i].flags & feenabled) == 0) setcontrolstate(&items[i], feunavailable);
  }
  holder->parent = slider->parent = list;
  scrolllistdata d{};
  d.visible = int16_t(count > visible ? visible : count);
  d.count = int16_t(count);
  d.range = int16_t(count > visible ? count - visible : 0);
  d.width = int16_t(width);
  d.height = int16_t(height);
  putlist(list, d);
  showwindow(holder, d);
  return 0;
}

int32_t scrolllistscroll(FEcontrol *list, int32_t first) {
  if (list == nullptr || list->tag != fetagscl) return 1;
  scrollto(list, first, false, true);
  return 0;
}

void scrolllistcount(FEcontrol *list, int32_t count, int32_t visible) {
  if (list == nullptr || list->tag != fetagscl) return;
  scrolllistdata d = scrolllistof(list);
  d.visible = int16_t(std::min(visible, count));
  d.count = int16_t(count);
  d.range = int16_t(count - d.visible);
  putlist(list, d);
  FEcontrol *slider = &list->children[1];
  if (d.range <= 0) {
    setshown(slider, false);
  } else {
    setshown(slider, true);
    setsliderrange(slider, count, d.visible);
  }
  scrollto(list, d.first, true, true);
}
