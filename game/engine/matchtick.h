// The simulation tick: one 1/30 s step of the match, driven by the current
// tick command and the match state alone.
#pragma once

#include <cstdint>

void matchtick();
// 1 while matchtick runs: the game's random numbers are drawn only then.
extern int32_t insidetick;
void ticksupport();
void penaltytickwrap();
void updatefigures();
void clearmotionflags();
void drilltick();
