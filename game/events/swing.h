// The momentum gauge.
#pragma once

#include <cstdint>

// Once a frame: draws the momentum gauge.
void momentumdraw();
// Adds a momentum kind for a team (away 1) to the gauge.
void momentumadd(int32_t kind, int32_t away);
// The gauge's value for a team (away 1), -9999..9999.
int32_t momentum(int32_t away);
