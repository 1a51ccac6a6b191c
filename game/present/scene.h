// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#pragma once

#include <cstdint>
#include <array>
#include <atomic>

#include "present/params.h"

// Builds the match scene from the match set-up block (kept until teardown).
void loadmatchscene(enginesetup &setup);
void loadmatchscene();  // from sceneparams
// Frees the match scene.
void freematchscene();
// Opens the match view.
void openmatchview();
// View mode: 0 live, 1 presentation, 2 replay, 3 replay with a free camera.
void setviewmode(int32_t mode);
// Finishes the scene's textures at match start.
void finishscenetextures();
// Draws the viewports of the scene.
void drawmatchscene(int32_t now);
// Shows the drawn frame.
void presentframe();
// Called before the scene is drawn; empty.
void noframehook();
// A player's marker without a name.
void setfiguremarker(int32_t figure, int32_t userslot, int32_t holder);
// A player's marker with a name.
void setfiguremarkerat(int32_t figure, const char *name, int32_t userslot, int32_t holder);
// The share of the period the ice shows worn, 0..65536 (16.16); the flag
// lets the 8-bit ice recolouring rebuild the arena's colour tables.
void seticewear(int32_t level, int32_t fresh);
// Opens (non-zero) or closes a door of the boards: slots 0 and 1 the penalty
// boxes, 2..5 the benches, 6 and 7 the gates.
void arenasetlight(int32_t slot, int32_t value);
// Ends a glass break.
void clearglass();
// The intermission show: pauses (1) or resumes (0) the director, starts or
// stops the Zamboni and the blimp, sets the intermission-show flag.
void intermissionshow(int32_t on);
void clearintermissionflag();
// A drawn figure's display mode: 0 on the bench or in the penalty box,
// 1 hidden, 2 on the ice (3 idles as 0 but is kept out of the scene list).
void setfiguremode(int32_t figure, int32_t mode);
int32_t figuremode(int32_t figure);
// Poses a seated figure: position, facing and a random idle loop.
void posefigure(int32_t figure, int32_t x, int32_t y, int32_t z, int32_t facing);
// Places a figure for the drawn frame: its position and facing angle.
struct vector3;
void setfigurepos(int32_t figure, const vector3 &position);
void setfigurefacing(int32_t figure, int32_t angle);
// The figure's mirror byte: 1 for a left-handed skater or a goalie with the
// other catching hand (kind bit 6), 0 otherwise or without a figure.
uint8_t figuremirrorbit(int32_t figure);
// 1 while the figure holds its stick and shows it (flags bit 24), 0 without
// a figure.
int32_t figureshowsstickbit(int32_t figure);
// Hides the drawn puck.
void puckhide();
// The glass top ripples where the boards were struck (strength, start in
// timer ticks); the pane nearest a point breaks (held shards 4 for a puck, 0
// for a player).
void boardhit(float x, float y, float z, float strength, int32_t start);
void breakglass(float x, float y, float z, int32_t held, int32_t start);
// The stick in the figure's hand.
void takestick(int32_t figure);
// Sets a hand (0 left, 1 right) of a figure to a hand state 0..3.
void setfigurehand(int32_t figure, int32_t hand, int32_t state);
// The face expression 0..3 of a figure.
void setfaceexpr(int32_t figure, int32_t expression);
// The x of the penalty-box exit, from the arena record.
int32_t arenaboxexitx();
// The alternate face of a figure on or off, its eyes closed or open.
void setfacealt(int32_t figure, int32_t on);
void setfaceeyes(int32_t figure, int32_t closed);
// The size of a figure, the scale of its animations (1.0 for none).
float figurescale(int32_t figure);
// Starts or stops the ice spray of a figure's two skates from their speeds
// (a spray runs above 0.4).
void figurespray(int32_t figure, float left, float right);
// Every figure pairing (figures drawn together) cleared.
void clearfigurepairings();
// Two figures drawn together (the fighters).
void pairfigures(int32_t first, int32_t second);
// The figure lets go of its stick (it falls to the ice).
void dropstick(int32_t figure);
// The camera's yaw in radians, written by the drawing and read by the
// controller sampler on the timer thread.
extern std::atomic<float> camerayaw;
// The z of the camera targets of net 1 and net 2, read by the sampler.
extern std::array<std::atomic<float>, 2> cameranetz;
// Shows the drawn puck again.
void puckshow();
// The drawn puck jumps to its new place without interpolation.
void puckjump();
// Puts the drawn puck at a rink point (after a replay seek).
void scenesetpuck(float x, float y, float z);
// Clears the figures' effects (after a replay seek).
void clearfigureeffects();
// What the idle animations and the figure points read of a drawn figure: the
// pose layout of its skeleton (the one all figures share, null until it is
// loaded; present/figskel), its pose buffer (null until the figures are
// drawn), its kind bits and whether it shows its stick.
struct animskeleton;
const animskeleton *figureskeleton(int32_t figure);
float *figurepose(int32_t figure);
enum : uint8_t { fk_notbench = 0x01, fk_interpolated = 0x02 };
uint8_t figurekindbits(int32_t figure);
int32_t figurehasstick(int32_t figure);

