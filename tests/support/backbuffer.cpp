/*
 * Copies row by row because the card's rows are screenwidth pixels apart and the window's follow
 * its table.
 */
#include "backbuffer.h"

#include <cstdint>
#include <cstring>

#include "graphics.h"
#include "plat/glide.h"

void copybackbuffer(window *picture) {
  for (int32_t y = 0; y < 480; y++) {
    const uint16_t *row = plat::glide::buffer(1) + size_t(y) * size_t(plat::glide::screenwidth());
    std::memcpy(static_cast<uint8_t *>(picture->base) + picture->rows[y], row, 640 * 2);
  }
}
