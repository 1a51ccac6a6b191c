// The menu framework.
#include "frontend/menu.h"

#include "pending.h"

markrecord lastmark = {};
int32_t markcalls = 0;

void markredraw(int32_t x, int32_t y, int32_t width, int32_t height) {
  PENDING("the menu framework's tile grid");
  lastmark = {x, y, width, height, 1};
  markcalls++;
}

void markcopy(int32_t x, int32_t y, int32_t width, int32_t height) {
  PENDING("the menu framework's tile grid");
  lastmark = {x, y, width, height, 2};
  markcalls++;
}
