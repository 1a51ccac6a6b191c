// The gauge, the slider with its thumb and arrows, and the value slider.
#include "frontend/sliders.h"

#include <algorithm>
#include <cstring>

#include "createw.h"
#include "events/fesound.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "mem.h"
#include "scaled.h"
#include "shape.h"

namespace {

// Entries of the button shape set.
constexpr int32_t shapePW = 107, shapeSA = 111, shapeSB = 119, shapeSK = 121, shapeVB = 125, shapeVC = 126;

const void *shapeat(int32_t index) {
  return buttonshapes != nullptr && index >= 0 && index < buttonshapecount ? buttonshapes[index] : nullptr;
}
int32_t widthof(const void *s) { return s != nullptr ? shapewidth(s) : 0; }
int32_t heightof(const void *s) { return s != nullptr ? shapeheight(s) : 0; }

// Kind data is handled by copy: callers read the whole struct, change fields and write it back
// here. A change that isn't put back is lost, and a copy kept across another write would undo that
// write.
void putgauge(FEcontrol *c, const gaugedata &d) { writekind(c, d); }
void putslider(FEcontrol *c, const sliderdata &d) { writekind(c, d); }

// Runs draw with w as the current window, the windows put back after.
template <typename F>
void drawinto(window *w, F draw) {
  // The caller's window state is kept in this stack buffer, so these calls can nest inside other
  // drawing without disturbing its target.
  alignas(8) uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(w);
  draw();
  restorewindows(saved);
}

// A 32-bit window filled with black holding shape scaled to its size.
window *picturewindow(const void *shape, int32_t width, int32_t height) {
  // The size is kept at 1 or more because a missing shape measures 0 wide and high; the result is
  // then a plain black window rather than an empty one.
  window *w = createwindowadr(std::max(width, 1), std::max(height, 1), 32, defaultmemtype);
  drawinto(w, [&] {
    fillwindow(0xFF000000u);
    if (shape != nullptr) drawshapescaled(shape, 0, 0, width, height);
  });
  return w;
}

int32_t screendepth() {
  const window *d = getdisplaywindow();
  // With no display window, or one that reports depth 0, 16 bits is assumed.
  return d != nullptr && d->bpp != 0 ? d->bpp : 16;
}

// The slider whose track or arrow this is, and the events passed on to it.
int32_t passon(FEcontrol *control, int32_t event) {
  FEcontrol *slider = control->parent;
  if (slider == nullptr) return 0;
  int32_t answer = 0;
  // The slider's own behaviour runs before the owner's handler, and the answer bits of both are
  // combined. The parts are created with a null user handler, so this is how the owner hears of
  // their events.
  if (slider->behaviour != nullptr) answer |= slider->behaviour(slider, event);
  if (slider->user != nullptr) answer |= slider->user(slider, event);
  return answer;
}

// The pointer coordinate along the slider's axis.
int32_t pointeralong(bool vertical) {
  int32_t buttons = 0, x = 0, y = 0;
  getpointer(&buttons, &x, &y);
  return vertical ? y : x;
}

void playdrag(const sliderdata &d) {
  // Pan follows the value as a percentage: value 3 of range 12 gives 25. At the top of the range,
  // or with a range of 0, it is 100, which also avoids dividing by zero.
  const int32_t pan = d.value < d.range && d.range > 0 ? d.value * 100 / d.range : 100;
  GSNDplaypan(0, sliderdragsound, pan);
}

// Moves the thumb group to position g along the axis (pointer dragging).
void placethumb(FEcontrol *track, bool vertical, int32_t g) {
  // Relies on the element order set by maketrack: 1 is the value line, 2 the thumb group. Only
  // coordinates change here, so the caller has to redraw.
  GUIelement *line = &track->elements[1], *thumb = &track->elements[2];
  if (vertical) {
    thumb->y = int16_t(g);
    line->rct.height = int16_t(g + 4);
  } else {
    thumb->x = int16_t(g);
    line->rct.width = int16_t(g + 4);
  }
}

// The value at thumb coordinate g while dragging.
int32_t dragvalue(FEcontrol *track, sliderdata &d, bool vertical) {
  int32_t origin[2] = {0, 0};
  controlorigin(track, origin);
  const void *thumb = track->elements[2].children[0].shp.source;
  const int32_t thumblength = vertical ? heightof(thumb) : widthof(thumb);
  // Half the thumb is taken off so that it centres on the pointer, and the track's origin makes
  // the result relative to the track. The clamp keeps the thumb on the track, and at 0 when there
  // is no travel.
  const int32_t g = std::clamp(pointeralong(vertical) - thumblength / 2 - (vertical ? origin[1] : origin[0]), 0,
                               std::max<int32_t>(d.travel, 0));
  placethumb(track, vertical, g);
  // Adding half the travel rounds to the nearest step. With travel 120 and range 10, g = 50 gives
  // (500 + 60) / 120 = 4. The thumb itself stays at 50 until setslider places it on release.
  return d.travel > 0 ? (g * d.range + d.travel / 2) / d.travel : 0;
}

// The track's three elements: picture window, value line, thumb group.
void maketrack(FEcontrol *track, const void *picture, int32_t width, int32_t height, bool vertical,
               const void *thumb, const void *focused, int32_t linex, int32_t liney, int32_t thumbx, int32_t thumby) {
  initcontrol(track, track->x, track->y, 3, nullptr);
  track->behaviour = sliderthumb;
  GUIelement *e = track->elements;
  // This must remain a window, since sliderthumb casts the element's source to one to read the
  // track's width and height.
  initwindowshape(&e[0], guialllayers, 1, 0, 0, 0, picturewindow(picture, width, height), 255, 0);
  initrect(&e[1], guialllayers, 0, 0, linex, liney, 2, 2, slidermarkcolour, 0);
  (void)vertical;
  initelement(&e[2], guialllayers, 1, 0, thumbx, thumby);
  // Both thumb pictures sit at 0, 0 inside one group, chosen by the control's state, so moving the
  // group moves whichever is showing. The first is also the one measured for the thumb's length.
  GUIelement *pair = allocelements(2, defaultmemtype);
  initshape(&pair[0], fenormal, 0, 0, 0, 0, thumb, 255, 1);
  initshape(&pair[1], fefocused | fepressed, 0, 0, 0, 0, focused, 255, 1);
  setelementchildren(&e[2], pair, 2);
}

}  // namespace

