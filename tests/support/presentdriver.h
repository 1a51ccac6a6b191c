// The match scene driven by a test: memory and the software window tables
// made, the scene's calls into the later modules recorded, a set-up block
// built from the defaults, cameras held at given views, recording scene objects, and
// everything the scene touched put back afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "present/params.h"
#include "present/scenehooks.h"

// The hashes of the simulation's state after a tick: every state block but
// the figures' (" PLAYER") and the arena's (" ARENA"), which the frames may
// move, then each of the 42 figures' display mode, stick bit and scale.
std::vector<std::string> simulationhashes();
// The hash of the display window's pixels (0 without one).
uint64_t displayhash();

struct presentdriver {
  presentdriver();
  ~presentdriver();
  presentdriver(const presentdriver &) = delete;
  presentdriver &operator=(const presentdriver &) = delete;

  // The recorded calls whose names (the text up to the first space) are among
  // these, in order.
  std::vector<std::string> only(const std::vector<std::string> &names) const;
  // loadmatchscene and openmatchview with the set-up block.
  void open();
  // Camera context n (0 or 1) shows this view; the cameras are frozen from now on.
  void camera(int32_t n, float x, float y, float z, float yaw = 0.0f, float pitch = 0.0f, float fov = 1.0f);
  // A scene object in the zone that notes "zone N" when it is drawn, at depth key.
  void zoneobject(int32_t zone, int32_t key = 100);
  // One match frame's presentation in the engine's order: the frame hook,
  // the figures placed for the last lag, the scene drawn at now, the swing
  // meter, the frame shown.
  static void frame(int32_t now);

  std::vector<std::string> log;
  enginesetup setup;

 private:
  int32_t (*savedopen)(int32_t, int32_t, int32_t);
};

// The 8-bit alias table of a colour over the display palette (in the drawing
// memory; the memory's reset frees it).
uint8_t *displayalias(uint32_t colour);
