// The game's main function, its outer loop and the match launch.
#pragma once

#include <array>
#include <cstdint>
#include <string>

int gamemain(int argc, char **argv);

// One pass of the outer loop after the front end asked for a match: 0.
int32_t playgame();
// Frees the match font that playgame loads (the match's end); the next
// match loads it again.
void freematchfont();
// Prepares the game-data block for the match about to start: a new match, or
// the head of a saved game or highlight.
void loadgamestate();
// Start, play and end one match, then the drill clean-up.
void runmatch();
// The front end's display again after a match (and the screen windows' tables).
void restorefrontenddisplay();
// The system's millisecond time.
uint32_t systemtime();
// Called whenever the cursor shape is set: keeps an 8-bit cursor window of
// the shape's size (not on the 3D driver path).
void cursorsurface();
extern struct window *cursorwindow;

// The start-up messages, by language (0 English, 1 Swedish, 2 German,
// 3 Finnish, 4 French; others English).
enum : int32_t { msg_diskspace = 0, msg_directx = 1, msg_installation = 2 };
const char *startupmessage(int32_t message, int32_t language);
// Shows start-up message n in the configured language in a message box.
void showstartupmessage(int32_t message);
// What keeps the database from opening database file n, in words a person
// can act on ("holds 300 bytes, fewer than ..."); empty when the file looks
// whole.  Said on stderr when the front end could not open the database.
std::string databasefault(int32_t n);
// The space that drive C: must have free, in KB.
constexpr uint64_t neededdiskkb = 30720;
// The game's main memory pool.
constexpr int32_t gamepoolsize = 17825792;

// The saved game chosen in the front end (none: both -1).
extern std::array<int32_t, 2> savedgamechoice;
// The processor's speed, kept for the animation code.
extern int64_t animcpuspeed;
// The settings' game kind and league from before a highlight was loaded, and
// whether they are held; put back when the highlight's match ends.
extern int32_t highlightheld;
extern int32_t highlightmode;
extern int32_t highlightleague;
void restorehighlightsettings();

// Told each start-up step by name (with a value where the step has one), so
// that a test can follow the order; null in the program.
using gametraceproc = void (*)(const char *step, int64_t value);
extern gametraceproc gamemaintrace;

// The start-up hook of the library: returns its argument.
int32_t gamestartuphook(int32_t value);
// Brings the main window to the foreground.
void raisemainwindow();