gaugedata gaugeof(const FEcontrol *control) { return readkind<gaugedata>(control); }

sliderdata sliderof(const FEcontrol *control) { return readkind<sliderdata>(control); }

// ---- gauge -------------------------------------------------------------------

void makegauge(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximum,
               int32_t value, int32_t flags) {
  const bool mirrored = (flags & 2) != 0;
  // A mirrored gauge's elements are right-aligned at the control, which
  // therefore stands at its right end: the gauge still covers x .. x + width.
  initcontrol(control, mirrored ? x + width : x, y, 4, nullptr);
  control->tag = fetagpwr;
  const int32_t w = std::max(width, 1), h = std::max(height, 1);
  gaugedata d{};
  d.length = int16_t(std::max(width, height));
  d.maximum = int16_t(maximum);
  d.width = int16_t(width);
  d.height = int16_t(height);
  putgauge(control, d);
  GUIelement *e = control->elements;

  // The bar: the green ramp, dark to bright (bright to dark mirrored).
  window *bar = createwindowadr(w, h, screendepth(), defaultmemtype);
  drawinto(bar, [&] {
    for (int32_t i = 0; i < w; i++) {
      // Scales the column to ramp entries 0 to 63. For a width of 126, column 63 gives entry 31
      // either way round.
      const int32_t entry = mirrored ? 63 * (w - i) / w : 63 * i / w;
      const uint32_t colour = greenramp[std::clamp(entry, 0, buttonrampcount - 1)];
      fillrect(i, 0, 1, h, bar->bpp == 24 ? getcolour(colour) : colour);
    }
  });
  initwindowshape(&e[0], guialllayers, 0, flags, 0, 0, bar, 255, 0);
  // The cover over the part above the value.
  initrect(&e[1], guialllayers, 0, mirrored ? 0 : fontrightx, mirrored ? -width : width, 0, 0, height,
           gaugecovercolour, 0);
  // The scale marks.
  window *marks = createwindowadr(w, h, 32, defaultmemtype);
  drawinto(marks, [&] {
    fillwindow(0);
    const uint32_t mark = getcolour(0xFF000001u);
    // Marks 2 wide at the middle and a quarter of the width to each side: for a width of 100 they
    // start at 49, 24 and 74.
    for (int32_t at : {width / 2 - 1, width / 2 - 1 - width / 4, width / 4 + width / 2 - 1}) fillrect(at, 0, 2, h, mark);
  });
  initwindowshape(&e[2], guialllayers, 0, flags, 0, 0, marks, 255, 2);
  initwindowshape(&e[3], guialllayers, 0, flags, 0, 0, picturewindow(shapeat(shapePW), w, h), 255, 2);
  // Comes last because it reads back the stored maximum and length, and sizes element 1.
  setgauge(control, value);
}

