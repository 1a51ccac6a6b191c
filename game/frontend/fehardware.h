// The front end's drawing through the renderer driver: the texture-coordinate
// test and the hardware cross-fade.
#pragma once

#include <cstdint>

struct window;

// The side of the square textures a picture is cut into: the largest the
// drivers take (Voodoo Graphics textures are at most 256 x 256).
constexpr int32_t FEtextureside = 256;
// The texture-coordinate test's texture: 128 x 128, white texels on the even
// columns of its first row.
constexpr int32_t FEuvtestside = 128;

// Draws the test texture 1:1 at the screen's top-left through the renderer
// driver and reads the top row back: 0 when exactly 64 of its first 128
// pixels are lit (texel centres meet pixel centres), else 1 (coordinates
// need half a texel added).  The texture is released.
int32_t FEhardwareuvtest();

// The cross-fade through the renderer driver: both pictures uploaded as
// textures "FE fade" and drawn as screen-covering quads, 33 steps over the
// duration with the new picture's alpha rising from 0 to 255; the textures
// and the work window are released at the end.  False (nothing drawn) when
// the pictures are not 16-bit windows or the driver has no room for them:
// the caller then fades in software.
bool FEhardwarefade(window *newpicture, window *oldpicture, int32_t duration);

// The steps' new-picture alpha: b x 255 / 32 for b = 0..32.
int32_t FEhardwarefadealpha(int32_t b);
