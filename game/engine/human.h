// Human player control: which player each controller drives and what its
// word makes him do.
//
// Twelve controller slots, k = side x 6 + m, one per controller word of the
// tick command; slot m of a side stands for the playing position
// slotpositions[m].  The slot tables and the per-slot control state live in
// the state block "HUMANCTL", so replay keyframes and saved games carry them.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct movegoal;
struct checkrequest;

constexpr int32_t controlslots = 12;
// The playing position of slot m of a side: centre, wings, defence, goalie.
constexpr std::array<int16_t, 6> slotpositions = {4, 3, 5, 1, 2, 0};

// The slot tables and the per-slot control state.
struct humanslots {
  // Per slot: 0 not in use, 1 a home slot in use, 2 an away slot in use.
  // Preset when the match is loaded, rebuilt every tick by controlassign.
  std::array<int16_t, 12> positions;
  std::array<uint8_t, 12> positiontable;  // [side x 6 + position]: locked slot + 1, 0 none
  std::array<uint8_t, 12> locktable;      // per slot: locked position + 1, bit 7 an away slot; 0 unlocked
  std::array<int16_t, 2> slotcount;       // slots in use, home and away
  std::array<int16_t, 2> firstslot;       // first slot in use, -1 none
  std::array<int16_t, 2> waitingslot;     // always -1: no slot waits for a free skater
  std::array<int16_t, 12> slotactor;      // actor index, -1 none
  std::array<int32_t, 2> handovertime;    // [0] the team attacking +z: game-clock time, -1 none
  std::array<int32_t, 12> prevbuttons;    // the buttons of the last read
  std::array<int32_t, 12> pending;        // presses not yet used
  std::array<int32_t, 12> actionflags;    // ha_ bits
  std::array<int32_t, 12> presstime;
  std::array<int32_t, 12> winduptime;
  std::array<int32_t, 12> sticktime;      // last time the stick was centred
  std::array<int16_t, 12> pressactor;     // actor index, -1 none
};
extern humanslots hslots;
// The slots in use (hslots.positions).
extern std::array<int16_t, 12> &humanposition;

// Action flags of a slot.
enum : int32_t {
  ha_passmade = 0x01,  // the return-pass window is open
  ha_passarmed = 0x02,
  ha_shotarmed = 0x04,  // for a goalie: a clearance
  ha_windup = 0x10,
};

// The controller word of the actor being updated, read into buttons.
struct humanscratch {
  uint32_t command;  // bits 0-7 stick direction (1/256 turns), 16-17 deflection
  uint16_t buttons;  // bits 0-9 actions, 12-13 deflection, 14 deflected
  uint16_t changed;
  uint16_t pressed;
  uint16_t released;
};
extern humanscratch hinput;

// What human control asks of the other parts of the match; tests may point
// the entries elsewhere to watch the requests.
struct humanactionlayer {
  int16_t (*skatetotarget)(actor *a, movegoal *request);
  int16_t (*startcheck)(actor *a, checkrequest *request, int32_t action);
  void (*shotmeterstart)(actor *shooter);
  int32_t (*requestshot)(actor *a, int32_t kind, int32_t options, int32_t shotclass);
  int32_t (*passrequestopen)(actor *a, int32_t second);
  int32_t (*requestpass)(actor *passer, actor *receiver, int32_t kind, int32_t second, int32_t third);
  int32_t (*requestpasstopoint)(actor *passer, int32_t kind, int32_t second, int32_t third, int16_t angle);
  int32_t (*shotrequestopen)(actor *a);
  int32_t (*requestshotaim)(actor *a, int32_t code);
  int32_t (*requestshotrelease)(actor *a);
  int32_t (*requestblockpuck)(actor *a, int32_t kind, int32_t third);
  int32_t (*requestpoke)(actor *a, actor *target);
  int32_t (*requestdeflect)(actor *a);
  int32_t (*requestcarrierturn)(actor *a);
  int32_t (*requestfaceoffdraw)(actor *centre, int32_t direction);
  int32_t (*movechoose)(actor *a, int32_t kind, int32_t second, int32_t third);
  void (*nextactionanim)(actor *a);
};
extern humanactionlayer humanactions;

// Registers "HUMANCTL" (after the match's own blocks).
void registerhumanblock();

// Once a tick: binds the controllers to players.
void controlassign();
// The start step of the actor update.
void controlstart();
// Reads the controller word of a slot.
void controlinput(int32_t slot);
// Turns a controller word into the player's actions.
void controlupdate(actor *a, int32_t slot);
// Match start: slot counts 0, first and waiting slots -1, the per-slot state cleared.
void controlreset();
// At the input layer's start: the position-lock tables from the controller
// set-up area.
void initlocktables();
// Resets who the controllers steer after a set piece.
void resetcontrolled();
// The human-control scratch of an actor without a controller.
void clearhumanscratch();

// Binds the actor to slot s, or with s < 0 returns him to the computer.
void setcontroller(actor *a, int32_t slot);
// Moves slot s to actor index a; a outside 0..11 re-checks the slot.
void controlswitch(int32_t slot, int32_t a);
// Hands the slot of an actor who leaves play to another player.
void passcontrol(actor *a, int32_t slot);
// A passing goalie's slot goes to a skater.
void passercontrol(actor *a);
// The new puck holder takes the farthest slot of his side.
void followpuckholder(int32_t n);
// The player a slot of the side (1 away) should take, -1 none.
int32_t bestplayerfor(int32_t away);
// 1 while the slot has action flags or buttons down (busy for steals, checks
// and the goalie's status).
int32_t slotbusy(int32_t slot);
// The slots of each side follow its fighter.
void fightcontrollers(actor *home, actor *away);

// ---- internal steps, open for the tests -----------------------------------------

int16_t rebindslot(int32_t a, int32_t slot);
void bestplayer(actor *a, int32_t side, int32_t slot, int32_t always);
// The side's ranking by distance from (px, pz); the count of entries in out.
int32_t rankskaters(int32_t first, const actor *a, int32_t px, int32_t pz, std::array<int16_t, 6> &out);
void switchtogoalie(actor *a, int32_t slot);
void controlstoppage(actor *a);
void humanskate(actor *a);
void humanpass(actor *a);
actor *passreceiver(actor *a, int16_t direction);
void humanclear(actor *a);
void humanshot(actor *a, int32_t kind);
int32_t humanaim(actor *a);
void humanonetimer(actor *r);
void switchtodeflector(actor *a, int32_t slot);
int32_t humancheck(actor *a, int32_t action);
void humandefend(actor *a);
void humanmove(actor *a);

// Present but called by nothing.
int32_t lasttouchslot(int32_t side);
int32_t freeslot(int32_t side);
void humanshotmeter(actor *a);
actor *mateatbearing(actor *a, int16_t angle);
int32_t humanspecial(actor *a, int32_t mask);
