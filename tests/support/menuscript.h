// A headless script driver for the front end's menus: the pointer's moves
// and buttons, keys held, idle time on the hand-driven clock, passes of the
// front-end loop (systemtask, menuprocess, menupresent) and the control at a
// point; with a switch that lets every systemtask and getmsticks call step
// the clock by one tick, so that the front end's wait loops end.  Builders of
// small controls (a rectangle with a recording handler) go with it.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/controls.h"
#include "frontfixture.h"

struct window;

// What a recording handler saw: the control and the code.
struct controlcall {
  FEcontrol *control;
  int32_t code;
};

struct menuscript {
  frontfixture front;
  // A fresh framework, tile grid and mouse on a width x height screen (the
  // display size as the front end reads it); everything put back afterwards.
  explicit menuscript(int32_t width = 640, int32_t height = 480, int32_t bpp = 16);
  ~menuscript();
  menuscript(const menuscript &) = delete;
  menuscript &operator=(const menuscript &) = delete;

  // The pointer and its buttons (bit 0 left, bit 1 right), as the window
  // thread leaves them.
  void move(int32_t x, int32_t y);
  void buttons(int32_t bits);
  void press(int32_t button = 1) { buttons(heldbuttons | button); }
  void release(int32_t button = 1) { buttons(heldbuttons & ~button); }
  void click(int32_t x, int32_t y);
  // Exactly these scan codes held.
  void hold(const std::vector<int32_t> &scans);
  // ticks on the clock (library ticks, task ticks and milliseconds), with a
  // systemtask after each.
  void idle(int32_t ticks);
  // Steps of the front-end loop: systemtask, menuprocess and (with present)
  // menupresent; one tick passes before each.
  void passes(int32_t n, bool present = false);
  void tasks(int32_t n);
  // The top-most enabled control at a point over the open layers, or null.
  FEcontrol *at(int32_t x, int32_t y) const;

  // The clock steps one tick on every systemtask and getmsticks call.
  static void stepping(bool on);
  static void step(int32_t ticks);

  // The handler calls seen, and a handler that records them and answers answer.
  static std::vector<controlcall> calls;
  static int32_t answer;
  static int32_t record(FEcontrol *control, int32_t code);
  // The codes recorded for one control.
  static std::vector<int32_t> codes(const FEcontrol *control);

  int32_t heldbuttons = 0;
  int32_t x = 0, y = 0;
  int32_t keptticks, kepttaskticks;
};

// A control at (x, y) with one rectangle element of width x height drawn in
// every state, hit-tested, and the recording handler as its user handler.
void scriptbox(FEcontrol *control, int32_t x, int32_t y, int32_t width, int32_t height,
               FEhandler user = menuscript::record, uint32_t colour = 0xffffffffu);
// count boxes in a row of allocwidgets' memory, 40 x 20 each, 50 apart from (10, 10).
FEcontrol *makeboxes(int32_t count, int32_t x = 10, int32_t y = 10);
