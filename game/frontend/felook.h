// The front end's shared look: every screen's background in three strips,
// the back and forward corners, the game-kind title and the sliding screen
// title in two bitmap fonts, the corner logo that cross-fades to another one
// now and then, the sparkles, the composition window that repaints draw the
// background from, and the cross-fade between screens.
#pragma once

#include <array>
#include <cstdint>

struct window;

// ---- the glyph tables of the two bitmap fonts --------------------------------------

constexpr int32_t FEglyphcount = 89;
// Glyph lists: the game-kind title and the screen title.
constexpr int32_t FEmodeglyphmax = 40;
constexpr int32_t FEtitleglyphmax = 50;

// One glyph placed on the screen: its shape, opacity 0..255, position, and
// for the screen title the position it slides to.
struct FEglyph {
  void *shape;
  int16_t opacity;
  int16_t x, y;
  int16_t finalx, finaly;
};

// The corner logo: the one shown, the one fading out (null for none), the
// cross-fade counter 0..255 and the tick of the next change.
struct FEcornerlogo {
  void *current;
  void *previous;
  int32_t counter;
  int32_t nextchange;
};

constexpr int32_t FEsparklecount = 10;
struct FEsparkle {
  void *shape;
  int16_t x, y;
  int16_t speed;
  int16_t top, bottom;  // the area's limits when the sparkle was placed
};

// Ornament flag bits.
enum : uint8_t {
  FEtitles = 1,
  FElogo = 2,
  FEsparkles = 4,
};

// Arrow flag bits of FEloadscreen.
enum : int32_t {
  FEbackarrow = 1,
  FEforwardarrow = 2,
};

// Where the look puts things on the 640 x 480 front end.
constexpr int32_t FEstripheight = 160;
constexpr int32_t FEbackcornerx = 0, FEbackcornery = 389;
constexpr int32_t FEforwardcornerx = 501, FEforwardcornery = 389;
constexpr int32_t FEmodetitlex = 15, FEmodetitley = 0;
constexpr int32_t FEscreentitlex = 35, FEscreentitley = 20;
constexpr int32_t FEblankadvance = 10;
constexpr int32_t FEtitlestep = 6;  // pixels a screen-title glyph slides a frame
constexpr int32_t FElogointerval = 1000, FElogojitter = 400;
constexpr int32_t FElogoshapes = 4;
constexpr int32_t FEfadesteps = 32;

// The look's state, read by the tests.
struct FElookstate {
  int32_t loaded;  // the front-end graphics are loaded
  uint8_t ornaments;
  void (*loadhook)();
  void *modefont;  // MODEFONT.FSH
  void *titlefont;  // TITLFONT.FSH
  void *logos;     // CRNRLOGO.FSH
  void *backcorner;  // CRNRBACK.FSH
  void *forwardcorner;  // CRNRFRWD.FSH
  void *effects;   // EFFECT.FSH
  std::array<FEglyph, FEmodeglyphmax> modeglyphs;
  int32_t modeglyphcount;
  std::array<FEglyph, FEtitleglyphmax> titleglyphs;
  int32_t titleglyphcount;
  int32_t titlesteps;  // final end x / 6
  int32_t titlestep;   // the step counter, 0..titlesteps
  FEcornerlogo logo;
  int32_t logoindex = -1;  // the current logo's place in its file, -1 for none
  std::array<FEsparkle, FEsparklecount> sparkles;
  int32_t sparklex, sparkley, sparklewidth, sparkleheight;
};
extern FElookstate FElook;

// The composition window, null while the front-end graphics are not loaded.
extern window *FEcompositionwindow;

// The texture-coordinate test's result: -1 not run, 0 the card maps texels
// one to one, 1 it does not.
extern int32_t FEuvtestresult;

// ---- interfaces --------------------------------------------------------------------

// Loads the look's shape files, creates the composition window and installs
// the frame and paint handlers; once until FEgfxexit.
void FEgfxinit();
void FEgfxexit();
// Draws a screen's background (three strips from BG.VIV) into the composition
// window with the corners of the arrow flags, and builds the titles (none for
// a null screen title).
void FEloadscreen(const char *file, const char *title, int32_t arrows);
void FEornaments(int32_t flags);
void FEsparklearea(int32_t x, int32_t y, int32_t width, int32_t height);
void FEloadhook(void (*hook)());
// A character's glyph number in both bitmap fonts; 0 for one not in the table.
int32_t FEglyphindex(int32_t character);
// The frame handler: slides the screen title in, changes the corner logo,
// moves the sparkles.
void FEanimate();
// The paint handler: paints the current window's clip box.
void FEpaint();

// Cross-fades the display from the old picture to the new one over duration
// milliseconds.
void FEfade(window *newpicture, window *oldpicture, int32_t duration);
// Calls of FEfade so far (tests read and clear it).
extern int32_t fefadecalls;

// One step of the software cross-fade over a window of 15 or 16 bits a pixel:
// every pixel of display becomes level b of the two pictures, which cover
// it; rows that follow each other in all three windows go as one run.
void FEfadestep(const window &display, const window &newpicture, const window &oldpicture, int32_t b);
// The pixels of one step of the software cross-fade: count 16-bit pixels of new and old
// blended into out at level b (0 old .. 32 new), with 5-5-5 or 5-6-5 pixels.
void FEfadepixels(uint16_t *out, const uint16_t *newpixels, const uint16_t *oldpixels, int32_t count, int32_t b,
                  int32_t fifteen);
// The same two pixels to a 32-bit word on every processor: the reference
// the wider path is held to.
void FEfadepixelsscalar(uint16_t *out, const uint16_t *newpixels, const uint16_t *oldpixels, int32_t count,
                        int32_t b, int32_t fifteen);

// Runs the texture-coordinate test of the 3D card (hardware acceleration).
void FEuvtest();

// Puts the look's state back as a fresh process has it (tests).
void FEreset();
