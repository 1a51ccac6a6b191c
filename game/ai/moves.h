// Special moves and the wraparound: the move table, the scan that marks the
// rows that fit the carrier, the choice and the start of a move.
#pragma once

#include <array>
#include <cstdint>

#include "ai/requests.h"

struct actor;

// Kind mask bits of a move.
enum : uint8_t {
  mk_firstdeke = 0x01,
  mk_dekeleft = 0x02,
  mk_dekeright = 0x04,
  mk_shot = 0x08,
  mk_spinright = 0x10,
  mk_spinleft = 0x20,
  mk_wraparound = 0x40,
  mk_kick = 0x80,
};

// One row of the move table.
struct moverow {
  uint8_t id;
  uint8_t kind;
  uint8_t enabled;
  std::array<char, 20> name;
  int32_t xmin, zmax, xmax, zmin;  // attack frame, mirrored for the stick hand
  uint8_t situation;               // bit k: octant k of the net from the facing
  std::array<std::array<uint8_t, 2>, 3> thresholds;  // (attribute, at least), 0 none
  int32_t row;
  int32_t row2;
  int32_t unused;
  float speed;
};
constexpr int32_t moverows = 26;
extern const std::array<moverow, moverows> movetable;
// The scan's marks, one per row.
extern std::array<uint8_t, moverows> movecandidate;

// The carrier's position and facing as the scan sees it.
struct movespot {
  int32_t x, z;
  int32_t facing;
};

// Each tick for the puck holder; with an order, its result 1 when no row fits.
int32_t movescanupdate(actor *carrier, airequest *order);
// Marks the candidate rows 1..24; their number.
int32_t movescan(actor *carrier);
// The row when it is a candidate (marked), else 0.
int32_t movetest(actor *carrier, const movespot &p, int32_t row, int32_t octant);
// A random candidate whose kind meets kinds (63 all kinds), 0 none.
int32_t pickmove(actor *carrier, int32_t kinds);
int32_t movechoose(actor *carrier, airequest &order);
void startmove(actor *carrier, int32_t row);
void startmoveifany(actor *carrier, int32_t row);
// The human control's move stance (the carrier's turn).
int32_t movestance(actor *carrier);
void startwraparound(actor *carrier);
// The engine's set-up of a move shot after the move's animation starts.
void moveshotsetup(actor *carrier);
