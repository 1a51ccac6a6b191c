// The broadcast director: camera cuts and scripts.
#pragma once

#include <cstdint>

// The per-tick director step.
void directorupdate(int32_t now);
// The camera key's callback.
void cyclecamera();
// Switches the director to the game camera.
void directorgamecam(int32_t how);
