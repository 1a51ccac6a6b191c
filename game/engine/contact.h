// Player contacts: collisions, bumps, boards and nets.
#pragma once

struct actor;

// While play is stopped, a knocked net slides and spins back.
void netstep(actor *net);
