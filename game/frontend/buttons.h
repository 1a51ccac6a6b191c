// The front end's buttons: the text button with a bullet and its cycling
// variant, the plain text and arrow buttons, the animated picture buttons
// with their activation effects, the dialog buttons, the picture label and
// a few simple controls.  A button with an effect switches the menu's pointer
// routing off when clicked, plays its flash or press animation, and only
// when that has ended gives the routing back and sends 17 (chosen) to its
// user handler.
#pragma once

#include <cstdint>

#include "frontend/controls.h"

struct GUIelement;
struct videonode;
struct window;

// Where the shapes of the button set begin (entries of `buttonshapes`).
enum : int32_t {
  btnBL = 0,
  btnBU = 5,
  btnBS = 12,
  btnBK = 19,
  btnFW = 30,
  btnSW = 41,
  btnIF = 56,
  btnRP = 62,
  btnQU = 80,
  btnPH = 92,
  btnLD = 99,
  btnSC = 101,
  btnSE = 105,
  btnPU = 108,
  btnCK = 160,
  btnXB = 164,
  btnNO = 168,
  btnAN = 172,
  btnAH = 176,
};

// Sound classes of the makers.
enum : int32_t {
  btnsounddialog = 1,
  btnsoundbullet = 3,
  btnsoundtoggle = 5,
  btnsoundarrow = 6,
  btnsoundtext = 8,
  btnsoundpicture = 9,
  btnsoundforward2 = 10,
  btnsoundswitch = 11,
  btnsoundring = 12,
  btnsoundidle = 13,
  btnsoundphoto = 14,
  btnsoundload = 15,
};

constexpr int32_t btnminwidth = 120;
constexpr uint32_t btnhitcolour = 0x40FFFFFFu;
// Ticks between the idle button's runs: the first pause, then 100 + 0-499.
constexpr uint32_t idlefirstpause = 300;
constexpr uint32_t idlepausebase = 100;
constexpr uint32_t idlepauserange = 500;

// The shape of entry i of the button set, null when the set is not loaded.
const void *buttonshape(int32_t index);
// The frames from entry i on, as animation elements take them.
const void *const *buttonframes(int32_t index);

// ---- text buttons -----------------------------------------------------------------

void makebulletbutton(FEcontrol *control, const char *text, int32_t type, int32_t x, int32_t y, FEhandler user);
void setbuttontext(FEcontrol *control, const char *text);
void buttontextsize(GUIelement *elements, int32_t *width, int32_t *height);
void maketogglebutton(FEcontrol *control, const char *const *texts, int32_t count, int32_t index, int32_t type,
                      int32_t x, int32_t y, FEhandler user);
void settoggle(FEcontrol *control, int32_t index);
int32_t gettoggle(const FEcontrol *control);
void makebutton(FEcontrol *control, const char *text, int32_t font, int32_t alignment, int32_t x, int32_t y,
                FEhandler user);
// A bullet button whose three state texts are rows of columns: the text is
// split at | and newline into at most columns pieces placed at the running
// sum of the widths.
void makecolumnbutton(FEcontrol *control, const char *text, int32_t type, int32_t x, int32_t y, int32_t columns,
                      const int32_t *widths, FEhandler user);

int32_t bulletbuttonlook(FEcontrol *control, int32_t event);
int32_t togglebuttonlook(FEcontrol *control, int32_t event);

// ---- picture buttons ----------------------------------------------------------------

void makearrowbutton(FEcontrol *control, int32_t direction, int32_t x, int32_t y, FEhandler user);
void makepicturebutton(FEcontrol *control, int32_t entry, int32_t x, int32_t y, FEhandler user);
void makebackbutton(FEcontrol *control, FEhandler user);
void makeforwardbutton(FEcontrol *control, FEhandler user);
void makeforwardbutton2(FEcontrol *control, FEhandler user);
void makeswitchbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makeringbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makeidlebutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makephotobutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makeloadbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makedialogbutton(FEcontrol *control, int32_t entry, int32_t x, int32_t y, FEhandler user);
void makecancelbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makeconfirmbutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
void makenobutton(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
// Up to three pictures for layers 1, 2 and 4 (a null shape leaves its element empty).
void makepicturesbutton(FEcontrol *control, int32_t x, int32_t y, const void *normal, const void *focused,
                        const void *pressed, FEhandler user);
// A button showing a video opened from a MAD data block (the node takes it
// over) under the name "TORCH" at (videox, videoy); the node is kept in the
// kind data.
void makevideobutton(FEcontrol *control, void *source, int32_t videox, int32_t videoy, FEhandler user);
videonode *videobuttonnode(const FEcontrol *control);

int32_t picturebuttonlook(FEcontrol *control, int32_t event);
int32_t switchbuttonlook(FEcontrol *control, int32_t event);
int32_t ringbuttonlook(FEcontrol *control, int32_t event);
int32_t idlebuttonlook(FEcontrol *control, int32_t event);
int32_t photobuttonlook(FEcontrol *control, int32_t event);
int32_t loadbuttonlook(FEcontrol *control, int32_t event);
int32_t dialogbuttonlook(FEcontrol *control, int32_t event);

// ---- labels and simple controls ------------------------------------------------------

void makeatatlabel(FEcontrol *control, int32_t x, int32_t y);
void makerectcontrol(FEcontrol *control, int32_t x, int32_t y, int32_t hit, int32_t width, int32_t height,
                     uint32_t colour, int32_t border);
void makeshapecontrol(FEcontrol *control, int32_t x, int32_t y, const void *shape, int32_t drawmode);
void makewindowcontrol(FEcontrol *control, int32_t x, int32_t y, window *source, int32_t drawmode);
