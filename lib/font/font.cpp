// Font objects of the 3D text path.
#include "font.h"

#include "pending.h"

int32_t FONT_initindices(int32_t) {
  PENDING("the font objects");
  return 0;
}

void FONT_freeindices() { PENDING("the font objects"); }

fontobject *FONT_create(const void *) {
  PENDING("the font objects");
  return nullptr;
}

void FONT_destroy(fontobject *) { PENDING("the font objects"); }
