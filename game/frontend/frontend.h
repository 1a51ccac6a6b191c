// The front-end shell: one call of the game's outer loop that opens the
// database and the match settings, starts sound, texts, fonts and graphics,
// runs the screens until the user starts a match or quits, and tears it all
// down again (showing the matchup screen on the way to a match); the
// front-end music; the pre-match progress word.
#pragma once

#include <cstdint>

// Runs the front end until the user starts a match (1) or quits (0); the
// argument (the outer loop's last result) is not used.
int32_t frontend(int32_t previous);
// The front end's exit code: 0 while it runs, 1 play a match, 2 quit; cleared
// by the outer loop before each match.
extern int32_t frontendexitcode;

// Opens the database and reads the match settings (key 11 of the common
// file) into DBsettings; false when the database cannot be opened.  A
// missing or short settings chunk leaves the settings zero (reported).
bool frontendopendb();
void frontendstart();
// Enters the first screen: the mode screen when the game-data block asks for
// it (word 61 = 2) or the game kind is neither an exhibition nor a shootout
// (a quick start, "Current League" 1999, counts as kind 8); else the
// exhibition screen, word 0 = 1 for a shootout, with the stock league loaded.
void frontendfirstscreen();
void frontendexit();
// Exit code 2 (quit) and 1 (play a match).
void frontendquit();
void frontendplay();

// The front-end music: game file 29 on the stream channel; start 1 plays it
// and adds the re-queue task, start 0 queues it behind what plays.
constexpr int32_t femusicfile = 29;
constexpr int32_t femusicrate = 44100;
void femusic(int32_t start);
// The re-queue task, run every 30 seconds while the front end runs.
int32_t femusictask(int32_t argument, int32_t late);
// Stops the front-end sound: with fade, fades the music out over 50 ticks and
// waits 55; then closes the stream, the speech, the front-end sounds and the
// sound layer.
void femusicstop(int32_t fade);
// How the re-queue task asks the stream channel what is queued (tests put
// their own answer in; the library's call otherwise).
using femusicqueryproc = int32_t (*)(int32_t *files, int32_t *ms);
extern femusicqueryproc femusicquery;

// The pre-match progress word: written by the match set-up, the matchup
// screen and the pre-match speech callback, read by the match's audio start.
void setloadprogress(int32_t value);
int32_t getloadprogress();
// The pre-match speech callback: stops the front-end sound and advances the
// progress word.
void prematchspeechdone();

// Fades the music out over a second and then plays game file `file`.
void delayedstreamplay(int32_t file);
// 1 when the match just finished won the loaded league's championship.
int32_t championshiptest();
// The presentation hotkeys' debug output level.
extern int32_t hotkeydebuglevel;
void setdebuglevel(int32_t value);
// One menupresent; 0.
int32_t presentonce();

// Plays the title screens (frontend/title.cpp).
void titlesequence();
// The size of the match pointer's shape; false when there is none.
bool cursorshapesize(int32_t *width, int32_t *height);
// The attract match's flags: running (set by the match set-up) and ended by
// the user with a key or a mouse button.
extern uint8_t attractrunning;
extern uint8_t attractuserstop;
