// Puck contact: once a tick the players near a loose puck take it, knock it,
// tip it, let it bounce off the body or the skates, or deflect it with a
// block; a goalie stops it with a figure point; a skater just out of reach
// plays a reach row.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// The contact flags of a record.
enum : uint8_t {
  cf_blade = 0x01,    // the puck is within 48 of the stick blade
  cf_near = 0x02,     // within 96 of the player
  cf_body = 0x04,     // within 80: body contact (set alone)
  cf_reach = 0x08,    // 96..288 away, in a front octant, not higher than 96
  cf_deflect = 0x10,  // a blocker turns it back
};

// The situation codes of contactsituation.
enum : uint8_t {
  cs_receiver = 0x01,
  cs_receivermate = 0x02,
  cs_interceptor = 0x04,
  cs_free = 0x08,
  cs_noshooter = 0x0F,
  cs_shootermate = 0x20,
  cs_shooteropp = 0x40,
  cs_held = 0x80,
};

// One player's contact with the puck this tick.
struct contactrecord {
  uint8_t contactflags = 0;
  int32_t contactdist = 0;
  int32_t contactnext = 0;
  uint8_t contactoctant = 0;
  int16_t contactturn = 0;
  uint8_t contactcode = 0;
  float blade = 384.0f;
  int32_t player = -1;  // actor index
  uint8_t contacttype = 0;  // the engine's contact type of a knock
};

// The contact table of the tick: the records, all of them, the home and the away ones.
struct contacttable {
  std::array<contactrecord, 12> records{};
  int32_t count = 0, home = 0, away = 0;
};
extern contacttable contacts;

// A take chance and a touch chance, per mille.
struct contactchance {
  int32_t take = 0, touch = 0;
};

// The speed band of the loose puck: how many of 25, 50 and 90 its speed exceeds.
int32_t speedband(float speed);
// Once a tick from the engine's possession step.
void puckcontact();
// The goalie's figure point that stopped the puck (>= 0), or -1.
int32_t trypickup(actor *goalie);
// Fills the player's record of the tick and resolves it; 1 when he took the puck.
int32_t contactbuild(actor *player);
int32_t contactresolve(actor *player, contactrecord &record);
uint8_t contactsituation(const actor *player);
bool contacteligible(const actor *player);
void reachanim(actor *player);
int32_t bodybounce(actor *player, actor *puck, contactrecord &record);
int32_t skatebounce(actor *player, actor *puck);
void blockdeflect(actor *player, actor *puck, contactrecord &record);
void blockertest(actor *player, actor *puck, contactrecord &record);
// The chances of each situation; each also sets the player's contact tick.
contactchance receiverchances(actor *player, uint8_t code);
contactchance interceptchances(actor *player);
contactchance speedchances(actor *player);
contactchance tipchances(actor *player);
contactchance blockchances(actor *player);

// The goalie's body points in his own frame (across, up, forward), until the
// figures' skeleton poses them: 0 and 1 the wrists, 2 the stick heel, 3 the
// stick blade, 4 and 6 the knees, 5 and 7 the pads, 8 the pelvis, 9 the
// back, 10 the head, 11 and 12 the skates, 13 and 14 the shoulders.
using bodypoint = std::array<float, 3>;
extern std::array<bodypoint, 15> goaliebodypoints;
extern const std::array<bodypoint, 15> goaliebodydefaults;

// The reach rows by the octant of the puck from the facing, for hand byte 0 and the other hand.
extern const std::array<int16_t, 8> reachrows0;
extern const std::array<int16_t, 8> reachrows1;
