// The text table.
#include "frontend/texts.h"

#include "pending.h"

const char textfallback[] = "???";

int32_t loadtexts(int32_t slot, int32_t file) {
  if (slot < 0 || slot > 2 || file < 0 || file > 9) return -1;
  PENDING("the text files");
  return -1;
}

const char *gettext(int32_t slot, int32_t n) {
  (void)slot;
  (void)n;
  PENDING("the text table");
  return textfallback;
}
