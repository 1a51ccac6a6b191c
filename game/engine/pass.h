// Passing and possession: taking, carrying, passing and losing the puck.
//
// The possession words, the pass request, the glide and the blocking bytes
// live in the state block "AIPASS", so replays and saved games carry them.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;

// ---- the pass request -------------------------------------------------------------

// State word bits.
enum : uint16_t {
  ps_armed = 0x0001,
  ps_inflight = 0x0002,
  ps_onetimer = 0x0008,
  ps_returnpass = 0x0020,
  ps_returnsent = 0x0080,
  ps_keep9 = 0x0200,
  ps_lifted = 0x0400,  // a lifted pass to a point
};
// Option byte bits.
enum : uint8_t {
  po_lifted = 0x04,
  po_silent = 0x08,  // no statistics, no events, no lead
};
// Pass kinds and follow-ups.
enum : int16_t { pk_receiver = 1, pk_rim = 2, pk_bank = 3, pk_drop = 4, pk_special = 5 };
enum : int16_t { pf_returnpass = 1, pf_onetimer = 2 };

// The one pass request, written by the AI's pass requests.
struct passrequest {
  uint16_t state;      // bit 0 armed, bit 1 in flight
  uint8_t option;      // bit 2 lifted, bit 3 silent
  uint8_t bank;        // bits 0-1 = 1 a bank pass; bits 2-3 = 1 off the boards at +x
  int16_t passer;      // actor index
  int16_t receiver;    // actor index, -1 a pass to a point
  int16_t kind;        // 1..5
  int16_t followup;    // 1 return pass, 2 one-timer
  int32_t targetx, targetz;
  int16_t headingword;
  int32_t elapsed;     // ticks since the release
  float ticksleft;     // ticks left to the planned arrival
};

// ---- the puck's possession words ----------------------------------------------------

// Release kinds.
enum : int16_t { rk_none = 0, rk_pass = 1, rk_topoint = 2, rk_deflected = 3, rk_taken = 4, rk_dump = 5 };

// The skeleton points of a figure the engine reads: the stick heel, where a
// carried puck sits, the two hands (the first for an unmirrored figure), the
// skates and the head.
constexpr int32_t skeletonpoints = 7;
enum : int32_t { fp_stikheel = 0, fp_puck = 1, fp_hand0 = 2, fp_hand1 = 3, fp_lankle = 4, fp_rankle = 5, fp_head = 6 };

struct possessionwords {
  int16_t releasekind;
  int32_t counter;      // ticks held (up from 0), minus the ticks loose
  int32_t flightticks;  // whole ticks to the planned arrival, -1 a pass to a point
  uint8_t loosecountdown;
  uint8_t glide;        // glide ticks left
  std::array<float, 3> glideoffset;
  std::array<uint8_t, 13> blocking;      // 0 none, 1 full block, 2 half block
  std::array<uint8_t, 13> blockwindow;   // block-window countdown
  passrequest pass;
};

extern possessionwords possession;
inline passrequest &passreq() { return possession.pass; }

// Registers "AIPASS" (after the match's own blocks) and clears the words.
void registerpassblock();
void clearpossession();

// Motion-record flag bits used here (bytes of the flag word).
enum : uint32_t {
  mf_passed = 1u << 8,       // second byte bit 0: set at a pass release
  mf_puckinglove = 1u << 9,  // second byte bit 1
  mf_catch = 1u << 10,       // second byte bit 2
  mf_posed = 1u << 14,       // second byte bit 6: the figure's points are posed this tick
  mf_puckpoint = 1u << 22,   // third byte bit 6: carry on the "puck" point
  mf_stick = 1u << 28,       // fourth byte bit 4: carry on the stick heel
};
// The objective's flag byte and the pass speed and direction a request to a
// point leaves in the puck's objective.
float passobjectivespeed();
int16_t passobjectivedirection();
void setpassobjective(float speed, int16_t direction);

// ---- tables ---------------------------------------------------------------------------

enum : int32_t { tr_skatermirror, tr_skater, tr_goalierecvmirror, tr_goalierecv, tr_goaliepointmirror,
                 tr_goaliepoint, tr_glovemirror, tr_glove };
