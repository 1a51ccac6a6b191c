// The menu framework's animation registry: animation elements are registered
// with their control and page so that the framework's animation task steps
// them while their page is shown.
#pragma once

#include <array>
#include <cstdint>

struct GUIelement;

constexpr int32_t MAX_ANIMS = 256;

// A registered animation: the element (null when the slot is free), the
// control that shows it, and the layers (bit n: layer n on top) it runs on.
struct animslot {
  GUIelement *anim;
  void *item;
  uint8_t pages;
};

extern std::array<animslot, MAX_ANIMS> animRegistry;
extern int32_t numRegisteredAnims;

// Page 127: every layer; else layer page & 127, counted from the current
// top layer when page has bit 7.  Answers the slot.
int32_t registeranim(GUIelement *anim, void *item, int32_t page);
void setanimpages(int32_t handle, uint8_t mask);
void unregisteranim(GUIelement *anim);
void clearanims();
// The frame handler that steps the registered animations.
void animtask();
// One step of a registered animation at tick now (the animation task's body).
void animtaskstep(animslot &slot, uint32_t now, int32_t toplayer);
