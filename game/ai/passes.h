// Pass requests and pass reception: the pending pass the requests fill, the
// receiver's state, the passer's team play and the open-ice test.
#pragma once

#include <cstdint>

#include "ai/requests.h"

struct actor;
struct movegoal;

// The AI's bits of the pass state word (the engine owns the others).
enum : uint16_t {
  pp_pending = 0x0001,
  pp_released = 0x0002,
  pp_onetimer = 0x0008,
  pp_returnpass = 0x0020,
  pp_returnsent = 0x0080,
  pp_taken = 0x0200,
  pp_lifted = 0x0400,
  pp_posted = 0x0800,
};
// Where a rim or bank pass goes.
enum : uint8_t { pl_plusz = 0x01, pl_minusz = 0x02, pl_plusx = 0x04, pl_minusx = 0x08 };
// The game-clock time before which no bank pass is played (after the last one).
constexpr int32_t bankpassgap = 19980;

int32_t requestpass(actor *passer, airequest &order);
int32_t requestpasstopoint(actor *passer, airequest &order);
int32_t passrequestopen(actor *passer, airequest &order);
// The choice of an automatic pass (kind 5): bank, else rim for a computer passer, else direct.
void choosepasskind(actor *passer, actor *receiver, int32_t *target);
// 1 and the target when the rim (bank) pass fits; else 0 and the kind becomes direct.
int32_t rimpasstest(actor *passer, actor *receiver, int32_t *target);
int32_t bankpasstest(actor *passer, actor *receiver, int32_t *target);
// Copies a target point (x, z) from one movement order to another.
void copytargetpoint(const movegoal &from, movegoal &to);
// The point 100 units from the passer along the pass heading.
void pointpasstarget(actor *passer, int32_t *target);
// The receiver's skating to the pass: 1 the pass is lost, 2 at the spot, 3 on the way.
int32_t receiverapproach(actor *a);
// 2 in time or arrived, 1 late; the status (1 late, 2 in time, 3 arrived) chooses the speed.
int32_t receivertiming(actor *a, int32_t *status);
// At every pickup; 1 when the taker is the addressed receiver.
int32_t passoutcome(actor *taker);
// 1 when the receiver shoots the pass first time.
int32_t oneshotdecision(actor *receiver);
// 1 when a has open ice ahead for a drop pass to b.
int32_t openiceahead(actor *a, actor *b);
// The AI's part of cancelling the pending pass: the passer's pass request ends.
void clearpassai();
// Cancels an armed one-timer: the bit and the receiver's wind-up go.
void cancelonetimer(actor *a);