int32_t setgauge(FEcontrol *control, int32_t value) {
  gaugedata d = gaugeof(control);
  // A maximum of 0 or less shows nothing: the cover takes the whole length.
  const int32_t maximum = d.maximum;
  // The upper bound is raised to 0 for a negative maximum, as std::clamp needs bounds in order.
  value = std::clamp(value, 0, std::max(maximum, 0));
  d.value = int16_t(value);
  putgauge(control, d);
  // The cover is the unfilled share: length 100, maximum 50 and value 20 give 100 * 30 / 50 = 60.
  // The full value gives 0 and uncovers the whole bar.
  const int32_t cover = maximum > 0 ? d.length * (maximum - value) / maximum : d.length;
  control->elements[1].rct.width = int16_t(cover);
  return cover;
}

// ---- slider --------------------------------------------------------------------

void makesliderarrow(FEcontrol *control, int32_t entry, int32_t x, int32_t y) {
  initcontrol(control, x, y, 2, nullptr);
  control->tag = fetagbtn;
  // Auto-repeat makes a held arrow keep stepping, through the feautorepeated event that
  // sliderarrowlook handles. The old sound and pointer fields are cleared first so that their bits
  // don't mix with the new sound index.
  control->flags = (control->flags & ~(fesoundmask | fepointermask)) | (16u << fesoundshift) | feautorepeat;
  control->look = sliderarrowlook;
  initshape(&control->elements[0], fenormal, 1, 0, 0, 0, shapeat(entry), 255, 1);
  initshape(&control->elements[1], fefocused | fepressed, 1, 0, 0, 0, shapeat(entry + 1), 255, 1);
}

void makeslider(FEcontrol *control, int32_t vertical, int32_t x, int32_t y, int32_t length, int32_t total,
                int32_t visible, FEhandler user) {
  const bool v = vertical != 0;
  initcontrol(control, x, y, 0, user);
  control->tag = fetagsld;
  if (v) control->flags |= fevertical;
  // Each arrow takes two entries, normal then focused or pressed, so the second arrow is 2 further
  // on. Vertical sliders use 111 and 113, horizontal ones 115 and 117.
  const int32_t first = v ? shapeSA : shapeSA + 4, second = first + 2;
  const void *arrow = shapeat(first);
  const int32_t m = v ? heightof(arrow) : widthof(arrow);
  // Leaves room for a track between the arrows: with arrows of 16, a length of 30 becomes 34 and
  // the track is 2 long.
  if (length <= 2 * m) length = 2 * m + 2;

  FEcontrol *children = allocwidgets(3, defaultmemtype);
  setcontrolchildren(control, children, 3);
  FEcontrol *track = &children[0];
  const void *picture = shapeat(v ? shapeSB + 1 : shapeSB);
  const void *thumb = shapeat(v ? shapeSK + 2 : shapeSK), *focused = shapeat(v ? shapeSK + 3 : shapeSK + 1);
  const int32_t tracklength = length - 2 * m;
  track->x = int16_t(v ? 3 : m);
  track->y = int16_t(v ? m : 3);
  if (v)
    maketrack(track, picture, widthof(picture), tracklength, true, thumb, focused, 4, 0, -3, 0);
  else
    maketrack(track, picture, tracklength, heightof(picture), false, thumb, focused, 0, 4, 0, -3);
  // The low flag byte numbers the parts: 0 the track, 1 the arrow that steps down, 2 the arrow
  // that steps up. sliderarrowlook takes its direction from it.
  track->flags = (track->flags & ~fecontrolbyte) | 0;

  makesliderarrow(&children[1], first, 0, 0);
  children[1].flags = (children[1].flags & ~fecontrolbyte) | 1;
  sethelptext(&children[1], v ? 1533 : 1535);
  makesliderarrow(&children[2], second, v ? 0 : length - m, v ? length - m : 0);
  children[2].flags = (children[2].flags & ~fecontrolbyte) | 2;
  sethelptext(&children[2], v ? 1534 : 1536);
  // The parts find the slider's data and owner through this link; without it their handlers do
  // nothing and answer 0.
  for (int32_t i = 0; i < 3; i++) children[i].parent = control;

  sliderdata d{};
  // Travel is the distance the thumb's leading edge can move. It has to be stored before
  // setsliderrange, which places the thumb by it.
  d.travel = int16_t(tracklength - (v ? heightof(thumb) : widthof(thumb)));
  putslider(control, d);
  setsliderrange(control, total, visible);
}

int32_t setslider(FEcontrol *control, int32_t value) {
  sliderdata d = sliderof(control);
  value = std::clamp(value, 0, std::max<int32_t>(d.range, 0));
  d.value = int16_t(value);
  putslider(control, d);
  // The inverse of dragvalue, also rounded: value 4 of range 10 over travel 120 gives 485 / 10 =
  // 48. A range of 0 or less puts the thumb at the start.
  const int32_t position = d.range > 0 ? (d.travel * value + d.range / 2) / d.range : 0;
  if (controlchildcount(control) > 0 && control->children != nullptr)
    placethumb(&control->children[0], (control->flags & fevertical) != 0, position);
  return position + 4;
}

