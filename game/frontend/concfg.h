// The controller configuration screen: one user's key and pad bindings.
#pragma once

#include <array>
#include <cstdint>

#include "data/userfile.h"
#include "frontend/menu.h"

// The screen handler (word 0: the user record index, word 1: the device).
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
