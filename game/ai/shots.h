// Shot requests and shot plays: the pending shot the requests fill, the
// shooter's states, the aim code against the goalie, the point shot with a
// deflector and the step into the shot lane.
#pragma once

#include <cstdint>

#include "ai/requests.h"

struct actor;

// The AI's shot types (the engine's shot phase).
enum : uint8_t { st_shotongoal = 1, st_clearing = 3 };
// The point-shot play's flags.
enum : uint8_t { psp_active = 0x01, psp_inplace = 0x02, psp_shotcoming = 0x04, psp_released = 0x08 };
// The movement goal's deflection-ready bit.
constexpr uint8_t of_deflectready = 0x02;

int32_t requestshot(actor *a, airequest &order);
int32_t armonetimer(actor *a, airequest &order);
int32_t shotrequestopen(actor *a, airequest &order);
// 1 close shot, 2 shot from range.
int32_t shotkindfor(actor *a);
// 1 shot on goal, 3 clearing shot, from the pending shot's modifier.
int32_t shottypefor(actor *a);
// Clears the pending-shot record.
void clearshot();
// Each tick while the puck is loose: ends a finished shot.
void shotloosetick();
// The shot's aim code against the goalie (side 0..2 plus distance 0, 4, 8),
// stored in the pending shot; 0 and nothing stored without a goalie or for a
// clearing shot.
int32_t chooseshotaim(actor *shooter);
// The early release of an AI shooter.
void quickrelease(actor *a);
// The point-shot play: started for the carrier, ended for its shooter.
int32_t requestmove(actor *a, airequest &order);
int32_t movedone(actor *a, airequest &order);
void assigndeflector(actor *p);
// 1 when the deflector's play ends.
int32_t deflectorstep(actor *a);
// The point shot's shooter holds (team play 4), and the play's flags cleared.
void setplayshooter(actor *a);
void clearpointshot();
// Team-play 8 for a human's deflector.
int32_t setdefshot(actor *a);
// The nearest team-mate in the team's slots 1..5, null none.
actor *nearestmate(actor *a);
