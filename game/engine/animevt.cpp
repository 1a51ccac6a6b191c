// Animation event handlers and overlays: what each action class does to
// its actor.
#include "engine/animevt.h"

#include "engine/anim.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "pending.h"

void animend(animstate *) { PENDING("the default animation end"); }
void animendpuck(animstate *) { PENDING("the end of a skating or puck animation"); }
void animendskate(animstate *) { PENDING("the backward stride handler"); }
void animendaction(animstate *) { PENDING("the stride and action handler"); }
void animendplain(animstate *) { PENDING("the plain animation end"); }
void endpuckoverlay(animstate *) { PENDING("the puck-carrying overlay's end"); }
void moveevent(animstate *) { PENDING("the shot release and speed handler"); }
void standend(animstate *) { PENDING("the end of a standing animation"); }
void lockedend(animstate *) { PENDING("the end of a locked animation"); }
void faceanimend(animstate *) { PENDING("the face animation handler"); }
void lookoverlay(animstate *) { PENDING("the look overlay"); }
void twistoverlay(animstate *) { PENDING("the twist overlay"); }
void soundfaceevent(animstate *) { PENDING("the sound and face cues"); }
void otheranimevent(animstate *) { PENDING("the animation event handlers of the action modules"); }
void noanimevent(animstate *) {}

// clang-format off
std::array<animhandler, 65> animhandlers = {
    animend,        animendpuck,    animendskate,   animendaction,  // 0-3
    animend,        animendplain,   passanimevent,  shotanimevent,  // 4-7: 6 pass, 7 shot release
    shotorpassevent, endpuckoverlay, moveevent,     standend,       // 8-11: 8 pass or shot
    lockedend,      otheranimevent, blockanimevent, otheranimevent, // 12-15: AI, block window, celebration
    noanimevent,    faceanimend,    lookoverlay,    twistoverlay,   // 16-19
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 20-23: falls
    otheranimevent, otheranimevent, otheranimevent, noanimevent,    // 24-27: falls
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 28-31: checks and steals
    otheranimevent, otheranimevent, locomotionendevent, otheranimevent, // 32-35: checks, locomotion end, fall
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 36-39: goalie
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 40-43: goalie
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 44-47: goalie, 47 referee
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 48-51: referee, 51 goalie
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 52-55: fights
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 56-59: fights
    otheranimevent, otheranimevent, otheranimevent, otheranimevent, // 60-63: fights, 63 fight action
    soundfaceevent,                                                 // 64
};
// clang-format on

void collideactor(actor *) {
  PENDING("the collision pass");
}
