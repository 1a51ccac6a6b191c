// An installation holding the arena archive (the ice, the puck, the boards,
// the roof, the lights and the flags) on the drives C: and D:, made once a
// process and put back in place on each call,
// for tests that set up the match scene without a whole match.  Call it
// after the memory pool is made: it forgets the current archive.
#pragma once

void arenainstall();
// The same with the player figures' three archives beside the arena's
// ("plyrcomn.viv", "uniforms.viv", "faces99.viv"), in an installation of its
// own, so that the scene loads the figures' models, uniforms and faces.
void figureinstall();
