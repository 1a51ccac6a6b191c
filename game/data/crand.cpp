// The C library's random generator.
#include "data/crand.h"

namespace {
uint32_t crandstate = 1;
}

// State 1 steps to 2,745,024, whose bits 16 to 30 give 41.
int32_t crand() {
  crandstate = crandstate * 214013u + 2531011u;
  return static_cast<int32_t>((crandstate >> 16) & 0x7FFF);
}

void setcrand(uint32_t seed) { crandstate = seed; }

// Passing this value to setcrand later resumes the sequence here.
uint32_t getcrand() { return crandstate; }
