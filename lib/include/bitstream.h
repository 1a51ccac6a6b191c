// The bit-stream reader and writer over a byte buffer: one global cursor (byte
// address and a bit position counted from it); bits run from the least
// significant bit of each byte.
#pragma once

#include <cstdint>

struct bitcursor {
  uint8_t *address;
  int32_t position;  // in bits from the address
};
extern bitcursor bitstream;

void setbitbuffer(void *buffer);
void setbitpos(void *buffer, int32_t position);
void savebitpos(bitcursor *saved);
void restorebitpos(const bitcursor *saved);
// Writes the low count bits of value, clamped to 0 .. 2^count - 1.
void writebits(int32_t value, int32_t count);
// Moves the cursor to the next whole byte.
void flushbits();
// The next count (0..25) bits.  Reads the 4 bytes from the cursor's byte, so
// the buffer must allow reads 3 bytes past the last byte holding wanted bits.
uint32_t readbits(int32_t count);
