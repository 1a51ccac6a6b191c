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
