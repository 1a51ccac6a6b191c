// The input layer: keys, mouse and joysticks become controller words and
// in-game commands; its sampler fills the controller ring.
#pragma once

#include <array>
#include <cstdint>

#include "engine/tickcmd.h"

constexpr int32_t maxctrls = 7;             // controllers of a match
constexpr int32_t ctrlmenuentries = maxctrls + 2;  // and the keyboard's menu keys and the mouse
constexpr int32_t ctrlmenukeyboard = maxctrls;
constexpr int32_t ctrlmenumouse = maxctrls + 1;
constexpr int32_t keyhandlercount = 272;    // key codes below 256, then (code >> 8) + 128
constexpr int32_t ctrlkeyringsize = 16;
constexpr int32_t menukeyringsize = 4;
constexpr int32_t ctrleventringsize = 4;
constexpr int32_t commandqueuesize = 64;
constexpr int32_t bindingrows = 20;         // rows of a user's control block
constexpr int32_t commandkeys = 5;
constexpr int32_t ctrlkeytaskperiod = 6;    // timer ticks

// Menu-key codes that ctrlgetkey hands to the in-game menus.
enum : int32_t {
  mk_homeup = 0,          // 0..3 up, right, down, left pressed
  mk_homeselectdir = 4,   // 4..7 the same while select is held
  mk_homereleased = 8,    // 8..11 released
  mk_homeselect = 12,
  mk_homeselectup = 13,
  mk_homeback = 18,       // second button; the pause request while a menu owns the keys
  mk_awayup = 26,         // 26..29
  mk_awayselect = 30,
  mk_awayselectup = 31,
  mk_awayback = 32,
};

// Event codes of the event ring.
enum : int32_t { ev_mousedown = 53, ev_mouseup = 54 };

// One event of the event ring: code, button (1 left, 2 right), x, y.
struct ctrlevent {
  int32_t code, button, x, y;
};

// A row of a binding table: what the key or button bound there does.
enum : uint8_t {
  br_none = 0,
  br_direction = 1,  // a direction key (bits of the direction set)
  br_action = 2,     // action bits 0..9
  br_command = 3,    // queues an in-game command
  br_deflection = 4, // halves a full deflection
  br_camera = 5,     // a joystick button that triggers the deferred callback
};

// One controller of the match.
struct ctrlrecord {
  int16_t side;        // 0 home, 1 away
  int16_t slot;        // 0..5; its word is side x 6 + slot
  int16_t device;      // 0 keyboard, d = 1..5 the d-th joystick
  int16_t prevactions; // action bits of the previous sample
  uint8_t menudirection;  // joystick: the stick direction held in a menu, 0 none, 1 + direction
  uint8_t menurepeat;     // joystick: samples until the held direction repeats
  uint8_t buttonlatch;    // joystick: bit 0 select, bit 1 second button, bit 2 camera button held
  std::array<uint8_t, commandkeys> commandrepeat;  // keyboard: repeat counters of the command keys
  std::array<int16_t, bindingrows> bindings;       // the user's keyboard or joystick control block
};

// The controller table.
struct ctrltable {
  std::array<ctrlrecord, maxctrls> ctrls;
  std::array<int16_t, ctrlmenuentries> menu;  // 0 playing, 1 home menu, 2 away menu
  int16_t count;
  int16_t joysticks;
  int16_t keyboardpositions;
  int16_t homehumans, awayhumans;  // from the match set-up
  int16_t homemenu, awaymenu;      // entries in each menu
  int16_t menuside;                // 1 home, 2 away: whose menu the keyboard drives
};
extern ctrltable ctrltab;

// ---- the layer's life --------------------------------------------------------------

