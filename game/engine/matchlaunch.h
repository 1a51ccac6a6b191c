// The match launch glue between the front end and the match driver: the
// match scene settings and the size of the play view.
#pragma once

#include <cstdint>

// Refills the match scene parameters from their defaults and the settings,
// and sets the presentation's switches from the settings.
void applymatchsettings();
// Sizes and centres the play view (software rendering only).
void setplayviewport();
// The team-appearance values of the scene: a side's team (10 x its team
// index) and the arena (the home team byte, at most 28).
int32_t teamappearance(int32_t side);
int32_t arenaappearance();
