// Framed panels, shaded boxes with an optional title tab, and the centred
// message dialogs the screens open as a layer over themselves: confirm,
// notice, choice, progress and plain message.  A dialog's buttons close the
// layer and report the chosen button's byte (17 confirmed, 18 cancelled, or
// the choice dialog's 55 and 56) to a completion function after the close.
#pragma once

#include <cstdint>

#include "frontend/controls.h"
#include "frontend/menu.h"

struct GUIelement;

// Called once a dialog's layer has closed: the owner given when it opened
// and the byte of the button chosen.
using dialogcompletion = void (*)(menuword owner, int32_t choice);

constexpr uint32_t panelbackground = 0xD0000000u;
constexpr uint32_t dialogtextcolour = 0xFFFFFF50u;
// Dialog bytes of the buttons.
constexpr int32_t dialogconfirmed = 17, dialogcancelled = 18;
constexpr int32_t dialogfirstchoice = 55, dialogsecondchoice = 56;
// The choice dialog's texts.
constexpr int32_t choicetexts[3] = {1231, 1232, 1395};
// The ready-made dialogs' margins, line gap and extra height.
constexpr int32_t dialogmarginx = 40, dialogmarginy = 20, dialoglinegap = 2, dialogextraheight = 30;

void makeframe(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height);
void makebox(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, const char *title);
void maketitletab(GUIelement *element, int32_t width, const char *title);
FEcontrol *makeboxgroup(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, const char *title,
                        int32_t childcount);
// box receives left, top, right, bottom.
FEcontrol *makedialog(FEcontrol *control, int32_t marginx, int32_t marginy, int32_t linegap, int32_t extraheight,
                      const char *title, int32_t childcount, const char *message, int16_t *box);
// Opens one control as a layer over the screen with the pointer kept inside
// the box, and plays the sound.  A refused layer (too many open) frees the
// control and lets the pointer go again.
void openboxlayer(FEcontrol *controls, int32_t x, int32_t y, int32_t width, int32_t height, menuword cookie,
                  menuclosecallback close, int32_t sound);

void confirmdialog(const char *message, menuword owner, dialogcompletion completion);
void noticedialog(const char *message, menuword owner, dialogcompletion completion);
void choicedialog(menuword owner, dialogcompletion completion);
void gaugedialog(const char *message, menuword owner);
void setdialoggauge(int32_t value);
void messagedialog(const char *message);

int32_t dialogbuttonhandler(FEcontrol *control, int32_t event);
void dialogcomplete(menuword owner, menuword *args);

// The completion function a dialog button keeps in its kind data.
dialogcompletion dialogbuttoncompletion(const FEcontrol *control);
