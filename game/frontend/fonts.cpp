// The text table and the front-end fonts.
#include "frontend/fonts.h"

#include "pending.h"

void fontexit() {
  PENDING("the front-end fonts");
}
