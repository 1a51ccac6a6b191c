// The input of the font targets: a whole font file in a memory block of
// exactly the size its header states (inputs that state more than they hold
// are skipped: the header's size is the reader's bound), and a string made
// of the input's last bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text.h"
#include "mem.h"

struct fuzzfontfile {
  uint8_t *file = nullptr;  // null: the input is skipped
  uint32_t size = 0;
  char string[24] = {};

  fuzzfontfile(const uint8_t *data, size_t bytes) {
    if (bytes < 8 || bytes > (1 << 20)) return;
    const uint32_t stated = fontfilesize(data);
    if (stated < 4 || stated > bytes) return;
    file = static_cast<uint8_t *>(reservememadr("fuzz.ffn", static_cast<int32_t>(stated), defaultmemtype));
    if (file == nullptr) return;
    size = stated;
    memcpy(file, data, stated);
    const size_t tail = std::min<size_t>(bytes - stated, sizeof string - 1);
    memcpy(string, data + bytes - tail, tail);
  }
  ~fuzzfontfile() {
    if (file != nullptr) purgememadr(file);
  }
  fuzzfontfile(const fuzzfontfile &) = delete;
  fuzzfontfile &operator=(const fuzzfontfile &) = delete;
};
