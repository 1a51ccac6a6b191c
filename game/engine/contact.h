// Player contacts: collisions between players, bumps and staggers, checks,
// hits into the boards and nets, board falls and the knocked nets.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// ---- constants -------------------------------------------------------------------

constexpr float playerradius = 72.0f;
constexpr float stickheelradius = 32.0f;  // marks the stick-heel test of playernet

// Stagger rows of a bump.
constexpr std::array<int32_t, 5> staggerrows = {799, 800, 801, 802, 803};

// Objective flag bits read here (bit 0 locked, bit 3 turn-around, bit 5 checking).
// Actor flag bits read here.
enum : uint8_t { ac_office = 0x04, ac_human = 0x08, ac_down = 0x20, ac_away = 0x40 };
enum : uint8_t { ac2_frozen = 0x01, ac2_called = 0x10, ac2_nocontact = 0x20 };

// The arena's over-the-boards flag: set when a player flips over the boards,
// cleared by the arena's glass-effect reset.
extern int32_t overboardsflag;

// ---- the contact fields of an actor ------------------------------------------------

// The actor last touched and the contact strength (the closing speed of the
// last contact), kept in the actor's work area (aw_lastcontact, aw_contactstrength).
int32_t lastcontact(const actor *a);
void setlastcontact(actor *a, int32_t index);
int32_t contactstrength(const actor *a);
void setcontactstrength(actor *a, int32_t strength);

// ---- interfaces --------------------------------------------------------------------

// 1 when the two players were in contact this tick.
int32_t playerscollide(actor *a, actor *b);
// 1 when the player touched a net or the boards.
int32_t playerbounds(actor *player);
// 1 for a contact with net 15, 2 with net 14, 0 none.
int32_t playernets(actor *player);
// The point (x, z) against the net; r = 32 is the stick-heel test, any other r
// the body test.  1 on contact.
int32_t playernet(actor *player, actor *net, float x, float z, float r);
// 1 when the player knocked the net off its place (a: push direction in the
// net's frame).
int32_t netpenalty(actor *player, actor *net, int32_t a);
// Turns the player so that his stick heel leaves the stick box of the net at
// his end.
void stickclearnet(actor *player);
// 0 inside the rink outline, 1 beyond a straight board, 2 beyond a corner arc.
int32_t inrinkpoint(float x, float z);
// Turns the player so that the point (his stick heel) comes back inside.
void turnstickin(actor *player, float x, float z);
// The velocity's component along the axis as a fraction of the axis; along
// and across get the two parts.
float splitvelocity(const float *velocity, const float *axis, float *along, float *across);
// Separates a pair in which a player is frozen.
void frozenpush(actor *a, actor *b);
// 1 when a skating into b dodges with his avoid animation.
int32_t dodgecontact(actor *a, actor *b);
// A body check between opponents.
void checkhit(actor *checker, actor *victim, int32_t strength);
// An incidental contact between opponents; 1 when it played a reaction.
int32_t bumpcontact(actor *a, actor *b, int32_t g);
// The knock-down of a hit player (a: direction from him to the hitter).
void fallreaction(actor *victim, int32_t a, int32_t hitterrow);
// The ice fall row of a hit player (a: direction to the hitter).
int32_t icefallrow(actor *victim, int32_t a, int32_t hitterrow);
// The fall row of a bump for a player struck from direction c; other is the
// row the other player started (a heavy row chooses the heavy falls), -1 none.
int32_t bumpfallrow(actor *player, int32_t c, int32_t other);
// Row 785..788 for a fall into the boards of outward angle w.
int32_t boardfallrow(actor *player, int32_t w);
// 1 when the player is thrown over the boards.
int32_t boardhitreaction(actor *player, int32_t a, int32_t row, int32_t w);
// 1 when he falls into a corner.
int32_t boardfall(actor *player);
// The motion record of a reaction row.
void hitmotion(actor *player, int32_t row);
// A stagger animation with the face reaction.
void stagger(actor *victim, int32_t row);
// A check started by the checking code: contact and resolution.
void checkcontact(actor *checker, actor *victim);
int32_t checkstrength(actor *checker, actor *victim);
// Effect 28, 29 or 30 by the contact strength.
void hitsound(actor *player);
// While play is stopped, a knocked net slides and spins.
void netstep(actor *net);
// The player meets the boards or a net frame of outward angle a.
void boardcontact(actor *player, int32_t a);
