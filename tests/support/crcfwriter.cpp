/*
 * Takes the CRC before the vector grows, so the twelve trailer bytes do not enter it.
 */
#include "crcfwriter.h"

#include <cstddef>

#include "bytes.h"
#include "crc.h"

std::vector<uint8_t> withcrcf(std::vector<uint8_t> data, uint32_t spare) {
  uint32_t crc = crcblock(data.data(), static_cast<int32_t>(data.size()));
  size_t at = data.size();
  data.resize(at + 12);
  data[at] = 'C';
  data[at + 1] = 'R';
  data[at + 2] = 'C';
  data[at + 3] = 'F';
  put32le(&data[at + 4], spare);
  put32le(&data[at + 8], crc);
  return data;
}
