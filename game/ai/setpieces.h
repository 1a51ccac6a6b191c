// Set pieces: period start, bench wait, anthem, penalty-shot wait, fight
// watch, celebrations, the whistle and the cup ceremony.
#pragma once

#include <cstdint>

struct actor;

// The common stoppage step of the skaters' positional and play states.
void statebasics(actor *a);
// Behaviour state 1 (initper).
void stateinitper(actor *a);
// Behaviour state 21 (benwait).
void statebenwait(actor *a);
// Behaviour state 24 (score).
void statescore(actor *a);
// Behaviour state 25 (penshotwait).
void statepenshotwait(actor *a);
// Behaviour state 29 (fightwatch).
void statefightwatch(actor *a);
struct fighterrecord;
// The computer fighter's exchange moves; its mode kept in the aimode byte.
void fightaichoice(actor *a, fighterrecord *record, uint8_t *aimode);
// Behaviour state 30 (anthem).
void stateanthem(actor *a);
// Behaviour state 31 (the whistle).
void statewhistle(actor *a);
// Behaviour state 32 (cupbearer).
void statecupbearer(actor *a);
// Behaviour state 33 (cupfollow).
void statecupfollow(actor *a);
// Behaviour state 68 (pcupcontrol).
void statepcupcontrol(actor *a);
// 1 when every active actor has reached its skating target.
int32_t allinplace();
// The faceoff line-up: the centres draw, the others line up.
void faceoffsetup();
// Starts the faceoff of the players once the referee holds the puck.
void faceoffstart();
// Ends a faceoff: the puck is in play.
void faceoffdone(actor *puck);
// Penalty-shot set-up, and the puck handed to the shooter.
void penshotsetup();
void penshotgo();
// Places the celebrating team (1 after a goal, 3 at the end of the game).
void placecelebration(int32_t kind);
// Starts the cup ceremony.
void startcupceremony();
// After an intermission: puck free, arena reset, period-start flags.
void startperiodreset();
