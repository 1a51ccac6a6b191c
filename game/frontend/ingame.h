// The in-game menu layers: layer 0 for the home side, layer 1 for the away
// side.  A layer holds one page of controls with its focus, a stack of pop-up
// sub-lists and a table of hooks that the match frame runs once a frame until
// they remove themselves.  The pause menu, its pages, the side menus and the
// replay viewer all run on these layers.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/controls.h"

// The argument record of a menu hook: key, value, data, side.
struct gmhookargs {
  int32_t key, value, data, side;
};
using gmhookfn = void (*)(gmhookargs *record);
// A sub-list's close callback: (the control that opened it, the record).
using gmsublistfn = void (*)(FEcontrol *opener, gmhookargs *record);
// The event handler that receives menu keys and pointer events.
using gmeventfn = void (*)(const int32_t *event);
// The pointer's visibility callback: 1 shown, 0 hidden.
using gmpointerfn = void (*)(int32_t shown);

constexpr int32_t gmhookcount = 20;
constexpr int32_t gmrootcount = 7;
constexpr int32_t gmmaxdepth = 5;

// Bits the layers keep in a control's count word beside the front end's: the
// side bit (every control of an away page) and the bit that keeps a control
// out of the keyboard memory.  The group flag is the navigation container flag and
// the pointer capture the count word's capture bit.
enum : uint32_t {
  gmsidebit = 1u << 22,
  gmnokeymemory = 1u << 23,
};
constexpr uint32_t gmgroupflag = fenavcontainer;

// Menu event codes the layers send to controls beside the navigation ones.
enum : int32_t {
  gmevactivate = 12,
  gmevkeyrelease = 13,
  gmevfocusgained = 14,
  gmevfocuslost = 15,
  gmevpointermoved = 16,
  gmevback = 18,
  gmevsecondreleased = 19,
  gmevkeypressed = 20,
  gmevsecondpressed = 21,
  gmevmotion = 52,
  gmevbuttonpressed = 53,
  gmevbuttonreleased = 54,
  gmevcaptureended = 57,
  gmevcapturemoved = 58,
};

// The words a sub-list root keeps: the keyboard control to give back when
// the list closes, the control that opened it and its close callback.
struct gmsublistwords {
  FEcontrol *saved;
  FEcontrol *opener;
  gmsublistfn callback;
};

struct gmlayer {
  FEcontrol *focus;
  FEcontrol *keyfocus;  // home layer only
  std::array<FEcontrol, gmrootcount> roots;
  int16_t depth;
  uint8_t leavepending;
  uint8_t nextpending;
  std::array<gmhookfn, gmhookcount> hookfn;
  std::array<gmhookargs, gmhookcount> hookargs;
  gmeventfn eventhandler;  // only the home layer's is used
  gmhookfn leavefn;
  gmhookargs leaveargs;
  gmhookfn nextfn;
  gmhookargs nextargs;
  std::array<gmsublistwords, gmrootcount> sublists;  // by root; root 0's unused
};

extern std::array<gmlayer, 2> gmlayers;
extern gmlayer *const gmlayerptr;

// The pointer state of the home layer.
struct gmpointerstate {
  int32_t mode;
  int32_t engaged;
  int32_t captured;
  int32_t hidden;
  int32_t x, y, buttons;
  int32_t lastx, lasty;  // at the last pointer event
  uint32_t hidedelay;    // timer ticks, 0 never hides
  uint32_t lastactivity;
  gmpointerfn callback;
  int32_t centrex, centrey;
  int32_t capturedx, capturedy;
  FEcontrol *holder;  // the control holding the pointer (a dragged slider)
};
extern gmpointerstate gmpointer;
extern int32_t gmbusy;
// Where the layers play their menu sounds (the sound layer's player; tests listen).
extern int32_t (*gmplaysound)(int32_t slot, int32_t sound);

// ---- hooks ----------------------------------------------------------------------------

// Adds a hook to the layer of a side; dropped when fn is null, when (fn, key)
// is already there or when the last slot is taken.
void gmaddhook(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side);
// Frees the first slot holding fn with key; every slot holding fn.
void gmremovehook(int32_t side, gmhookfn fn, int32_t key);
void gmremovehooks(int32_t side, gmhookfn fn);
// Once a match frame: menu keys, pointer events and motion, the hooks of both
// layers and the deferred page changes.
void gmprocess();
// Its hook steps: a layer's hooks and deferred callbacks; the compaction.
void gmrunhooks(int32_t side);
void gmcompacthooks(int32_t side);
// Match start: both layers and the capture flag; match end: both layers.
void gmreset();
void gmclear();

