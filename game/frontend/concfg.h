// The controller configuration screen: one user's key and pad bindings.
#pragma once

#include <array>
#include <cstdint>

#include "data/userfile.h"
#include "frontend/menu.h"

// The screen handler (word 0: the user record index, word 1: the device):
// the 500 x 400 dialog at (50, 50) over the set-up screen's picture.
void concfgscreen(menuword *args);
// Opens the screen for a user record index and a device, as choosing the user
// in the controller set-up's list does.
void concfgopen(int32_t record, int32_t device);

// ---- the bindings being edited -------------------------------------------------


constexpr int32_t concfgitems = 9;
constexpr int32_t concfgnamesize = 20;
// The situations: their names and the rows each shows, in screen order
// (item 9 is the four directions, laid out as a cross).
struct concfgsituation {
  int32_t title;
  int32_t count;
  std::array<int8_t, 9> rows;
};
extern const std::array<concfgsituation, concfgitems> concfgsituations;
// Key names: text 519 + scan code, 211 for code 0; the keypad keys have none.
constexpr int32_t concfgkeytexts = 519, concfgnokeytext = 211, concfgrefusedtext = 609;
constexpr std::array<int32_t, 6> concfgunnamedkeys = {71, 73, 79, 81, 82, 83};
// The keys taken by their scan codes while held: Caps Lock, right Shift,
// left Shift, Alt, Ctrl and the keypad minus.
constexpr std::array<int32_t, 6> concfgheldkeys = {58, 54, 42, 56, 29, 74};
constexpr int32_t concfgkeyboardbuttons = 100;

// One user's bindings being edited: the record read, its index, the device
// (0 keyboard, d > 0 pad d - 1), the mode shown (0 keyboard, 1 pad), the pad's
// button count (100 for the keyboard), both tables and the shown names of the
// mode's table.
struct concfgstate {
  userrecord record;
  int32_t index;
  int32_t device;
  int32_t padmode;
  int32_t buttons;
  std::array<int16_t, userrows> keys;
  std::array<int16_t, userrows> pads;
  std::array<std::array<char, concfgnamesize>, userrows> names;
};

// The key's name into a slot of concfgnamesize bytes; false (the slot empty)
// for a key without one.
bool concfgkeyname(int32_t code, char *name);
// Takes the record's tables and builds the names of the mode's table.
void concfgstart(concfgstate &s, const userrecord &record, int32_t index, int32_t device, int32_t buttons);
void concfgbuildnames(concfgstate &s);
// The items offered: 6 with a pad of fewer than 5 buttons, 8 in pad mode, 9
// with the keyboard.  The item shown for a choice: item 9 falls back to 1 in
// pad mode (the stick gives the directions), as does one beyond those offered.
int32_t concfgoffered(const concfgstate &s);
int32_t concfgshownitem(const concfgstate &s, int32_t item);
// Binds a key to a row of the keyboard table and clears the other rows that
// held it; false (nothing changed) for a key without a name.
bool concfgbindkey(concfgstate &s, int32_t row, int32_t code);
// Binds a pad button (its mask) to a row of the pad table, clearing the other
// rows with that mask.
void concfgbindpad(concfgstate &s, int32_t row, int32_t mask);
// True when a required row of the table shown is unset: keyboard rows 0-7;
// pad rows 4-7 (the stick gives the directions), only 4 and 5 with a pad of
// one to three buttons.
bool concfgrequiredunset(const concfgstate &s);
// True when a row of either table differs from the record.
bool concfgchanged(const concfgstate &s);
// Both tables into the record copy.
void concfgkeep(concfgstate &s);
// The mode toggle is offered only to users beyond the seven default ones.
bool concfgcantoggle(const concfgstate &s);
void concfgtoggle(concfgstate &s);

// The captures' answers for one pass.
enum : int32_t { concfgwaiting = 0, concfgbound = 1, concfgcancelled = 2, concfgrefused = 3 };
// One pass of a key capture for a row: a held modifier is taken by its scan
// code, else the next key typed (Escape cancels); a key without a name (or a
// character no key gives) is refused.
int32_t concfgkeystep(concfgstate &s, int32_t row);
// One pass of a pad capture for a row with the buttons held now and the key
// typed (0 for none): a key ends the capture unbound; else the lowest button
// held is bound.
int32_t concfgpadstep(concfgstate &s, int32_t row, uint32_t held, int32_t key);

// ---- the screen --------------------------------------------------------------------

// The dialog's place and size, and its texts: the title, the mode toggle's
// two choices (keyboard, pad), the capture boxes (keyboard, pad), OK's
// message for a required row unset.
constexpr int32_t concfgx = 50, concfgy = 50, concfgwidth = 500, concfgheight = 400;
constexpr int32_t concfgtitletext = 121;
constexpr int32_t concfgkeyboardtext = 124, concfgpadtext = 123;
constexpr int32_t concfgkeyboxtext = 892, concfgpadboxtext = 893;
constexpr int32_t concfgunsettext = 1316;
// The label of each row beside its button.
extern const std::array<int32_t, userrows> concfgrowlabels;
// Binding buttons in one column (items 1-8): x, the first y and the step, the
// labels' x; in the directions' cross (item 9) the four places, the labels
// 30 pixels right of the buttons.  All relative to the dialog.
constexpr int32_t concfgcolumnx = 40, concfgcolumny = 90, concfgcolumnstep = 30, concfglabelx = 190;
constexpr std::array<std::array<int16_t, 2>, 4> concfgcross = {{{170, 140}, {240, 200}, {170, 260}, {90, 200}}};
constexpr int32_t concfgcrosslabelgap = 30;

// The controls in their list's order.
enum : int32_t {
  concfgcbox,
  concfgcok,
  concfgcback,
  concfgcselector,
  concfgcname,
  concfgckeyicon,
  concfgcpadicon,
  concfgctoggle,
  concfgcbuttons,                             // 9 binding buttons
  concfgclabels = concfgcbuttons + 9,         // their 9 labels
  concfgcontrolcount = concfgclabels + 9,
};

// The screen while it is open: the bindings (block "CONCFG", the names in
// it), the shape file, the controls, the item shown (1-9), the item texts,
// the user's name (bounded), the joystick whose buttons a pad capture reads,
// and the row a capture waits for (-1 none).
struct concfgview {
  concfgstate *edit;
  void *shapes;
  FEcontrol *controls;
  int32_t item;
  std::array<const char *, concfgitems> itemtexts;
  std::array<char, 17> name;
  int32_t joystick;
  int32_t capturerow;
};
extern concfgview concfgshown;

// Shows a situation (the item offered for it): its buttons and labels only.
void concfgshowitem(int32_t item);
// A binding button chosen: the capture box for its row.
int32_t concfgbindchosen(FEcontrol *control, int32_t event);
// The capture waiting as a screen handler, one poll a pass.
void concfgcapture(menuword *args);
int32_t concfgokchosen(FEcontrol *control, int32_t event);
int32_t concfgbackchosen(FEcontrol *control, int32_t event);
int32_t concfgtogglechosen(FEcontrol *control, int32_t event);
// The yes/no question's answer: yes keeps both tables and writes the record.
void concfgsaveanswered(menuword owner, int32_t choice);
