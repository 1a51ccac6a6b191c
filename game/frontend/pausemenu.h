// The pause menu: it stops a running match and offers the in-game pages
// (cameras, statistics, rules, audio, presentation, the instant replay),
// restart and quit.  It lives on the home menu layer.  While it is open the
// match is frozen, except in a pause the match flow asked for, where the
// match keeps ticking with empty commands.  Settings changed meanwhile reach
// the engine as commands on the side rings when it closes.
#pragma once

#include <cstdint>

#include "frontend/grpanel.h"

struct gmhookargs;
struct tickcommand;

// Pause state, one set for the program.
struct pausestaterec {
  int32_t open;           // from the opening until the panel has closed
  int32_t idle;           // 1 when no pause is in progress
  int32_t flowrequested;  // set by pauserequest, cleared by a quit or a restart
  int32_t lock;           // changes the title and items; nothing sets it
  int32_t restarted;      // the match was restarted (read when the panel closes)
  int32_t result;         // -1 undecided, 0 resume, 1 quit
  int32_t (*savedproducer)(tickcommand *destination);  // put aside in a flow-requested pause
  uint32_t idlebase;      // the time base of pauseidletick
  int32_t savedcamera;    // the configured camera when the camera list opened
  int32_t homecontrollers, awaycontrollers;
  int32_t endreason;      // the match-end reason a quit leaves: 0 decided, 3 abandoned
};
extern pausestaterec pausestate;

// The pause menu's panel transition.
extern const GRtransition pausetransition;

// The opener: a hook and a direct call (key 0 the pause command or a flow
// request, 2 a page returning).
void pausemenu(gmhookargs *record);
// The flow's hook: a pause that offers restart and keeps the match ticking.
void pauserequest(gmhookargs *record);
// 1 while the menu is open or a pause is in progress.
int32_t pauseactive();
// 0 resumes, 1 quits; ignored unless the menu is open.
void pauseclose(int32_t result);
int32_t pausenoop();
// Nothing in the program calls these.
void pausereset();
void pauseresumeunlocked();
int32_t pauseidle();
void pauseclearopen();

// Internal steps, reachable for tests.
void pauseenter(int32_t key);
int32_t pauseidletick(tickcommand *command);
void pauseclosed(int32_t state);
void pauseresumehook(gmhookargs *record);
void pauserestartmatch(gmhookargs *record);
void pauserestartdrill(gmhookargs *record);
// 1 while a change of the last pause still waits for the engine.
int32_t pausechangeswaiting();
// Match start and end: the lock is cleared.
void pauseclearlock();
