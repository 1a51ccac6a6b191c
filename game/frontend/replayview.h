// The instant replay viewer: a page of the home menu layer with a bar of
// video-recorder buttons, a time slider, the clock and the camera target's
// name at the bottom of the screen, a label panel that names the camera kind
// after a change, and a free camera steered by dragging the buttons with the
// activate key or the pointer.  It changes the match only through the
// replay recorder's playback controls.
#pragma once

#include <array>
#include <cstdint>

struct FEcontrol;
struct gmhookargs;
struct shapefile;

// The shape file's row in the game file table.
constexpr int32_t replayshaperow = 132;
// Camera kinds the viewer cycles through, and the first.
constexpr int32_t replayfirstkind = 14, replaylastkind = 26, replaystartkind = 19;
constexpr int32_t replaytargetcount = 45;
constexpr int32_t replaycontrolcount = 20;
constexpr int32_t replaybuttoncount = 14;
// The bar: its place and height, and the first row of the screen it covers.
constexpr int32_t replaybarx = 0, replaybary = 398, replaybarwidth = 640, replaybarheight = 82;
// The time slider's track: the first pixel and the number of positions.
constexpr int32_t replaysliderstart = 77, replaysliderlength = 148;
// Seek of the back button, in clock units.
constexpr int32_t replaybackunits = 40000;
// Timer ticks the label panel stays; ms before the bar hides.
constexpr int32_t replaylabelticks = 500;
constexpr int32_t replayhidems = 5000;
// The exit button's caption: the in-game text of leaving a menu.
constexpr int32_t replayexittext = 386;
// The pointer's travel before a new pick.
constexpr int32_t replaypickmotion = 20;

// Recorder buttons (control 6 + n).
enum : int32_t {
  rb_start = 0, rb_back = 1, rb_stepback = 2, rb_pause = 3, rb_slow = 4, rb_normal = 5, rb_double = 6,
  rb_end = 7, rb_camera = 8, rb_target = 9, rb_zoom = 10, rb_orbit = 11, rb_height = 12, rb_free = 13,
};

using replaymovefn = void (*)(int32_t dx, int32_t dy);
using replayendfn = void (*)();

struct replayviewerstate {
  int32_t open;
  int32_t barhidden;         // the bar is closed while the pointer is auto-hidden
  int32_t endmatch;          // a highlight's viewer closed: the match ends after it
  shapefile *shapes;         // "REPLAY.FSH"
  const void *grad;          // its "GRAD"
  int32_t labelpanel;        // -1 none
  int32_t labeltime;         // timer tick the label panel opened
  int32_t barpanel;          // -1 none
  char speedtext[16];
  char clocktext[16];
  const char *targettext;
  int32_t camerakind;
  int32_t target;
  int32_t cursor;            // into the target list
  std::array<int32_t, replaytargetcount> targets;
  // The drag mode: the button (-1 none), its move and end, drifts, step and limit.
  int32_t mode;
  replaymovefn move;
  replayendfn end;
  int32_t drifth, driftv;
  int32_t step, limit;
  int32_t heldh, heldv;      // directions held with the activate key
  int32_t keymode;           // 0 none, 1 steps, 2 drifts
  int32_t drifttime;         // timer tick of the last drift
  int32_t travel;            // motion gathered by the kind and target drags
  int32_t dragged;           // the camera-kind drag moved
  int32_t slowspeed;         // per mille
  // The clock as last shown, and the value the slider's marker follows.
  int32_t shownminutes, shownseconds, shownhundredths;
  int32_t shownclock;
  int32_t marker;            // 0..148
  int32_t windowstart, windowlength;
  // Target picking: the pointer at the last pick, and whether a point on
  // the ice may be picked.
  int32_t pickx, picky;
  int32_t pickice;
  int32_t candidate;         // the target under the pointer, -1 none
  int32_t cursorset;         // overlay shape set of the pointer
  FEcontrol *controls;
};
extern replayviewerstate replayviewer;

// The opener (a next-page callback or a hook) and whether the viewer is open.
void replayscreen(gmhookargs *record);
int32_t replayscreenactive();
// The home layer's hooks: every frame while open; the keyed drag.
void replayviewertick(gmhookargs *record);
void replaydrift(gmhookargs *record);
// Back or the exit button.
void replayclose();
// The bar panel's close callback and the pointer's visibility callback.
void replaybarclosed(int32_t state);
void replaypointervisible(int32_t shown);

// The pieces, for the tests.
// The name of a target id (empty for none).
const char *replaytargetname(int32_t target);
// Fills the target list: 0, 1, 2 and the figures 24..65.
void replayfilltargets();
// Whether target id can be stepped to (figures only while on the ice).
int32_t replaytargetselectable(int32_t target);
// The seek time of a press on the time slider at x (640 x 480 frame).
int32_t replayslidertime(int32_t x);
// The marker's place for a clock value.
int32_t replaymarkerat(int32_t clock);
// Shows or greys the zoom, orbit and height buttons by the camera.
void replayupdatebuttons();
int32_t replaybuttonavailable(int32_t button);
// The event handler of a recorder button, the slider's and the exit button's.
int32_t replaybuttonevent(FEcontrol *control, int32_t event);
int32_t replaysliderevent(FEcontrol *control, int32_t event);
int32_t replayexitevent(FEcontrol *control, int32_t event);
// The next camera kind after n in direction +1 or -1 (14..26, wrapping).
int32_t replaynextkind(int32_t kind, int32_t direction);
// Shows the label panel of the current camera kind (or refreshes it).
void replayshowlabel();
// Target picking with the pointer shown at (x, y) and its button word:
// only without a drag, above the bar and after 20 pixels of motion.
void replaypickat(int32_t x, int32_t y, int32_t buttons);
// Every viewer value back as the program starts.
void replayviewerreset();
