// The mode screen, where the user picks a game mode, and its quit
// confirmation; the attract match it starts after a spell without input.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/menu.h"

struct videonode;

// The eight mode items: layout item, help text, preview game file and
// position, the marker's offset and side.
struct modeitem {
  const char *code;
  int32_t help;
  int32_t preview; // game file of the preview video
  int16_t previewx, previewy;
  int16_t markerx, markery;
  int8_t right; // 1: the marker sits at the button's right edge
};
constexpr int32_t modeitemcount = 8;
extern const std::array<modeitem, modeitemcount> modeitemlist;

constexpr int32_t modecontrolcount = 13;
constexpr int32_t modeidleseconds = 45;
constexpr int32_t modetitleseconds = 4;
constexpr int32_t modelogochance = 3000;
constexpr int32_t modequithelp = 1527, modereplayhelp = 1528;

// The logo animation's states and the preview's.
enum : int32_t {
  logoidle = 0,
  logofirstforward,
  logofirstback,
  logosecondback,
  logosecondforward
};
enum : int32_t {
  previewnone = 0,
  previewloading,
  previewplaying,
  previewrefused,
  previewleft
};

struct modescreenstate {
  FEcontrol *controls;
  void *buttons; // the language's button file
  void *logo;    // "MODE_ZQ.FSH"
  void *title;   // "TITLE.FSH"
  std::array<const void *, 10> logoframes;
  int32_t logostate;
  int32_t previewstate;
  int32_t item; // the item last focused, -1 none
  FEcontrol *itemcontrol;
  int32_t previewdue; // tick, valid while dueset
  int32_t dueset;
  int32_t loadslot;
  void *loaded; // receives the preview data
  videonode *video;
};
extern modescreenstate modestate;

void modescreen(menuword *args);
// The screen's handlers: the logo animation and the preview (screen
// handlers), an item's behaviour, and the load's completion.
void modelogo(menuword *args);
void modepreview(menuword *args);
int32_t modeitembehaviour(FEcontrol *control, int32_t event);
int32_t modepreviewloaded(int32_t status, void *block);

// The quit confirmation: a box with the quit text, which goes on to the
// feature screen, and a cancel button.
void quitconfirm();
int32_t quitconfirmchosen(FEcontrol *control, int32_t event);
int32_t quitconfirmcancel(FEcontrol *control, int32_t event);
// The quit confirmation's box and text.
constexpr int32_t quitboxx = 200, quitboxy = 175, quitboxwidth = 240,
                  quitboxheight = 130;
constexpr int32_t quittext = 896;

// The idle callback that starts an attract match, and the handler that sets
// it up on the next pass.
void startattract();
void attractsetup(menuword *args);
