// The presentation flow machine: what the broadcast shows, the instant
// replay request, the inset windows and the three stars.
#pragma once

#include <array>
#include <cstdint>

// Presentation states (38 of them; the ones not named here do nothing).
enum presentstatenum : uint8_t {
  pst_matchstart = 0,
  pst_ceremony = 1,
  pst_whistle = 2,
  pst_goal = 3,
  pst_penalty = 4,
  pst_faceoff = 5,
  pst_shootout = 6,
  pst_periodend = 10,
  pst_lineups = 16,
  pst_drop = 20,
  pst_play = 22,
  pst_homelineup = 23,
  pst_awaylineup = 24,
  pst_intermission = 25,
  pst_between = 26,
  pst_gameover = 27,
  pst_instantreplay = 29,
  pst_playerstop = 33,
  pst_star = 34,
  pst_review = 35,
  pst_reviewresult = 36,
  pst_storyline = 37,
};
constexpr int32_t presentstatecount = 38;

// Presentation flags.
enum : uint8_t {
  pfl_timed = 1u << 2,     // the timed event of the faceoff and line-up states has run
  pfl_lineupsdone = 1u << 3,
};

// The presentation record: what the machine keeps between frames.  The
// replay viewer freezes it with its state byte and thaws it afterwards.
struct presentrecord {
  int32_t entry;           // the game clock when the state was entered
  int32_t ceremonyframes;  // frames of the opening ceremony
  int32_t steptime;        // when the state's repeated step last ran
  uint8_t flags;           // pfl_*
  uint8_t page;            // intermission page
  uint8_t line;            // storyline statistics line
  int8_t featured;         // figure featured, -1 none
  uint8_t lineupcount;     // players of the starting line-up
  uint8_t lineupat;        // the one featured now
  uint8_t clockarmed;      // the clock panel of play may be posted
  uint8_t pparmed;         // the power-play panel may be posted
  uint8_t ppnote;          // a power play was noted
  uint8_t clockpanel;      // a clock panel was posted since the inset opened
  int8_t shooter;          // the penalty-shot shooter remembered by play
  uint8_t intermission;
  std::array<int8_t, 8> spare;
};
static_assert(sizeof(presentrecord) == 32);

// The words of the machine that the match flow reads, kept in the match's
// state block "PRESFLOW".
struct presentwords {
  int8_t replaypriority;   // 0..5, -1 no request
  std::array<int8_t, 3> stars;  // figures of the first, second and third star, -1 none
  int32_t replaytime;      // the clock time of the requested instant
  std::array<int32_t, 4> replayargs;  // camera kind, subject and two values
  std::array<uint8_t, 14> shootoutscore;  // home attempts 0..6, away 7..13: 1 taken
};

extern uint8_t presentstate;
extern presentrecord present;
extern presentwords presentkept;
extern int32_t presentfrozen;
extern int32_t replayactive;   // the instant replay is running
extern int32_t replayready;    // the presentation is ready for the next replay
extern int32_t insethandle;    // -1 none
extern int32_t insetcloses;    // timer ticks

// Registers "PRESFLOW" with the match's state blocks.
void registerpresentblock();

// Match start: clears the machine and resets the match state.
void presentreset();
// The same for a restored saved game: the scoreboard is kept.
void presentresetrestored();
// The per-frame step of the machine.
void presentupdate();
// Enters a presentation state: its on-enter handler runs with the old state.
void presentsetstate(int32_t state);
// The name the match flow calls it by.
void setpresentstate(int32_t state);
// An observer told of every presentation state entered (null: none); it
// sees the calls and changes nothing of the match.
using presentwatcher = void (*)(int32_t state);
void watchpresentstates(presentwatcher watcher);
// Around the replay viewer.
void presentfreeze();
void presentthaw();
// 1 while the presentation draws the match frame itself (an instant replay).
int32_t presentownsframe();

// The kind of the last whistle.
void setstoppagekind(uint8_t kind);
uint8_t stoppagekind();
// Gathers the figures of the scoreboard.
void presentsnapshot();

// Inset windows: a player's close-up, a team's goalies.
void showinset(int32_t side, int32_t figure, int32_t zero, int32_t index);
void showteaminset(int32_t side);
void closepresentinset();

// The instant replay.
void requestreplay(int32_t priority, int32_t time, int32_t kind, int32_t subject, int32_t value1, int32_t value2);
void clearreplayrequest();
// 1 when the replay setting (0..3) asks to show the pending request.
int32_t wantinstantreplay(int32_t setting);
// The same with the setting of the options (bits 10-11).
int32_t wantinstantreplay();
void startinstantreplay();
// Ends a running instant replay when its end is reached, or at once with force.
void endinstantreplay(int32_t force);
// Closes the inset and posts the instant replay's in-game command.
void queueinstantreplay();

// Chooses the three stars of the game.
void choosethreestars();
// A star's figure (0 first .. 2 third), -1 none.
int32_t getstar(int32_t star);
int32_t starfigure(int32_t star);
// Features a star and has him announced.
void announcestar(int32_t star);
void showstarline(int32_t star);
// The number of summary pages of the intermission.
int32_t summarypages();
// The power-play note read by the play state.
void notepowerplay(int32_t side);
void clearpowerplaynote();
// Clears the two presentation words of live play.
void clearpresentwords();
// The director's line-up shot on or off.
void directorlineup(int32_t on);
// Clears the presentation's mark of a team's pulled goalie once he sits on
// the bench.
void cleargoaliemarker(int32_t side);
// Clears the 14-byte shootout tally.
void clearshootouttally();
