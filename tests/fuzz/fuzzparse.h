// What the sectioned-text fuzz targets share: the memory they run in and the
// abort hook that takes a failed check of the parser (an over-long token, a
// search past its limit) as the clean end of the input: the hook returns, as
// a cancelled abort does, and the target stops reading once it sees the flag.
#pragma once

#include <cstdint>

#include "errors.h"
#include "mem.h"

// Set by a failed check of the parser; cleared before each input.
inline bool parsefailed = false;

inline int32_t parseendinput(const char *) {
  parsefailed = true;
  return 0;
}

inline void parsefuzzsetup() {
  initmem(16 << 20);
  aborthook = parseendinput;
}
