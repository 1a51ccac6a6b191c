// The in-game control kit: the element kinds and controls of the menus shown
// during a match (the in-game pages, the pause menu, the replay viewer).
// They use the front end's control and element records, draw through the
// panel layer (software or 3D) and answer the menus' navigation events as
// well as the pointer.
#pragma once

#include <cstdint>

#include "frontend/controls.h"
#include "frontend/guielem.h"

struct GRFONT;
struct stripebar;

// Navigation events of the in-game menus (beside the pointer's).
enum : int32_t {
  gmup = 0,
  gmright = 1,
  gmdown = 2,
  gmleft = 3,
  gmpointerpressed = 53,
};

// State text colours and arrow captions.
constexpr uint32_t gamenormalcolour = 0xFFFFFFFFu;
constexpr uint32_t gamefocuscolour = 0xFFFFFF50u;
constexpr uint32_t gamepressedcolour = 0xFFFF0000u;
constexpr uint32_t gamebuttoncolour = 0x7F404040u;
constexpr uint8_t gamearrowup = 143, gamearrowdown = 179, gamearrowleft = 177, gamearrowright = 178;

// Element kind bits (the flag word's top byte).
enum : uint32_t {
  gamekindpanel = 1u << 24,   // REC box: the bevelled panel look in software
  gamekinddark = 1u << 25,    // REC: the dark scheme
  gamekindowns = 1u << 24,    // GTX, GNM: the element owns its text or buffer
  gamekindwindow = 1u << 24,  // WIN
  gamekindsized = 1u << 26,   // SHP, WIN: stretched to the element's size
  gamekindreverse = 1u << 24, // STP: right to left
};

extern const GUIops gamerectops, gameboxops, gamepanelops, gameshapeops, gametextops, gamenumberops, gamebarops;

// A page drawn whole on the software path: between gamepassbegin and
// gamepassend a button background over a REC body of the same index, on which
// nothing has been drawn since, is not filled again (the same bytes).  Every
// element drawn in the pass must be one gamepasstracks answers true for;
// gamepassend before any other draw.  gamepassshortcuts false: every fill
// made (tests compare the two).
void gamepassbegin();
void gamepassend();
bool gamepasstracks(const GUIelement *elements, int32_t count);
extern bool gamepassshortcuts;

// Where the kit plays its sounds (the sound layer's player; tests listen).
extern int32_t (*gamectrlplay)(int32_t slot, int32_t sound);

// ---- elements -----------------------------------------------------------------------

void initgamerect(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t colour, int32_t border);
void initgamebox(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t width,
                 int32_t height, uint32_t topleft, uint32_t topright, uint32_t bottomleft, uint32_t bottomright,
                 int32_t panellook, int32_t dark);
void initgamepanel(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                   int32_t width, int32_t height, int32_t dark);
void initgameshape(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                   const void *shape);
void initgamewindow(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                    window *source, int32_t mode);
void initgametext(GUIelement *e, int32_t layers, int32_t alignment, int32_t x, int32_t y, const char *text,
                  GRFONT *font, uint32_t colour, int32_t owns);
void initgamenumber(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                    int32_t value, int32_t decimals, GRFONT *font, uint32_t colour, char *buffer, int32_t owns);
void initgamebar(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t count,
                 int32_t reverse, int32_t dark, int32_t kind, int32_t side);

// The element's size fields (REC and RCT), and a GNM's text as last drawn.
void setgameelementsize(GUIelement *e, int32_t width, int32_t height);
int32_t gameelementwidth(const GUIelement *e);
int32_t gameelementheight(const GUIelement *e);
const char *gamenumbertext(const GUIelement *e);
// The panel font a kit text uses.
GRFONT *gametextfont(const GUIelement *e);

// ---- controls -----------------------------------------------------------------------

void initgamecontrol(FEcontrol *control, int32_t x, int32_t y, int32_t count, FEhandler user);
void gamestatetexts(GUIelement *elements, const char *text, int32_t alignment, int32_t x, int32_t y);
void makegamebutton(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                    FEhandler user);
void makegametextbutton(FEcontrol *control, const char *text, int32_t alignment, int32_t x, int32_t y,
                        int32_t width, int32_t height, FEhandler user);
// A button that is not enabled, showing one white text centred with a
// shadow; its text, colour and font set afterwards.
void makegamebutton2(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                     FEhandler user);
void setgamebutton2text(FEcontrol *control, const char *text);
void setgamebutton2colour(FEcontrol *control, uint32_t colour);
void setgamebutton2font(FEcontrol *control, GRFONT *font);
void enablegamebutton(FEcontrol *control);
void disablegamebutton(FEcontrol *control);
void makegamelabel(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t width, int32_t height);
void makegameteambutton(FEcontrol *control, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                        FEhandler user);

