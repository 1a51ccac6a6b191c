// Fuzz help: a stream packet source that hands out the rest of a fuzz input
// in chunks whose sizes, frame counts and silence come from the input
// itself.  Each chunk is a heap copy of exactly its size, so a read past a
// chunk's end is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct fuzzchunks {
  size_t maxlength;      // a chunk's bytes: 1..maxlength
  int32_t maxframes;     // its frame count: below maxframes
  int32_t silentmod;     // answered silent when frames % silentmod == silentrem
  int32_t silentrem;
  const uint8_t *input = nullptr;
  size_t inputsize = 0;
  size_t offered = 0;
  std::vector<uint8_t> chunk;

  void start(const std::vector<uint8_t> &data) {
    input = data.data();
    inputsize = data.size();
    offered = 0;
  }

  // The packet source's answer: non-zero when the chunk is silence; a null
  // chunk once the input is used up.
  int32_t next(const uint8_t **samples, int32_t *frames, int32_t *bytes) {
    if (offered + 3 > inputsize) {
      *samples = nullptr;
      return 0;
    }
    size_t length = 1 + input[offered] % maxlength;
    int32_t count = (input[offered + 1] | input[offered + 2] << 8) % maxframes;
    offered += 3;
    if (length > inputsize - offered) length = inputsize - offered;
    chunk = std::vector<uint8_t>(input + offered, input + offered + length);
    offered += length;
    *samples = chunk.data();
    *frames = count;
    *bytes = int32_t(chunk.size());
    return count % silentmod == silentrem ? 1 : 0;
  }
};
