// Fuzz target: the settings-file reader on any text, looked up by a few
// sections and keys (some taken from the input itself), and the profile call
// on a system.ini holding the input, with buffers of every small size.
#include <cstring>
#include <fstream>
#include <string>

#include "fuzzmain.h"
#include "plat/ini.h"

void fuzzsetup() { plat::setinifolder(fuzzdrive().root.c_str()); }

std::vector<fuzzbytes> fuzzseeds() {
  const char *texts[] = {"[display]\r\nFive6Five=1\r\n", "; c\n[ a ]\n k = \"v\" \n[b\nk=2\n", "[x]\n=\n[]\nk=\n"};
  std::vector<fuzzbytes> seeds;
  for (const char *t : texts) seeds.emplace_back(t, t + std::strlen(t));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  std::string own = size > 4 ? std::string(text.substr(1, 3)) : std::string("k");
  const char *sections[] = {"display", "a", "", own.c_str()};
  const char *keys[] = {"Five6Five", "k", "", own.c_str()};
  for (const char *s : sections)
    for (const char *k : keys) {
      std::string value;
      if (plat::findinivalue(text, s, k, &value)) fuzzcheck(value.size() <= size);
    }
  {
    std::ofstream out(fuzzdrive().host("system.ini"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  for (uint32_t n = 0; n < 40; n += 7) {
    char buffer[48];
    std::memset(buffer, 0x55, sizeof buffer);
    uint32_t got = plat::getprivateprofilestring("display", "Five6Five", "0", buffer, n, "system.ini");
    fuzzcheck(n == 0 ? got == 0 : got < n && buffer[got] == '\0');
    for (uint32_t i = n; i < sizeof buffer; i++) fuzzcheck(buffer[i] == 0x55);
  }
  return 0;
}