// Starts the input layer for a match; installs the ring's operations.
void ctrlinit();
// Ends the input layer; puts the ring's own operations back.
void ctrlexit();
// The sampler: fills one tick command.
void ctrlpolltask(tickcommand *slot);
// The system task that reads keys.
int32_t ctrlkeytask(int32_t argument, int32_t lateness);
// Builds the controller table from the controller set-up area and the users.
void ctrlsetupusers();
// Resolves which position gets which device (the first pass of the set-up).
void ctrlresolvedevices();

// ---- in-game commands ----------------------------------------------------------------

// Queues an in-game command (entry argument x 256 + code) into the command
// queue of a side (0 home, otherwise away); a full queue drops it.
void ctrlqueuecommand(int32_t side, int32_t argument, int32_t code);
// Queues a replay-screen request for the home side.
void ctrlqueuereplay();
// Pause requests that the sampler took and the key task has not served yet.
int32_t ctrlpausewaiting();

// ---- menus -------------------------------------------------------------------------

// 1 and the next menu-key code, or 0.
int32_t ctrlgetkey(int32_t *destination);
// Appends an event; 0 when the ring is full.
int32_t ctrlpostevent(int32_t code, int32_t button, int32_t x, int32_t y);
// 1 and a copy of the next event, or 0.
int32_t ctrlgetevent(ctrlevent *destination);
// Empties the menu-key ring, the event ring and the pressed-state bytes.
void ctrlflush();
// Moves the controllers of a side (0, 1) or of all (above 1), and the keyboard
// and mouse, to playing (0), the home menu (1) or the away menu (2).
void ctrlassignside(int32_t selector, int32_t menu);
// The numbers of human controllers of the home and away sides.
void ctrlgetsidecounts(int32_t *home, int32_t *away);

// ---- keys ----------------------------------------------------------------------------

using ctrlkeyhandler = void (*)(int32_t key);
// Binds a handler to a key code; the previous handler.  A key whose enable
// byte is 0 takes no handler: the given one is returned.
ctrlkeyhandler bindkey(int32_t key, ctrlkeyhandler handler, int32_t enable);
// bindkey with the key left enabled.
ctrlkeyhandler bindkeyhandler(int32_t key, ctrlkeyhandler handler);
// The next key of the key ring, 0 when empty.
int32_t ctrlnextkey();
// Switches the key handlers (and Space as a menu key) on or off.
void ctrlsethandlers(int32_t on);
// The callback that the key task calls once after the trigger is set.
using ctrldeferredfn = void (*)();
void ctrlsetdeferred(ctrldeferredfn callback);
void ctrltriggerdeferred();
// The action bits (0..9) that a scan code sets for the keyboard controller
// of a side, 0 when none.
int32_t ctrlkeybinding(int32_t side, int32_t scan);

// ---- mappings, exposed for the tests --------------------------------------------------

// What each row of a binding table does, and its value (direction bits, action
// bits, or command code and argument).
struct bindingrow {
  uint8_t kind;
  uint8_t value;     // direction bit, command code
  uint16_t actions;  // action bits 0..9
  uint8_t argument;  // command argument
  uint8_t commandkey;  // index 0..4 of a command key
};
extern const std::array<bindingrow, bindingrows> bindingtable;
// The keyboard's stick, by the set of direction keys down (bit 0 up, 1 down,
// 2 left, 3 right): screen direction in 1/256 turns and deflection.
struct keydirection {
  uint8_t direction;
  uint8_t deflection;
};
extern const std::array<keydirection, 16> keydirections;

// The controller word of a keyboard or joystick controller from its
// bindings (stick, actions and bit 28; the rink direction is left to the sampler).
uint32_t ctrlkeyboardword(ctrlrecord &c);
uint32_t ctrljoystickword(ctrlrecord &c, int32_t inmenu);
// The rink-relative direction of a screen direction under a camera yaw in radians.
uint32_t rinkdirection(uint32_t screen, float yaw);

// The users' reader that the set-up uses (the user records file by default).
using ctrluserreadfn = uint8_t *(*)(int32_t user, uint8_t *destination);
extern ctrluserreadfn ctrluserread;
