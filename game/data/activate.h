// The watch on the application's activation: when the user switches away
// while the 3D hardware renderer is in use, the renderer is put to rest, and
// when the user comes back its surfaces and video mode are restored before
// the next frame is drawn.
#pragma once

#include <atomic>
#include <cstdint>

// Written by the window thread's message handler, read by the main thread.
extern std::atomic<int32_t> appinactive;
extern int32_t apprest;           // the renderer has been put to rest
extern int32_t appeverinactive;  // the program has been inactive at least once

// Clears the state, remembers the handler of the activation message and
// installs its own in front of it.
void hookactivateapp();
// 1 while inactive, 2 once on coming back after a rest, else 0; hardware is
// the "Hardware Acceleration" setting.
int32_t appactivecheck(int32_t hardware);
// The same call under the names the front end and the match loop use.
int32_t appactivecheckfe(int32_t hardware);
int32_t appactivecheckgame(int32_t hardware);
