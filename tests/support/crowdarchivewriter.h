// Crowd archive fixtures: a "BIGF" archive holding the crowd file
// "pccrowdd" and the crowd bank "pcccore.bnk", either of them left out on
// request.  Each entry starts on a 16-byte boundary, as the bank needs.
#pragma once

#include <cstdint>
#include <vector>

#include "bankwriter.h"
#include "crowdwriter.h"

struct crowdarchivewriter {
  crowdwriter crowd;
  bankwriter bank;
  bool withcrowd = true;
  bool withbank = true;
  std::vector<uint8_t> build() const;
};
