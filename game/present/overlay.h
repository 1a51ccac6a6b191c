// Overlay requests, panel slots and the match panel fonts.
//
// Game events post one-byte requests; once a tick `overlayupdate` expires and
// refreshes the open panels of the five slots and turns the waiting requests
// into panel openings and closings of the panel layer.
#pragma once

#include <array>
#include <cstdint>

// Loads the fonts of the match panels.
void loadoverlayfonts();
// Frees the fonts of the match panels.
void freeoverlayfonts();

// The shot meter label of a human shooter: attached to a figure with the
// bar's good-zone and second values and the time of a full bar; removed; set
// to a percent 0..100; the speed in miles an hour.
void labelattach(int32_t figure, int32_t first, int32_t second, int32_t duration);
void labelclear();
void labelsetvalue(int32_t value);
void labelshotspeed(int32_t speed);

// ---- requests and slots -----------------------------------------------------------

constexpr int32_t overlayslots = 5;
constexpr int32_t overlayqueuesize = 10;
constexpr uint8_t overlayslotfree = 255;

struct overlayslotrec {
  int32_t panel;           // panel of the panel layer, -1 none
  int16_t width, height;   // design units
  uint8_t type;            // panel type 0..30, 255 free
  uint8_t refreshclass;    // 0 none; 1, 2, 3 redraw; 5 and 6 the fighters
  int16_t remaining;       // ticks until it closes by itself, 0 until closed
  int16_t x, y;
  int32_t lastrefresh;     // tick of the last refresh
};

struct overlaystaterec {
  uint8_t active;
  uint8_t count;
  std::array<uint8_t, overlayqueuesize> requests;  // oldest first
  std::array<overlayslotrec, overlayslots> slots;
  int32_t lastupdate;
};
extern overlaystaterec overlaystate;

struct actor;
struct overlayfightrec {
  actor *fighter[2];      // first and second, null none
  int32_t registered[2];  // stamina at registration
  int32_t shown[2];       // stamina last shown
  int32_t flash[2];       // flash counters, 0 steady
};
extern overlayfightrec overlayfight;

void overlayinit();
void overlaystart();
void overlaystop();
void overlayhide();
void overlaycloseall();
// Appends a request code; an eleventh waiting one is dropped.
void overlaypost(int32_t code);
// Once a tick: expires and refreshes the slots, then runs the queue.
void overlayupdate();
void overlayslot(int32_t slot, int32_t type, int32_t time, int32_t value);
void overlayclose(int32_t slot);
// The page the next scoring-summary request shows.
void overlaysetpage(int32_t page);
int32_t overlaypage();
// Three-entry pages of the current period's goals, at least 1.
int32_t summarypages();

// The fighter panels: a fighter registered and his panel opened; a landed
// blow flashes his panel; both panels closed; both flashed and redrawn.
void overlayfighter(actor *a);
void overlayfighthit(actor *a);
void overlayfightend();
void overlayfightrefresh();

// Formats (a format from code) and prints in the current panel; flags bits
// 0-1 the horizontal, 2-3 the vertical alignment.
void overlayprintf(int32_t flags, int32_t x, int32_t y, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

int32_t overlaysinactive();
int32_t overlaythree();
int32_t overlayrand6();
int32_t overlayrand4();

// The clock option of the settings and bit 0 of the puck's flag byte (the
// puck out of play), as the requests read them.
int32_t overlayclockoption();
int32_t overlaypuckout();

// ---- the scoreboard -----------------------------------------------------------------

// The scoreboard (present/scoreboard.h): every value redrawn at the next
// update, a clip on both screens, and the 43-byte value block it shows.
void scoreboardreset();
void scoreboardclips(int32_t clip);
void scoreboardsetvalues(const uint8_t *block);