// The house lights down (1) or up (0), then the light level 0..1.
void arenalights(int32_t on, float level);
// Sets the intermission flag of the scene.
void setintermissionflag();

// 1 when the main viewport's display item is not at the screen's left edge.
// Before the match view opens, the word below answers (the panel layer's
// tests set it).
extern int32_t mainviewlock;
int32_t mainviewlocked();

// The viewports: 0 the main view, 1..3 the insets.
struct dmanitem;
enum : int32_t { vp_open = 1, vp_ownclip = 2 };
struct viewport {
  dmanitem *item;
  int32_t flags;
};
extern std::array<viewport, 4> viewports;
// The inset at (x, y), width x height: its viewport 1..3, or 0 when none is
// free or no match scene is set up.
int32_t addviewport(int32_t x, int32_t y, int32_t width, int32_t height);
void removeviewport(int32_t n);
void closeviewports();

// The view mode and the free camera switch it sets.
extern int32_t viewmode, freecamview;
// The rink extents: the boards' inner face, the benches' and the back walls'
// x on the bench (negative) and penalty-box sides.
extern int32_t rinkboardx;
extern std::array<int32_t, 2> rinkbenchx, rinkbackx;
// The resolution text ("640x480") for the debug panel.
const char *resolutiontext();
// The puck point the cameras and the director follow.
extern std::array<float, 3> puckreference;
// The palette regions "render", "ice" and "marks"; the time of the last scene
// draw (-1 after set-up); the set-up block in use (null without a scene).
extern std::array<int32_t, 3> sceneregions;
extern int32_t lastscenedraw, rinkinternational;
extern enginesetup *scenesetup;
// The camera of the viewport being drawn: position, yaw, pitch, field of view,
// M = Ry(yaw) Rx(pitch) and its transpose.
struct scenecamerastate {
  float x, y, z, yaw, pitch, fov;
  float m[3][3], mt[3][3];
};
extern scenecamerastate scenecamera;
// Viewport 0's camera position and yaw, for the human control code.
struct maincamerastate {
  float x, y, z, yaw;
};
extern maincamerastate maincamera;
extern float currentfov;
// Viewport n's field of view: the current one, the projection for the
// viewport's size and the figures' detail distances.
void setviewfov(int32_t n, float fov);
// 1 while the first pass of a frame runs.
extern int32_t scenepassflag;
// The stereo split mode (nothing in the program turns it on): every viewport
// drawn twice a frame, once for each eye, the second eye's pass with the
// second word 1.  setstereo switches it and, on the 3D path, draws the marker
// lines a stereo viewer reads at the top of the front buffer: 15 full-width
// lines, the last in the given colour.
extern int32_t stereosplit, stereoeye;
void setstereo(int32_t on);
void drawstereomarks(uint32_t colour);
void drawmarkline(int32_t row, uint32_t colour);
// World point into view space (and onto the screen when asked); 1 when it is
// beyond the near plane.
struct vector3;
struct screenpoint;
int32_t sceneviewpos(const vector3 *world, vector3 *view, screenpoint *screen);
// The renderer card flags (the driver name's Voodoo or Rage prefix) and the
// start-up vertex-colour probe's result.
extern int32_t isvoodoo, israge, hasgouraud;
// The match scene's screen size.
extern int32_t scenewidth, sceneheight;
// Builds the arena's colour tables from the palette regions and the display
// manager's fade table for its fade factor (16.16, 0x10000 normal; 0, never
// set, leaves that table alone).
void makearenapalettes(int32_t fade);
