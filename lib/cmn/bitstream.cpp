// The bit-stream cursor, reader and writer.
#include "bitstream.h"

#include "fixmath.h"

// Packs and unpacks bit fields, lowest bit first, at one global cursor that reading and writing
// both advance, so a buffer must be set first and a second stream needs the position saved and
// restored.
bitcursor bitstream = {nullptr, 0};

namespace {

uint8_t *cursorbyte() { return bitstream.address + (bitstream.position >> 3); }

}  // namespace

void setbitbuffer(void *buffer) { setbitpos(buffer, 0); }

void setbitpos(void *buffer, int32_t position) {
  bitstream.address = static_cast<uint8_t *>(buffer);
  bitstream.position = position;
}

void savebitpos(bitcursor *saved) { *saved = bitstream; }

void restorebitpos(const bitcursor *saved) { bitstream = *saved; }

void writebits(int32_t value, int32_t count) {
  if (count <= 0) return;
  if (value < 0) value = 0;
  // Too large a value saturates instead of wrapping: 9 in 3 bits is written as 7.
  if (count < 31 && value > (1 << count) - 1) value = (1 << count) - 1;
  for (int32_t i = 0; i < count; i++) {
    uint8_t *byte = cursorbyte();
    uint8_t mask = uint8_t(1u << (bitstream.position & 7));
    bool set = i < 31 && ((value >> i) & 1) != 0;
    *byte = set ? uint8_t(*byte | mask) : uint8_t(*byte & ~mask);
    bitstream.position = wrapadd(bitstream.position, 1);
  }
}

void flushbits() {
  // Rounds up to a whole byte: position 9 moves the address by 2, position 8 by 1.
  bitstream.address += (int64_t(bitstream.position) + 7) >> 3;
  bitstream.position = 0;
}

uint32_t readbits(int32_t count) {
  const uint8_t *p = cursorbyte();
  // Four bytes are read whatever the count, so they must be readable even at the buffer's end.
  uint32_t window = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  window >>= bitstream.position & 7;
  uint32_t mask = count >= 32 ? 0xFFFFFFFFu : count <= 0 ? 0u : (1u << count) - 1;
  bitstream.position = wrapadd(bitstream.position, count);
  return window & mask;
}
