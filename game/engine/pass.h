// Passing and possession: taking, carrying, passing and losing the puck.
#pragma once

#include <cstdint>

struct actor;

// The per-tick check of a penalty shot's puck.
void checkpenaltyshotpuck();
// Puts a held puck on its holder.
void attachpuck();
// The pass bookkeeping and the contact resolution of a tick.
void puckcontactstep(actor *puck);
// Puck behaviour state 65: the puck in play.
void statepnorm(actor *puck);
// The puck's release kind: how it was last sent off.
int32_t puckreleasekind();
// 1 while a pass is pending, with its kind.
int32_t passpending(int32_t *kind);
// Cancels the pending pass or team-play request.
void clearpassrequest();
