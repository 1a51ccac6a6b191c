// Halving search over records sorted by a leading 16-bit key.
#include "bytes.h"
#include "pixel.h"

// Finds a record by halving: base and n bound the range still open, and an empty range gives null.
const void *searchwordkey(uint16_t key, const void *first, int32_t count, int32_t size) {
  const uint8_t *base = static_cast<const uint8_t *>(first);
  int32_t n = count;
  while (base != nullptr && n > 0) {
    const uint8_t *record = base + static_cast<ptrdiff_t>(n / 2) * size;
    uint16_t k = get16le(record);
    if (k == key) return record;
    if (key > k) {
      base = record + size;
      // Of 4 records, index 2 was read, so 1 remains above it.
      n = (n - 1) / 2;
    } else {
      n = n / 2;
    }
  }
  return nullptr;
}