extern const std::array<std::array<int16_t, 8>, 8> passturnrows;
extern const std::array<int16_t, 4> deflectx;
extern const std::array<int16_t, 4> deflectheight;

// ---- operations -----------------------------------------------------------------------

// The per-tick check of a penalty shot's puck.
void checkpenaltyshotpuck();
// Puts a held puck on its holder.
void attachpuck();
void glidepuck(actor *holder);
int32_t shotpastrelease(actor *holder);
// The pass bookkeeping and the contact resolution of a tick.
void puckcontactstep(actor *puck);
void passflight(actor *puck);
void puckcontactresult(actor *puck, actor *player, int32_t type);
// Puck behaviour state 65: the puck in play.
void statepnorm(actor *puck);
void pucktick(actor *puck);
// The puck's release kind: how it was last sent off.
int32_t puckreleasekind();
void setpuckreleasekind(int32_t kind);
// 1 while a pass is pending, with its kind.
int32_t passpending(int32_t *kind);
// Cancels the pending pass or team-play request.
void clearpassrequest();

void passrelease(actor *passer, int32_t row);
void passanimevent(animstate *state);
void droppass(actor *passer, actor *receiver);
int32_t passaim(actor *passer, actor *receiver);
void passlead(actor *receiver, float *target, int32_t n);
void clamppasstarget(actor *passer, actor *receiver, const float *puckpoint, float *target);
void zonepasstarget(actor *passer, actor *receiver, const float *puckpoint, float *target);
void rulepasstarget(actor *passer, actor *receiver, const float *puckpoint, float *target);
void passlaunch(actor *passer, const float *puckpoint, const float *target, int32_t n);
int32_t rimpass(actor *passer, actor *receiver, const float *puckpoint, float *target);
int32_t bankpass(actor *passer, actor *receiver, const float *puckpoint, float *target, int32_t n);

void turnanimtoward(actor *a, const int32_t *target);
int32_t passturnrow(const actor *a, const int32_t *target);
void passturnmotion(actor *a, int32_t row);
void seekpassrelease(actor *a);

void takepuck(actor *player, int32_t glide);
void grabpuck(actor *player);
void deflecttonet(actor *player, actor *puck);
void glancepuck(actor *player, actor *puck);
void notetouch(actor *puck, actor *player);
void notepossessiontouch(actor *player);

// Skeleton points: the figure's points in its own frame (offsets from the
// actor's position, before its facing turns them), posed once a tick from the
// actor's animation on the figures' skeleton.  Without a figure skeleton the
// points are not posed and keep what they hold.
extern std::array<std::array<std::array<float, 3>, skeletonpoints>, 13> figurepoints;
// Poses the actor's figure: its animation's pose on the figures' skeleton,
// the joints of the points copied into its points.  False without a skeleton.
bool posefigurepoints(const actor *a);
// Per actor: the pose is taken this tick and its points not yet placed.
extern std::array<uint8_t, 13> figureposepending;
// Whether the actor's stick heel surely lies inside the rink's straight
// sides, clear of its corner quarter circles of the given radius, known
// without placing the points (the tick's pose is taken if it was not).
bool stickheelsurelyinside(actor *a, float halfwidth, float halflength, float corner);
// Whether the actor's figure has skeleton points to pose (an animated actor
// while the figures' skeleton is loaded).
bool hasfigurepoints(const actor *a);
void figurepointpos(actor *a, int32_t point, float *out);
void figurepointcached(actor *a, int32_t point, float *out);
void figurepointint(actor *a, int32_t point, int32_t *out);
void stickdistance(actor *player, const actor *target, float *out);
// The interception step's empty routine.
int32_t passthrough(int32_t value, int32_t unused);

// A block; with a shot (its point and a distance above 71) a half block toward it.
void startblockanim(actor *player, const int32_t *shotpoint, int32_t shotdistance);
void blockanimevent(animstate *state);
void locomotionendevent(animstate *state);
// Window start, window end and release frame of a block row, in the entry's frames.
void blockframes(int32_t row, int32_t *out);
