// A test-only block ADPCM encoder: for each block and channel it tries every
// filter and shift and keeps the one whose decoded samples (as the
// floating-point decoder makes them) lie closest to the input.
#pragma once

#include <cstdint>
#include <vector>

// Frames of 16-bit samples (channels 1 or 2, interleaved) as ADPCM blocks;
// the last block is padded with silence.
std::vector<uint8_t> xaencode(const std::vector<int16_t> &samples, int channels);
