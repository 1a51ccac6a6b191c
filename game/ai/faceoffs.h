// Faceoffs: the line-up at the dot, the players' three faceoff states, the
// centres' swings with their key frames, the draw and the outlet pass, and
// the faceoff violation of a human centre who swings too early.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct animstate;
struct airequest;

// The places of a team attacking +z around the dot (x, z); a team attacking
// -z takes them negated.
inline constexpr std::array<std::array<int16_t, 2>, 10> faceoffformation = {{
    {0, -144},      // centre
    {-768, -144},   // left wing
    {768, -144},    // right wing
    {-480, -720},   // left defence
    {480, -720},    // right defence
    {0, -720},      // any other position
    {-912, -144},   // zone variants
    {912, -144},
    {-1056, -144},
    {1056, -144},
}};

// The swing rows and their key frames a, b, c, d (in 333-unit frames): b
// the contact frame, c the loser's release, d the winner's release.
struct swingkeyrow {
  int16_t row;
  std::array<int8_t, 4> keys;
};
inline constexpr std::array<swingkeyrow, 5> swingkeys = {{
    {529, {1, 9, 11, 12}},
    {527, {1, 7, 8, 9}},
    {528, {1, 9, 10, 12}},
    {539, {1, 5, 6, 14}},
    {540, {1, 4, 5, 14}},
}};

// One remap of the formation entries by the players a team has on the ice,
// the zone of the dot seen from the team (-1 its defensive zone, +1 the
// attacking zone; fr_endzone either of them, fr_anyzone any zone) and the
// side of the dot (+1 or -1; fr_notplus every side but +1, fr_notminus every
// side but -1).  The first row that matches an entry remaps it.
enum : int8_t { fr_endzone = 2, fr_anyzone = 9, fr_notplus = 3, fr_notminus = -3 };
struct formationremap {
  int8_t players;
  int8_t zone;
  int8_t side;
  int8_t from;
  int8_t to;
};
extern const std::array<formationremap, 21> formationremaps;

// The swing of a centre at one of its frames.
struct swingrecord {
  animstate *state;
  actor *centre;
  int32_t row;
  std::array<int32_t, 4> keys;  // a, b, c, d scaled to the row's frames; -1 none
  int32_t frame;
};

// Play-state bits the faceoff reads and writes: the whistle is bit 0 of the
// first play-flag byte; contact enabled (the faceoff decided) is bit 4 of the
// third; the flow flags are the rules' flag byte (0x01 play stopped, 0x02 no
// contact, 0x08 the drop under way, 0x80 a delayed offside).
constexpr uint8_t ff_playstopped = 0x01;
constexpr uint8_t ff_nocontact = 0x02;
constexpr uint8_t ff_bit2 = 0x04;
constexpr uint8_t ff_dropping = 0x08;
constexpr uint8_t ff_delayedoffside = 0x80;
constexpr uint8_t pf2_contactenabled = 0x10;

bool whistleset();
bool contactenabled();
void setcontactenabled(bool on);
uint8_t &flowflags();

// The motion record's in-place bit (set when a player reached its faceoff place).
constexpr uint32_t mf_inplace = 1u << 2;

// Winner -1, contact disabled, both early-swing counters 0.
void faceoffreset();
// The actor's place (x, z) at the dot, with its movement order.
void faceoffspot(actor *a, int32_t *out);
// The formation entry of a skater (before the placement adds the dot).
int32_t formationentry(const actor *a);
// Replaces the team's centre while play is stopped: 1, else 0.
int32_t faceoffviolation(int32_t team);
void replacecentre(actor *centre);
actor *bestfaceoffmate(actor *centre);

// Behaviour states 6 (gotofo), 7 (faceoff) and 8 (faceoffpl) are declared
// with the other request states in requests.h.

// The centre's swing (the order's modifier is the stick direction octant):
// 0 swung, 1 refused.
int32_t faceoffswing(actor *centre, airequest *order);
void swingstart(actor *centre);
// The swing row for a direction octant of the rink.
int32_t swingrow(const actor *centre, int32_t octant);
swingrecord swingrecordof(animstate *state);
void swingkeyframes(int32_t row, int32_t *a, int32_t *b, int32_t *c, int32_t *d);
// Animation handler 13: each frame of a swing row.
void swinghandler(animstate *state);
// A swing whose row cannot play: its key frames are taken at once.
void swingwithoutrow(actor *centre, int32_t row);
void drawcontest(const swingrecord &record);
void faceoffoutlet(actor *winner);