// ---- pages ----------------------------------------------------------------------------

// count cleared in-game controls in game memory, the first owning the block;
// every one carries the side bit on side 1.
FEcontrol *gmalloccontrols(int32_t count, int32_t memflags = 0, int32_t side = 0);
void gmbindpage(FEcontrol *controls, int32_t count, int32_t side, int32_t texgroup);
void gmbindpanel(int32_t side, int32_t panel);
// The pages' panel draw routine (value = side).
void gmdrawpage(int32_t mode, int32_t side);
void gmredraw(FEcontrol *control);
void gmredrawlist(FEcontrol *controls, int32_t count);
void gmshowcontrol(FEcontrol *control);
void gmhidecontrol(FEcontrol *control);
void gmreleasepage(int32_t side);
// The pages' panel close routines.
void gmhomeclosed(int32_t state);
void gmawayclosed(int32_t state);
void gmfreecontrols(FEcontrol *controls, int32_t count);
void gmsetfocus(FEcontrol *control, int32_t side = 0);
void gmsetkeyfocus(FEcontrol *control, int32_t side = 0);
FEcontrol *gmgetfocus(int32_t side);
void gmsetpage(FEcontrol *controls, int32_t count, int32_t side);
FEcontrol *gmpagecontrols(int32_t side);
int32_t gmpagecount(int32_t side);
int32_t gmpanel(int32_t side);
// The top sub-list's array, count and the depth (0 with none).
FEcontrol *gmsublistcontrols(int32_t side);
int32_t gmsublistcount(int32_t side);
int32_t gmsublistdepth(int32_t side);
// Sends an event to both handlers of a control; redraws it unless handled.
void gmsendevent(FEcontrol *control, int32_t event);

// Deferred page changes.
void gmsetleave(gmhookfn fn, const gmhookargs *args);
void gmleave(int32_t side);
void gmclearleave(int32_t side);
void gmsetnext(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side);
void gmgonext(int32_t side);

// Sub-lists of the home layer.
void gmpushsublist(FEcontrol *controls, int32_t count, FEcontrol *initial, FEcontrol *opener, gmsublistfn callback);
void gmpopsublist(gmhookargs *record);

// The menus' event handler and its installation.
void gmhandleevent(const int32_t *event);
void gmseteventhandler(gmeventfn fn);
void gmremoveeventhandler(gmeventfn fn);
// Keyboard navigation from a control: the control that takes the focus, or null.
FEcontrol *gmnavigate(FEcontrol *from, int32_t direction);

// ---- the pointer ----------------------------------------------------------------------

void gmpointeron();
void gmpointeroff();
int32_t gmpointerengaged();
// 1 and the position (640 x 480) while the pointer shows; while captured the
// position from before the capture.
int32_t gmpointerposition(int32_t *x, int32_t *y);
int32_t gmlastpointer(int32_t *x, int32_t *y);
// Capture: with no control the pointer is held at the screen centre and its
// motion accumulates (the replay viewer's drag); a control (a dragged
// slider) instead takes every pointer move as event 16 until the release.
void gmcapturepointer(FEcontrol *control = nullptr);
void gmreleasepointer();
int32_t gmpointerdelta(int32_t *dx, int32_t *dy);
void gmsethidedelay(int32_t ms);
int32_t gmsetpointercallback(gmpointerfn fn);

// ---- the replay viewer ------------------------------------------------------------------

// Its opener (a hook) and whether it is open.
void replayscreen(gmhookargs *record);
int32_t replayscreenactive();

// ---- art the menus hold for the control kit ----------------------------------------------

// The slider's three track pieces, its end marker, its thumb and focused
// thumb, and each side's crest and team name; the panel font of the kit's
// texts.
struct GRFONT;
struct gmkitart {
  const void *track[3];
  const void *marker;
  const void *thumb, *thumbfocus;
  const void *crest[2];
  const char *teamname[2];
  GRFONT *font;
};
extern gmkitart gmkit;

// The side menus have their own header.
#include "frontend/sidemenu.h"
