// Checks and steals: choosing whom to check and with which move, body, stick
// and poke checks, steals, the turns around them, and the per-tick position
// flags near the boards and the nets.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;

// ---- the check request ----------------------------------------------------------

// One shared record, filled by whoever asks for a check.
struct checkrequest {
  actor *victim = nullptr;  // named victim, null to pick one
  uint8_t cone = 1;         // 0 narrow, 2 wide, 3 nearly all round, other medium
  int16_t count = 0;        // tries (at most 3); bits 4 and up the speed class of a chase
  int16_t outcome = 1;      // bit 0 set while no check started; -1 the checker is held
  int16_t direction = 0;    // the checking direction
  const std::array<int16_t, 4> *box = nullptr;  // as in the skating request
  int16_t approach = 0;     // the body-check approach: 0 picks one at the first try, kept between tries
};
extern checkrequest checkreq;

// Check actions.
enum : int32_t { ck_body = 4, ck_stick = 5 };

// Bits of the objective's flag byte that the checks use (bit 0 locked, bit 3
// turned around, bit 5 checking); the victim of the check is kept in its byte 2.

// Motion flags the checks read and write.
enum : uint32_t {
  ck_contact = 1u << 5,     // in contact
  ck_lift = 1u << 13,       // a stick lift is under way
  ck_grab = 1u << 14,       // the stick grabbed the puck
  ck_immune = 1u << 15,     // cannot be checked
  ck_skatebit = 1u << 24,   // skating under its own power
  ck_slowcheck = 1u << 26,  // the slow-check moves
};

// Flags of the per-tick position flags word.
enum : uint8_t { pa_corner = 0x01, pa_net = 0x02, pa_crease = 0x04 };

// The per-tick position flags and desired-turn words of the animated actors
// and each team's check-now bit ("AICHECKS").
struct checkwords {
  std::array<uint8_t, 13> areaflags;
  std::array<int16_t, 13> desiredturn;
  std::array<uint8_t, 2> checknow;
};
extern checkwords checkstate;
void registercheckblock();
void clearcheckwords();

// ---- targeting ------------------------------------------------------------------

// The request's outcome (0 a check started, 1 none); action 4 body, 5 stick.
int16_t startcheck(actor *a, checkrequest *request, int32_t action);
// The skating code's pending check on arrival: the request is filled from the
// actor's skating request; 1 when a check started.
int32_t startcheck(actor *a, actor *victim, int32_t action);
// The first of the opponents within halfwidth of the direction, best first;
// the rest follow through checklink.
actor *checkcandidates(actor *a, int16_t direction, int32_t halfwidth);
actor *checklink(const actor *candidate);
// The half-width of a request's cone.
int32_t checkconewidth(uint8_t cone);
// 0 when started, 1 when not.
int32_t trystickcheck(actor *a, actor *victim, checkrequest *request);
int32_t trybodycheck(actor *a, actor *victim, checkrequest *request);
// The stick-check move for the victim, 0 when none fits.
int32_t stickcheckmove(actor *a, actor *victim);
// The body-check move for approach 1..5 (side, fast, behind and K as the
// body check works them out); draws its rolls from gamerand.
int32_t bodycheckmove(const actor *a, int32_t approach, int16_t offfacing, bool side, bool fast, bool behind,
                      int32_t k);

// ---- reactions ------------------------------------------------------------------

void puckturn(actor *a);
void puckturnslow(actor *a);
// The puck-reaction row; *turn gets the facing change.
int32_t puckturnrow(const actor *a, bool slow, int16_t *turn);
void turntoward(actor *a, int16_t angle);
int32_t turntowardrow(const actor *a, int16_t angle);
void turntoactor(actor *a, actor *other);
void playreaction(actor *a, int32_t row);
void requestcheck(actor *a, actor *target);
void carrierturn(actor *a, int16_t angle);
void bodyattach(actor *a, actor *other, int32_t row);
int32_t turnrow(actor *a);

// Per tick: the corner, crease and net flags.
void cornerflag(actor *a);
void creaseareaflag(actor *a);
void netareaflag(actor *a);

// ---- the goalie's idle motion -----------------------------------------------------

struct goalielook {
  int16_t head;   // head angle
  int16_t stick;  // stick angle
  int32_t timer;  // clock time of the next glance
  uint8_t flags;
};
enum : uint8_t {
  gl_headleft = 0x01,
  gl_headright = 0x02,
  gl_stickup = 0x04,
  gl_stickdown = 0x08,
  gl_fast = 0x10,
  gl_slow = 0x20,
};
// 0 settled, 1 moving, 2 a new glance started.
int32_t goaliereact(actor *goalie, goalielook *idle);

// ---- the animation events of checks -------------------------------------------------

// The check chance of a skill level.
int32_t checkchance(int32_t level);
void checkhitevent(animstate *state);
// A new row cancels the check under way, whose end no longer comes: its
// checking bit goes, and the landing both players carry.
void cancelcheck(actor *a);
void stickcheckevent(animstate *state);
void checkendevent(animstate *state);
void stealcheck(animstate *state);
void noopevent(animstate *state);
void liftfollowevent(animstate *state);
int32_t checkreadiness(animstate *state, actor *a);
// 1 when the puck came loose.
int32_t pokecheck(actor *a);
// The follow-up for a holder robbed by a steal: like the carrier of a poke,
// he may not pick the puck straight back up.
void stealfollowup(actor *robbed);
// The board-fall flag of a stick check's board row: the motion record's
// fall bit (bit 17), which also holds the look overlays off.
constexpr uint32_t boardfallflag = 1u << 17;
int32_t stickgrab(actor *a);
struct stepvalues;
void motionstep(animstate *state, stepvalues *step);
