// The leagues dialog's list: the league database files of the current
// league kind found on disk, with the dates their files were written.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/menu.h"

// User database files are numbered 2 to 99: at most 98 entries; the block
// holds 99.
constexpr int32_t leaguelistsize = 99;
constexpr int32_t leaguenamesize = 32;

// One entry: the league's database file number, its kind (4 season, 5
// playoffs, 7 tournament), the user file's name (bounded, zero-terminated),
// and the file's modification date as a day number and as year, month
// (1-12) and day.
struct leagueentry {
  int32_t number;
  int32_t kind;
  std::array<char, leaguenamesize> name;
  uint16_t days;
  uint16_t year, month, day;
};
static_assert(sizeof(leagueentry) == 48);

// The list: its entries (block "MODE"), the order (block "MODE") and the
// count.
struct leaguelist {
  leagueentry *entries;
  int16_t *index;
  int32_t count;
};
extern leaguelist leagues;

// Rebuilds the list for the current league kind (the setting "Current
// Mode"); the user file that was selected is selected again afterwards.
void scanleagues();
// Frees the list's blocks (count 0).
void freeleagues();

// The dialog's box: with entries 565 x 240; without, 245 wide and 42 per row
// + 50 high (two rows for seasons, one otherwise).
constexpr int32_t leaguesboxwidth = 565, leaguesboxheight = 240;
constexpr int32_t leaguesemptywidth = 245, leaguesrowheight = 42, leaguesemptyextra = 50;
// The list's place in the box, its rows shown at once and their height.
constexpr int32_t leagueslistx = 201, leagueslisty = 20, leagueslistrows = 8, leagueslistrowheight = 20;
constexpr int32_t leaguesnamewidth = 190, leaguesdatewidth = 120;
// The delete confirmation ("%s": the league's name) and the date header.
constexpr int32_t leaguesdeletequestion = 1025, leaguesdateheader = 129;

// The texts of a league kind: title, delete button, its help, the name
// column's header.  Null for a kind without a dialog.
struct leaguekindtexts {
  int32_t kind, title, deletetext, deletehelp, nameheader;
};
const leaguekindtexts *leaguetextsof(int32_t kind);

// The screen handler the mode screen adds after setting the league kind:
// removes itself and opens the dialog for the kind.
void leaguesdialog(menuword *args);
// Fills the dialog's list control with the entries in index order.
void buildleaguelist(FEcontrol *list);
int32_t leaguesdeletechosen(FEcontrol *control, int32_t event);
int32_t leaguescancelchosen(FEcontrol *control, int32_t event);
// The delete confirmation's answer; owner is the league's file number.
void leaguesdeleteanswered(menuword owner, int32_t choice);

// The path of league number's saved game when its header carries the
// saved-game magic and the league's number; else null.  The text lives
// until the next call.
const char *savedgameexists(int32_t league);
