/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, then writes it with
 * one call.
 */
#include "wavwriter.h"

#include <cstdio>

void writewav(const std::string &path, const std::vector<uint8_t> &data, int32_t rate) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36, so 1000 bytes of sound give 1036.
  put32(uint32_t(36 + data.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);                       // PCM
  put16(2);                       // stereo
  put32(uint32_t(rate));
  put32(uint32_t(rate * 4));      // bytes a second
  put16(4);                       // bytes a frame
  put16(16);                      // bits a sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}
