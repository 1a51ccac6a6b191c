// The frame of every in-game page: a background in the two teams' colours, a
// header strip with its shapes and text, a status line that tells where the
// match stands and, for most pages, a score strip.  It is the first control
// of a page; the page's own controls sit inside it.
#pragma once

#include <cstdint>

struct FEcontrol;

// Builds the frame into control frame (its elements, drawn by the page's
// panel): status replaces the status line when not null; header is the
// header text; (x, y) the frame's place in the page; width and height the
// panel's size; style 0..3; scorestrip adds the score strip; watermark asks
// for the watermark (3D path only); tallstatus reserves the status line's
// height below the body.  Puts the match audio into its menu levels unless
// the game is decided.  0, or 1 when the frame's elements cannot be had.
int32_t pageframe(FEcontrol *frame, const char *status, const char *header, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t style, int32_t scorestrip, int32_t watermark, int32_t tallstatus);

// The frame's edge sizes: the size of the second overlay set's header shape
// (the pause menu's item margins use them too).
int32_t pageframeedgewidth();
int32_t pageframeedgeheight();

// The status line into text (size bytes); answers the argument with which
// it puts the match audio into its menu levels, -1 when it leaves the audio.
int32_t pageframestatus(char *text, int32_t size);

// The frame's element counts: room made, and counted as its list.
constexpr int32_t pageframeroom = 27;
constexpr int32_t pageframeelements = 25;
// The watermark element's tag.
constexpr uint32_t pageframewmrk = uint32_t('W') | uint32_t('M') << 8 | uint32_t('R') << 16 | uint32_t('K') << 24;