void makegamechoice(FEcontrol *control, const char *const *choices, int32_t count, int32_t index, int32_t x,
                    int32_t y, int32_t width, int32_t height, FEhandler owner);
void makegamechoicelabel(FEcontrol *control, const char *const *choices, int32_t count, int32_t index, int32_t x,
                         int32_t y, int32_t width, int32_t height, FEhandler owner, const char *label,
                         int32_t labelwidth);
void setgamechoice(FEcontrol *control, int32_t index);
int32_t gamechoice(const FEcontrol *control);

void makegamegauge(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximum,
                   int32_t value, int32_t flags);
void setgamegauge(FEcontrol *control, int32_t value);

// A scroll list over items the caller made (its controls array of count).
void makegamelist(FEcontrol *control, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y,
                  int32_t width, int32_t height, FEhandler user);
void makegamelistarrows(FEcontrol *control, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y,
                        int32_t width, int32_t height, FEhandler user);
// A list whose items keep a cursor, its arrows 20 x 20 left of it at its top
// and bottom: up at the first item shown and down at the last scroll it by
// one, otherwise only the cursor moves.
void makegamelistcursor(FEcontrol *control, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y,
                        int32_t width, int32_t height, FEhandler user);
int32_t scrollgamelist(FEcontrol *item, int32_t direction);
// Back to the first items (cursor 0); a new item count, never above the
// count the list was made with, the first item shown kept within range.
void resetgamelist(FEcontrol *control);
void setgamelistcount(FEcontrol *control, int32_t count);
int32_t gamelistcursor(const FEcontrol *control);
int32_t gamelistcount(const FEcontrol *control);
// The list's first visible item, and its arrows (0 up, 1 down).
int32_t gamelistfirst(const FEcontrol *control);
FEcontrol *gamelistarrow(FEcontrol *control, int32_t which);

void makegameslider(FEcontrol *control, int32_t x, int32_t y, int32_t length, int32_t maximum, int32_t value,
                    FEhandler user);
void makegamesliderlabel(FEcontrol *control, int32_t x, int32_t y, int32_t length, int32_t maximum, int32_t value,
                         FEhandler user, const char *label, int32_t labelwidth);
void setgameslider(FEcontrol *control, int32_t value);
int32_t gameslider(const FEcontrol *control);
// The thumb's x within the slider.
int32_t gamesliderthumb(const FEcontrol *control);

void makegamepageheader(FEcontrol *control, const char *title, int32_t side, int32_t x, int32_t y, int32_t width,
                        int32_t height);

// Draws a control's elements in its state's layers (and its children) at an
// origin of the current panel.
void drawgamecontrol(FEcontrol *control, int32_t x, int32_t y);
// Frees what the kit made for a control (its data and children).
void freegamecontrol(FEcontrol *control);

// ---- statistics table -----------------------------------------------------------------
// The grid of the front-end statistics table drawn with the kit: a corner, a
// header per row and per column and the data cells, all game text buttons;
// four arrows scroll it.  Only the column headers take events: up and down
// scroll the rows, left and right move the chosen column, activation sorts
// by the header's column.

// Writes a data row's text of a column; the row headers' routine also gets
// the row's place on the screen (0 the first row shown).
using gametableformat = void (*)(intptr_t user, int32_t row, char *text, int32_t size, int32_t position);
using gametablecompare = int32_t (*)(intptr_t user, int32_t a, int32_t b);

struct gametablecolumn {
  const char *header;
  intptr_t user;
  gametableformat format;
  gametablecompare compare;
  uint32_t flags;  // bits 0-1 alignment of the column's texts
};

constexpr int32_t gametabletext = 32;  // bytes of a cell's text

void makegametable(FEcontrol *control, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                   int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                   int16_t *order, FEhandler user);
void setgametablerowheader(FEcontrol *table, const char *header, intptr_t user, gametableformat format,
                           gametablecompare compare);
// Non-zero when n is not in 1 ... column count.
int32_t setgametablecolumn(FEcontrol *table, int32_t n, const char *header, intptr_t user, uint32_t alignment,
                           gametableformat format, gametablecompare compare);
void refreshgametable(FEcontrol *table);
void sortgametable(FEcontrol *table, int32_t column);
void updatetablearrows(FEcontrol *table);
// The table's cell of visible column j (0 the row headers) and screen row i
// (0 the header row); its arrows 0 up, 1 down, 2 left, 3 right; the chosen
// column; the first row and column shown.
FEcontrol *gametablecell(FEcontrol *table, int32_t j, int32_t i);
FEcontrol *gametablearrow(FEcontrol *table, int32_t which);
int32_t gametablechosen(const FEcontrol *table);
int32_t gametablefirstrow(const FEcontrol *table);
int32_t gametablefirstcolumn(const FEcontrol *table);
