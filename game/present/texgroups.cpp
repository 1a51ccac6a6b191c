// Texture groups of packed shapes.
#include "present/texgroups.h"

#include "pending.h"

// Each entry point runs PENDING with a short description; texgroupcreate then answers 0 and
// texgroupload null, so callers must handle a null shape set.
int32_t texgroupcreate(const char *, int32_t) {
  PENDING("the texture groups");
  return 0;
}

void texgroupadd(const void *) { PENDING("the texture groups"); }

void *texgroupload(const char *, int32_t) {
  PENDING("the texture groups");
  return nullptr;
}

void texgroupdone(const void *) { PENDING("the texture groups"); }

void texnone() { PENDING("the texture groups"); }

void texcommonpalette() { PENDING("the texture pages' palette"); }
