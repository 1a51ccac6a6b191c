// Fuzz target: the checked formatter.  The input is any text, tried as a
// format under each set of conversions the game declares; the output must end
// inside its buffer and within the formatter's limit.
#include <cstring>
#include <string>

#include "fuzzmain.h"
#include "text.h"

void fuzzsetup() {}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  for (const char *s : {"%s vs %s", "%-20s%%", "%d%s%x", "%.3s %c", "%999s%s%s"})
    seeds.emplace_back(reinterpret_cast<const uint8_t *>(s), reinterpret_cast<const uint8_t *>(s) + strlen(s));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 12)) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  const char *sets[] = {"", "s", "ss", "d", "sd"};
  for (const char *carries : sets) {
    char buffer[fmttextlimit + 16];
    memset(buffer, 0x5A, sizeof buffer);
    char *end = fmttext(buffer, sizeof buffer, text.c_str(), carries, "Home", 7, "Away");
    fuzzcheck(end >= buffer && end < buffer + fmttextlimit && *end == 0);
    fuzzcheck(strlen(buffer) == static_cast<size_t>(end - buffer));
    for (size_t i = fmttextlimit; i < sizeof buffer; i++) fuzzcheck(buffer[i] == 0x5A);
  }
  return 0;
}
