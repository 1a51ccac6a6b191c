// The mode screen, where the user picks a game mode, and its quit
// confirmation; the attract match it starts after a spell without input.
#pragma once

#include <cstdint>

#include "frontend/menu.h"

void modescreen(menuword *args);
// The quit confirmation: a box with the quit text, which goes on to the
// feature screen, and a cancel button.
void quitconfirm();
int32_t quitconfirmchosen(FEcontrol *control, int32_t event);
int32_t quitconfirmcancel(FEcontrol *control, int32_t event);
// The quit confirmation's box and text.
constexpr int32_t quitboxx = 200, quitboxy = 175, quitboxwidth = 240, quitboxheight = 130;
constexpr int32_t quittext = 896;

// The idle callback that starts an attract match, and the handler that sets
// it up on the next pass.
void startattract();
void attractsetup(menuword *args);
