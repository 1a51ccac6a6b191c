// The in-game menu layers.
#pragma once

#include <cstdint>

// Once a frame: runs the in-game menus.
void gmprocess();
// Match start.
void gmreset();
// Match end.
void gmclear();
// Applies and closes the in-game menus of both sides.
void gmapplyclose();
// Applies a side's pending line-change choice.
void gmlinechange(int32_t side);
// Opens a side's line-change menu on its menu button.
void gmopenlinemenu(int32_t side);

// The argument record of a menu hook: key, value, data, side.
struct gmhookargs {
  int32_t key, value, data, side;
};
using gmhookfn = void (*)(gmhookargs *record);
// Adds a hook to the menu layer of a side; the layer runs it once a frame
// until it removes itself.
void gmaddhook(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side);
// Close a side's in-game menu, whatever page it shows.
void gmclosehome(int32_t how);
void gmcloseaway(int32_t how);
// The replay viewer: its opener (a hook) and whether it is open.
void replayscreen(gmhookargs *record);
int32_t replayscreenactive();

// What the in-game control kit and the match pointer use of the menus.
struct FEcontrol;
// An array of count in-game controls (cleared), freed with the page.
FEcontrol *gmalloccontrols(int32_t count);
// Redraws a control.
void gmredraw(FEcontrol *control);
// Whether the pointer shows, and where (640 x 480 frame).
int32_t gmpointerposition(int32_t *x, int32_t *y);
void gmshowcontrol(FEcontrol *control);
void gmhidecontrol(FEcontrol *control);
void gmsetkeyfocus(FEcontrol *control);
void gmsetfocus(FEcontrol *control);
// Whether the pointer drives the menus.
int32_t gmpointerengaged();
// The slider's hold on the pointer.
void gmcapturepointer(FEcontrol *control);
void gmreleasepointer();
// The pictures the menus hold for the kit: the slider's three track pieces,
// its end marker, its thumb and focused thumb, and each side's crest and
// team name; the panel font of the kit's texts; and the pointer as the
// menus report it.
struct GRFONT;
struct gmkitart {
  const void *track[3];
  const void *marker;
  const void *thumb, *thumbfocus;
  const void *crest[2];
  const char *teamname[2];
  GRFONT *font;
  int32_t pointervisible, pointerx, pointery;
  int32_t pointerengaged;
};
extern gmkitart gmkit;
