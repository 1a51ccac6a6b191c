// The demo installation's effect banks: one bank file for every slot of the
// game's effect slot table (and the chant archive), each with a sound of our
// own for every patch the game plays from it, synthesised to sound like what
// the game plays it for: the puck on sticks, boards, glass and posts, body
// checks, the whistle, the horns, skates, the crowd's reactions, the front
// end's clicks.
#pragma once

#include <cstdint>
#include <vector>

#include "demosynth.h"
#include "demotree.h"

void adddemosounds(demotree &tree);

// What a patch sounds like.
enum class demofx : uint8_t {
  tick,  // a soft short tick, for numbers nothing plays
  // The puck and sticks.
  pass, wristshot, slapshot, goalieclear, receive, stickcatch, deflect, padsave, skatedeflect, pokecheck,
  stickclack, puckdrop, puckstands,
  // Boards, glass, net and posts.
  boards, kickplate, glass, glassfast, glassrattle, glassbreak, post, crossbar, netmesh,
  // Bodies.
  bump, checklight, checkmedium, checkheavy, boardcheck, boardcheckhard, fall, punch, punchblocked, grapple, mutter,
  // Skates.
  stridefast, stridemedium, strideslow, carve, stoplow, stophigh,
  // Officials, benches and horns.
  whistle, boxdoor, boxslam, periodhorn, teamhorn, siren,
  // The crowd, and the arena's machines.
  gasp, gasplong, groan, boo, booshort, cheersmall, cheer, cheerbig, cheerhuge, applause, applausebig, fanwhistle,
  shout, standhorn, drum, chant, blimp, resurfacer,
  // The front end.
  click, clickback, blip, blipsoft, hover, slide, step, key, open, swoosh, confirm, cancel, thunk,
};

// The sound of a patch, drawn from its seed (the same for the same seed).
wave demofxwave(demofx fx, uint32_t seed);

// A bank file's place in the slot table and what each of its patches is.
struct demobankplan {
  const char *name;
  bool positional;  // heard from the camera: rear variants 64 patches up
  bool full;        // at the full rate: the banks a match or the front end loads
  std::vector<demofx> patches;
};
// Every bank file of the slot table, in slot order.
const std::vector<demobankplan> &demobankplans();
