// Direction vectors for the driver.
#include "pending.h"
#include "sndlib.h"

void iSNDdirvector(int32_t, int32_t, float *vector) {
  PENDING("the positional sound helpers");
  if (vector != nullptr) vector[0] = vector[1] = vector[2] = 0.0f;
}
