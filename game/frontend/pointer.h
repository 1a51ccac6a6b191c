// The front end's mouse pointer: five animated sets of pictures drawn over
// the menu screen each frame, and a stack of confinement rectangles that
// dialogs, sliders and drop-down lists push and pop.
#pragma once

#include <array>
#include <cstdint>

// A pointer set: byte 0 = frames x 2 + 1 (bit 0: the frames are owned
// copies), byte 1 = ticks per frame, bits 16-21 hot-spot x, 22-27 hot-spot y.
struct pointerset {
  uint32_t info;
  void **frames;
};

constexpr int32_t pointerkinds = 5;
constexpr int32_t pointernone = 5;
constexpr int32_t pointerclipdepth = 20;
constexpr int32_t pointerticksperframe = 10;

inline int32_t pointerframes(const pointerset &s) { return int32_t((s.info & 0xFF) >> 1); }
inline int32_t pointerticks(const pointerset &s) { return int32_t((s.info >> 8) & 0xFF); }
inline int32_t pointerhotx(const pointerset &s) { return int32_t((s.info >> 16) & 0x3F); }
inline int32_t pointerhoty(const pointerset &s) { return int32_t((s.info >> 22) & 0x3F); }

struct pointerclip {
  int32_t x0, y0, x1, y1;  // inclusive
  int32_t savedx, savedy;
};

struct pointerstate {
  int32_t kind;   // pointernone before the first choice
  int32_t frame;  // current frame index
  int32_t nextframe;  // tick the next frame is due
  void *shape;
  int32_t hotx, hoty;
  int32_t buttons, x, y;  // as last read
  int32_t drawnx, drawny, drawnwidth, drawnheight;  // the pointer drawn last
  int32_t drawn, loaded, shown;
};

extern std::array<pointerset, pointerkinds> pointersets;
extern pointerstate pointer;
extern std::array<pointerclip, pointerclipdepth> pointerclips;
extern int32_t pointercliptop;

void initpointer();
void freepointer();
void drawpointer();
void erasepointer();
void hidepointer();
void showpointer();
void readpointer();
void getpointer(int32_t *buttons, int32_t *x, int32_t *y);
void pointersize(int32_t *width, int32_t *height);
void setpointerkind(int32_t kind);
int32_t pointerkind();
void pushpointerclip(int32_t x, int32_t y, int32_t width, int32_t height);
void poppointerclip();

// ---- the match pointer ---------------------------------------------------------
// One pointer shape that the display manager draws over the match picture:
// in software (a shadow-keyed shape; on the 8-bit path with the pixels under
// it saved and restored), or as a textured quad with a drop shadow on the 3D
// path.  Positions are display pixels, scaled from the in-game menus' 640 x
// 480 frame.
struct matchcursorstate {
  const void *shape;  // null when there is none
  int32_t group;      // its texture group
  void *file;         // the shape file it came from, when one is held
  int32_t hotx, hoty;
  int32_t x, y;
  int32_t oldx, oldy;
  int32_t visible, wasvisible;
  int32_t enabled;
};
extern matchcursorstate matchcursor;

constexpr uint32_t cursorshadowcolour = 0x80FFFFFFu;
constexpr int32_t cursorshadowx = 4, cursorshadowy = 3;

void loadcursorobject(const void *shapes);
void loadcursorfile(const char *filename, const char *shapename);
void setcursorshape(const void *shape);
void freecursor();
void freecursorback();
void setcursorhotspot(int32_t x, int32_t y);
void cursoron();
void cursoroff();
int32_t cursorpass(int32_t value);
void updatecursor();
void drawcursor(int32_t dx, int32_t dy);
void cursorrestore();
void cursorsave();