void setsliderrange(FEcontrol *control, int32_t total, int32_t visible) {
  sliderdata d = sliderof(control);
  // The range is the highest first position: 30 rows with 10 visible give 20. When everything fits
  // it is 0 or negative, and setslider then holds the value at 0.
  d.range = int16_t(total - visible);
  d.total = int16_t(total);
  putslider(control, d);
  // Setting the current value again clamps it to the new range and moves the thumb: 18 becomes 12
  // if the range shrinks to 12.
  setslider(control, d.value);
}

void makevalueslider(FEcontrol *control, int32_t length, int32_t steps, int32_t value, int32_t x, int32_t y,
                     FEhandler user) {
  initcontrol(control, x, y, 0, user);
  control->tag = fetagsld;
  FEcontrol *children = allocwidgets(1, defaultmemtype);
  setcontrolchildren(control, children, 1);
  FEcontrol *track = &children[0];
  const void *bar = shapeat(shapeVB), *thumb = shapeat(shapeVC), *focused = shapeat(shapeVC + 1);
  const int32_t trackheight = heightof(bar);
  maketrack(track, bar, length, trackheight, false, thumb, focused, 2, 9, 0,
            (trackheight - widthof(thumb) + 10) / 2);
  track->elements[1].rct.height = 2;
  track->parent = control;
  sliderdata d{};
  // Values count from 0, so 5 steps give 0 to 4.
  d.range = int16_t(steps - 1);
  d.total = 1;
  d.travel = int16_t(length - widthof(thumb));
  putslider(control, d);
  setslider(control, value);
}

int32_t sliderthumb(FEcontrol *control, int32_t event) {
  FEcontrol *slider = control->parent;
  if (slider != nullptr) {
    sliderdata d = sliderof(slider);
    const bool v = (slider->flags & fevertical) != 0;
    // The dragging test keeps one drag to one pushed pointer clip, which the release below pops.
    if (event == feleftpressed && d.dragging == 0) {
      int32_t origin[2] = {0, 0};
      controlorigin(control, origin);
      const void *thumb = control->elements[2].children[0].shp.source;
      const int32_t tw = widthof(thumb), th = heightof(thumb);
      const auto *picture = static_cast<const window *>(control->elements[0].shp.source);
      const int32_t width = picture->width, height = picture->height;
      // The clip holds the pointer to where the thumb's centre can go. On a horizontal track of
      // 140 with a thumb of 20 it starts 10 in and spans 121 positions, so the thumb runs from 0
      // to 120.
      if (v)
        pushpointerclip(origin[0], origin[1] + th / 2, width, height - th + 1);
      else
        pushpointerclip(origin[0] + tw / 2, origin[1], width - tw + 1, height);
      d.value = int16_t(dragvalue(control, d, v));
      stopmouserepeat();
      d.dragging = 1;
      putslider(slider, d);
      playdrag(d);
    } else if (event == fepointermoved && d.dragging != 0) {
      const int32_t value = dragvalue(control, d, v);
      // Redrawn on every move because the thumb follows the pointer by pixels, even while the
      // rounded value stays the same.
      redrawcontrol(control);
      if (value != d.value) {
        d.value = int16_t(value);
        putslider(slider, d);
        playdrag(d);
      }
    } else if (event == feactivate && d.dragging != 0) {
      FEsoundstop(sliderdragsound);
      d.dragging = 0;
      // The ended drag is stored before setslider, which reads the data afresh and writes it back.
      // setslider then snaps the thumb from the pointer's position to the exact one for the value.
      putslider(slider, d);
      poppointerclip();
      setslider(slider, d.value);
    }
  }
  // Passed on last, so the owner already finds the new value when it reads the slider.
  return passon(control, event);
}

int32_t sliderarrowlook(FEcontrol *control, int32_t event) {
  FEcontrol *slider = control->parent;
  if (slider != nullptr && (event == feactivate || event == feautorepeated)) {
    const sliderdata d = sliderof(slider);
    const int32_t step = (control->flags & fecontrolbyte) == 1 ? -1 : 1;
    const bool moves = step < 0 ? d.value > 0 : d.value < d.range;
    // The sound plays only if the value will change; at either end setslider merely clamps the
    // step back.
    if (moves) FEsoundplay(sliderstepsound);
    setslider(slider, d.value + step);
    if (controlchildcount(slider) > 0) redrawcontrol(&slider->children[0]);
  }
  return passon(control, event);
}
