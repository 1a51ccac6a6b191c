// The rink announcer: the arena's own voice, beside the play-by-play
// commentator.  It calls goals, penalties, penalty-shot and shootout
// shooters, video reviews, the last minute of a period, the period clips and
// the stars of the game.  A call is a 12-word speech event (the call's id,
// its words, the rest 0) that goes straight to the speech event queue; calls
// never enter the play-by-play history.
//
// Words of the calls: a number is a number sample (-1 none); a rating is
// bits 1-7 of the player's announcer word (roster entry word 40); a team is
// the announcer's team value of the side (-1 none).
#pragma once

#include <array>
#include <cstdint>

// The calls.
enum announcecall : int32_t {
  ac_shooter = 0xE000,    // number, team, rating, call bits
  ac_goal = 0xE001,       // goal bits, situation, scorer's and assistants' numbers, team, ratings, milestone, flag
  ac_penalty = 0xE003,    // length value, infraction bit, number, team, rating
  ac_versus = 0xE004,     // team, player's rating, goalie's rating, player's number, goalie's number
  ac_review = 0xE005,     // review kind: 1 under review, 2 no goal
  ac_star = 0xE006,       // star bit, number, team, rating
  ac_minutegerman = 0xE007,  // period bit
  ac_minute = 0xE008,        // period bit
  ac_periodclip = 0xE00F,    // clip number
};

// The announcer bit of each infraction kind 0..39 (0xE003's second word).
extern const std::array<int32_t, 40> announcerinfractionbits;
// The bit of an infraction kind; kinds outside 0..39 give 0.
int32_t announcerinfractionbit(int32_t kind);

// The announcer's state.
struct announcerstate {
  // Cleared by a hat trick or a milestone, so that the speech rules can tell
  // those goal calls from the plain one.
  int32_t announceflag;
  // Shooter calls of the match.
  int32_t shootoutcalls;
};
extern announcerstate announcer;

// The commentary's said-flags: nine one-bit flags of what has been done,
// kept in two bytes (flag n is bit n mod 8 of byte n / 8).
//   0 the opening faceoff is still to be described
//   1 a whistle with the puck frozen since the last period clip
//   2 a period clip is still owed
//   3 a period has ended
//   4 a passing-rate remark is allowed
//   5 the broadcast opening has been done
//   6 a rink announcement waits for the next faceoff
//   7 the first shootout shooter is still to be introduced
//   8 the next faceoff set-up is not to be described
extern std::array<uint8_t, 2> saidflags;
void setsaidflag(int32_t n, int32_t on);
int32_t saidflag(int32_t n);
void setsaidflag8();

// Match start: the said-flags take their start values (0, 2, 3, 4 and 7
// set), the shooter count 0.
void announcerreset();

// A counted goal, from the goal record: scorer, assistants and the side.
void announcegoal();
// The penalty presentation: the penalty-shot shooter against the other
// side's goalie.
void announcepenalty();
// A star of the game (0..2) by roster index 0..39 (20..39 the away side).
void announceplayer(int32_t star, int32_t roster);
// The period clip: at a period's end and at the starting line-ups.
void announceperiod();
// Once a second: a name the commentator has just said features that
// player's storyline.
void announcecheck();

// The calls the hooks send.
// A penalty-shot or shootout shooter of a side (roster slot); the goalie
// he faces (roster slot of the other side, -1 none).
void announceshooter(int32_t slot, int32_t side, int32_t goalieslot);
// A penalty put in the box: roster slot, side, infraction kind and the
// penalty's severity (minor, double minor, major, misconduct; a major with
// a misconduct is called as the major).  An ejected player is not called.
void announceinfraction(int32_t slot, int32_t side, int32_t infraction, int32_t severity);
// A goal review: 1 under review, 2 no goal.
void announcereview(int32_t kind);
// A minute left in the period (index 0, 1, 2, 3 and above overtime).
void announceminute(int32_t period);
