// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#pragma once

#include <cstdint>

// Builds the match scene from the scene parameters.
void loadmatchscene();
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
// The share of the period the ice shows worn, 0..65536.
void seticewear(int32_t level, int32_t fresh);
// Adds the nets to the scene.
void addnetstoscene();
// Switches an arena light on or off.
void setarenalight(int32_t light, int32_t on);
// Shows the puck.
void showpuck();
// Clears the marks on the glass.
void clearglassmarks();
// The intermission show: pauses (1) or resumes (0) the director, starts or
// stops the Zamboni and the blimp, sets the intermission-show flag.
void intermissionshow(int32_t on);
void clearintermissionflag();
// A drawn figure's display mode: 0 hidden, 1 on the bench, 2 on the ice,
// 3 seated in the box.
void setfiguremode(int32_t figure, int32_t mode);
int32_t figuremode(int32_t figure);
// Poses a seated figure: position, facing and a random idle loop.
void posefigure(int32_t figure, int32_t x, int32_t y, int32_t z, int32_t facing);
// Hides the drawn puck.
void puckhide();
// Marks struck glass, and a broken pane.
void boardhit(float x, float y, float z, int32_t a, int32_t b, int32_t c, float size, int32_t tick);
void breakglass(float x, float y, float z, int32_t kind, int32_t tick);
