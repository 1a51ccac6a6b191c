// Writer of captured sound as a WAV file, so that a test's output can be
// listened to and measured outside the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 16-bit stereo PCM samples (little-endian, interleaved) at the given
// rate; a file that cannot be created is skipped without a word, since the
// capture is only there to be looked at.
void writewav(const std::string &path, const std::vector<uint8_t> &data, int32_t rate);
