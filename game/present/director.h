// The broadcast director: camera cuts and scripts.
#pragma once

#include <cstdint>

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
// The speed the match frame is shown at after an instant replay.
void directorplayspeed(int32_t speed);
