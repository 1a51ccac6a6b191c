// The broadcast director: camera cuts and scripts.
#pragma once

#include <array>
#include <cstdint>

// Director modes.
enum : int16_t { dm_idle = 0, dm_script = 1, dm_gamecam = 2, dm_player = 3, dm_replay = 4, dm_pair = 5 };

using directordonecb = void (*)(int32_t);

// The director's state, the script interpreter's included.
struct directorstate {
  int16_t mode = dm_idle, savedmode = -1;
  uint8_t pausestate = 0;  // 0 running, 1 paused, 2 handed over
  uint8_t eventhold = 0, intermission = 0, goalcampending = 0, firstupdate = 0, lastjump = 0;
  int32_t pendingevent = -1, savedpendingevent = -1;
  int16_t script = -1;
  int32_t lastscript = -1;
  int16_t position = -1, commandsleft = 0, wait = 0;
  int32_t waitstart = 0;
  directordonecb donecb = nullptr, saveddonecb = nullptr;
  int32_t donearg = 0, saveddonearg = 0;
  int32_t usercam = 0, savedusercam = 0, forcegamecam = 0;
  int32_t pausestart = 0, pausecontrollers = 0;
  int32_t widening = 0;
  int32_t savedplayer = 0;
  std::array<int32_t, 2> savedpair{};
  uint8_t donecalled = 0;  // a completion callback ran in this update
  uint8_t fireworks = 0;   // the running choice asked for fireworks
};
extern directorstate director;
// The human controllers in play, both sides together.
int32_t humancontrollers();

void directorinitstate();
void directorplay(int32_t script);
void directorpause();
void directorresume();
void directorhandover();
void directorforcegamecam();
void directorsetdone(directordonecb cb, int32_t argument);
void directorhalt();
int32_t directorhumancount();
int32_t directorinreplay();
void directoreventcam();
void directorresumecb(int32_t argument);
// Every director value back as the program starts.
void directorrestartstate();

// The per-tick director step.
void directorupdate(int32_t now);
// The camera key's callback.
void cyclecamera();
// Switches the director to the game camera.
void directorgamecam(int32_t how);
// Frames two figures (the fighters) with the pair camera.
void directorpair(int32_t first, int32_t second);

// Chooses and starts a camera script for a presentation event 0..15.
void directorevent(int32_t event, int32_t flags);
// Features a player's figure (a close-up of the given kind).
void directorplayer(int32_t figure, int32_t flags);
// Ends the director's current activity.
void directorstop();
// The instant replay's camera.
void directorreplaycam(int32_t type, int32_t first, int32_t second, int32_t x, int32_t z);
// Camera 1 for the inset windows: subject 0..2 and a figure.
void setinsetcamera(int32_t subject, int32_t figure);
// The camera after a whistle.
void resetusercam();
// Idle scripts again after a replay.
void directorrestart();
// A screen wipe over the next cut.
void startwipe();
// The game camera's automatic cuts.
void autocut(int32_t now);
