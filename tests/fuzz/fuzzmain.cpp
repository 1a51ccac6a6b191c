// The start-up shared by the fuzz targets.
#include "fuzzmain.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "errors.h"

__attribute__((weak)) void fuzzsetup() {}
__attribute__((weak)) std::vector<fuzzbytes> fuzzseeds() { return {}; }

tempdrive &fuzzdrive() {
  static std::unique_ptr<tempdrive> drive;
  if (!drive) drive = std::make_unique<tempdrive>('C');
  return *drive;
}

namespace {

// A fatal error returns to its caller, as when the player cancels the box.
int32_t cancelabort(const char *) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("RINKGAME_BACKEND", "headless", 0);
  aborthook = cancelabort;
  fuzzsetup();
  const char *folder = getenv("RINK_FUZZ_SEEDS");
  if (folder != nullptr && *folder != 0) {
    int n = 0;
    for (const fuzzbytes &seed : fuzzseeds()) {
      std::string path = std::string(folder) + "/seed-" + std::to_string(n++);
      if (FILE *f = fopen(path.c_str(), "wb")) {
        if (!seed.empty()) fwrite(seed.data(), 1, seed.size(), f);
        fclose(f);
      }
    }
  }
  return 0;
}
