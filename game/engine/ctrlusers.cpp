// The user records and text helpers that the controller set-up reads.
#include "engine/ctrlusers.h"

#include "pending.h"

uint8_t *userread(int32_t, uint8_t *) {
  PENDING("the user records file");
  return nullptr;
}
