// The settings pages of the pause menu: the presentation page, the audio
// page and the rules view (read only).  The first two change the settings
// record and the live presentation values at once and write the settings
// when they close; all three return to the pause menu.
#pragma once

#include <cstdint>

struct gmhookargs;

// The page openers: next-page callbacks of the pause menu (key 0).
void gmpresentationpage(gmhookargs *record);
void gmaudiopage(gmhookargs *record);
void gmrulesview(gmhookargs *record);

// The presentation page's row count under the present path (hardware
// acceleration, the 16-bit software path and the screen mode decide).
int32_t gmpresentationrows();
// Sizes the 3D view for window size v: width = screen width x (2 v + 4) /
// 10, height in the screen's proportion, centred on the screen.
void gmresizeview(int32_t v);
