// Fuzz target: text files.  The input is a whole text file in a memory block
// of exactly its size, made a text slot's file; every text number up to
// 70,000 must give the fallback or a string that ends inside the block.
#include <cstring>

#include "frontend/texts.h"
#include "fuzzmain.h"
#include "mem.h"
#include "textwriter.h"

void fuzzsetup() { initmem(16 << 20); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(buildtexts({"Exhibition", "Season", "", "Playoffs"}));
  textfileplan broken;
  broken.strings = {"one", "two", "three"};
  broken.offsets = {{1, 0xFFF0}};
  broken.unterminated = true;
  seeds.push_back(buildtexts(broken));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 17)) return 0;
  auto *file = static_cast<uint8_t *>(reservememadr("fuzz.txt", static_cast<int32_t>(size), defaultmemtype));
  if (file == nullptr) return 0;
  memcpy(file, data, size);
  if (settextfile(0, file, "fuzz") == 0) {
    for (int32_t n = -1; n <= 70000; n++) {
      const char *t = gettext(0, n);
      if (t == textfallback) continue;
      const uint8_t *p = reinterpret_cast<const uint8_t *>(t);
      fuzzcheck(p >= file && p < file + size);
      fuzzcheck(memchr(p, 0, size - static_cast<size_t>(p - file)) != nullptr);
    }
  }
  freetexts(0);
  return 0;
}
