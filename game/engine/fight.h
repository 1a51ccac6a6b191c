// Fights: tension, the start, the squaring-off, the exchange, the phases
// and the end of a fight.
//
// The fight state is one record kept in its own state block; actors and the
// other records are named by index (-1 none), so a keyframe or a saved game
// carries a fight under way.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;

// ---- records ---------------------------------------------------------------------

// The squaring-off record of a fighter.
struct fightseq {
  int8_t actor;                   // the fighter's actor index, -1 free
  int8_t opponent;                // the other fighter's record, -1 none
  std::array<int32_t, 3> point;   // x, y (0), z of the squaring-off point
  uint8_t state;                  // squaring-off state, 0 idle
  int32_t approachtime;           // clock when the skate to the point was accepted
  int32_t movetime;               // clock of the last squaring-off move
  uint8_t glovesoff;              // 1 once he dropped his gloves
};

// The exchange record of a fighter.
struct fighterrecord {
  int8_t actor;                   // the fighter's actor index, -1 free
  uint8_t index;                  // 0 first record, 1 second
  uint8_t state;                  // exchange state, 0 free
  uint8_t variant;                // variant of the current move
  uint8_t move;                   // fightmoves entry of the current punch; 18 during a slam
  uint8_t queued;                 // 2 a light punch after this move, 1 repeat the slam
  uint8_t savedhand;              // the handedness byte before the fight
  int32_t reactframe;             // frame the opponent's reaction row starts from
  int8_t opponent;                // the other record
  int32_t figureindex;            // the actor's figure
  uint8_t result;                 // 0 open, 1 won, 255 lost
  int32_t health;
  uint8_t aimode;                 // working byte of the exchange AI
  std::array<int32_t, 12> standpoints;  // 4 x (x, y, z) at 80, 100, 150, 200 from the spot
  std::array<float, 3> target;    // where the current move glides the position
  int32_t blockpresses;           // block presses while being thrown
  int16_t facing;                 // toward the opponent
  std::array<float, 3> position;  // the fighter's place in the exchange
};

struct fightwords {
  std::array<fightseq, 2> seqs;
  int32_t fightstarttime;
  std::array<fighterrecord, 2> records;
  uint8_t fightphase;             // 0 no fight
  int8_t fightrange;              // 1 close, 2 middle, 3 far, 0 grappled, -1 a throw
  int32_t fightphasetime;
  int32_t fightcommenttime;
  uint8_t forcefight;             // the next check starts a fight
  std::array<int32_t, 3> fightcentre;
  uint8_t fightparticipants;      // bit (1 << index) for each fighter who punched
  uint8_t fightblows;             // blows that landed
  uint8_t fightcount;             // fights of the match
  uint8_t fightover;              // 1 whenever a fight ends
  std::array<uint8_t, 20> fightslotcount;  // fights per roster slot, both sides together
  int16_t fighttension;           // match-wide tension
};
extern fightwords fight;

// Fight phases.
enum : uint8_t {
  fp_none = 0,
  fp_squareoff = 1,
  fp_oneoff = 2,       // one fighter dropped his gloves
  fp_bothoff = 3,
  fp_gloves = 4,       // both glove rows still playing
  fp_exchange = 5,
  fp_runout = 7,       // no new moves
  fp_winddown = 8,
  fp_end = 9,
};

// Squaring-off states.
enum : uint8_t {
  sq_start = 1,
  sq_stopping = 2,
  sq_ready = 3,
  sq_going = 4,
  sq_arriving = 5,
  sq_facing = 6,
  sq_posturing = 7,
  sq_moving = 8,
  sq_dropgloves = 13,
  sq_done = 14,
};

// Exchange states.
enum : uint8_t {
  fr_gloves = 1,
  fr_ready = 3,
  fr_punching = 4,
  fr_reacting = 5,
  fr_blocking = 6,
  fr_grabbing = 7,
  fr_pull = 8,
  fr_slam = 9,
  fr_finish = 10,
  fr_stepback = 11,
  fr_stepin = 12,
  fr_down = 13,
  fr_lying = 14,
  fr_celebrating = 15,
  fr_lost = 16,
  fr_won = 17,
  fr_finished = 18,
};

// One punch of the punch table.
struct fightmove {
  uint8_t id;
  uint8_t flags;      // bits 0-1 side code, 4 light or 8 heavy
  int32_t row;
  int32_t reactrow;   // -1 none
  int8_t damage;
  uint8_t mark;       // selection mark
  float speed;
};
extern const std::array<fightmove, 19> fightmoves;

// The actor's fight health word, among his working fields (aw_fighthealth).
int32_t fighthealthword(const actor *a);
void setfighthealthword(actor *a, int32_t health);

// ---- the match's side ------------------------------------------------------------

// Match start: no fight.
void fightreset();
// Registers the fight state block.
void registerfightblock();
// 1 when a fight starts from the check.
int32_t fightcheck(actor *checker, actor *victim, int32_t strength = 0);
void fightheat(actor *checker, actor *victim);
actor *fightstandin(actor *player);
void fightstart(actor *a, actor *b);
// The per-tick fight step.
void fightupdate();
void fightpenalties(fighterrecord *first, fighterrecord *second);
void fightfinish();
void fightend();
// Developer key: the next check starts a fight.
void forcefight();
// 1 when the fight machine asked to end the stoppage at once (a fight ended).
int32_t fightendsstoppage();
void clearfightendsstoppage();

// ---- the fighters ----------------------------------------------------------------

// Behaviour state 28: fighting.
void statefight(actor *a);
void fightsequence(actor *a, fighterrecord *record);
void fightaimove(fightseq *seq, actor *a);
// Human control of a fighter: the controller word of the tick (stick in
// bits 0-7, deflection in bits 16-17, held actions in bits 18-27) and the
// actions pressed in this tick (action k in bit k).
void fightinput(actor *a, uint32_t commandword, uint16_t pressed);
fighterrecord *findfighter(const actor *a);
fightseq *findfightseq(const actor *a);
actor *fighteractor(const fighterrecord *record);
fighterrecord *fightopponent(const fighterrecord *record);

// Exchange moves: 1 when they acted (or queued), else 0.
int32_t fightpunch(actor *a, fighterrecord *record, int32_t mask);
int32_t fightblock(actor *a, fighterrecord *record);
int32_t fightstepback(actor *a, fighterrecord *record);
int32_t fightstepin(actor *a, fighterrecord *record);
int32_t fightgrab(actor *a, fighterrecord *record);
int32_t fightthrow(actor *a, fighterrecord *record);
int32_t choosepunch(int32_t n, int32_t mask);
void fightglide(actor *a, fighterrecord *record, int32_t n);
void holdfighter(fighterrecord *record);

// ---- the fight rows' event handlers ----------------------------------------------

void glovesevent(animstate *state);        // 52
void punchevent(animstate *state);         // 53
void stepevent(animstate *state);          // 54
void blockevent(animstate *state);         // 55
void grabevent(animstate *state);          // 56
void celebrateevent(animstate *state);     // 57
void fallevent(animstate *state);          // 58
void lieevent(animstate *state);           // 59
void stanceevent(animstate *state);        // 60
void reactevent(animstate *state);         // 61
void throwevent(animstate *state);         // 62
void squareoffhitevent(animstate *state);  // 63
