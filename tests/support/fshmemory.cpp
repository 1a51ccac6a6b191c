/*
 * Turns shape descriptions into the bytes that drawing code reads. Both forms go through buildfsh:
 * a whole file is copied into a reserved block, while a single shape is cut out of a one-shape
 * file.
 */
#include "fshmemory.h"

#include <cstdint>
#include <cstring>

#include "mem.h"

void *memoryset(const std::vector<fshshape> &shapes) {
  fshfile f;
  f.shapes = shapes;
  const std::vector<uint8_t> bytes = buildfsh(f);
  void *block = reservememadr("testfsh", int32_t(bytes.size()), defaultmemtype);
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

std::vector<uint8_t> shapebytes(const fshshape &s) {
  fshfile f;
  f.shapes.push_back(s);
  std::vector<uint8_t> file = buildfsh(f);
  // 16 header bytes and one 8-byte directory entry put the shape at 24.
  return std::vector<uint8_t>(file.begin() + 24, file.end());
}

std::vector<uint8_t> makeshape(uint8_t type, uint16_t width, uint16_t height, const std::vector<uint8_t> &pixels,
                               const std::vector<fshblock> &attached) {
  fshshape s;
  s.type = type;
  s.width = width;
  s.height = height;
  s.pixels = pixels;
  s.attached = attached;
  return shapebytes(s);
}
