// The text file writer.
#include "textwriter.h"

#include "bytes.h"

std::vector<uint8_t> buildtexts(const textfileplan &plan) {
  const size_t count = plan.strings.size();
  std::vector<uint8_t> out(4 * count, 0);
  for (size_t i = 0; i < count; i++) {
    // Strings follow the table of 4 bytes an entry: "ab" and "c" start at 8 and 11. A planned
    // offset replaces only the stored value; the string itself stays in its place.
    uint32_t offset = static_cast<uint32_t>(out.size());
    if (auto it = plan.offsets.find(static_cast<int32_t>(i)); it != plan.offsets.end()) offset = it->second;
    put32le(&out[4 * i], (offset & 0xFFFF) | uint32_t(plan.highbits) << 16);
    out.insert(out.end(), plan.strings[i].begin(), plan.strings[i].end());
    // Only the last string can lose its zero.
    if (!(plan.unterminated && i + 1 == count)) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> buildtexts(const std::vector<std::string> &strings) {
  textfileplan plan;
  plan.strings = strings;
  return buildtexts(plan);
}
