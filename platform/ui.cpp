// User-interface stand-in: picks the back end and hands each call to it.
#include "plat/ui.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "headless/headless.h"

namespace plat {
namespace {

std::atomic<int> chosen{-1};

backendkind choosebackend() {
  const char *v = getenv("RINKGAME_BACKEND");
  if (v != nullptr && strcmp(v, "sdl") == 0) {
    // The SDL back end joins here when it is built; until then every run is headless.
    return backendkind::headless;
  }
  return backendkind::headless;
}

}  // namespace

backendkind backend() {
  int c = chosen.load();
  if (c < 0) {
    c = static_cast<int>(choosebackend());
    chosen.store(c);
  }
  return static_cast<backendkind>(c);
}

void setbackend(backendkind kind) { chosen.store(static_cast<int>(kind)); }

int messagebox(const char *text, const char *caption, uint32_t style) {
  return headless::messagebox(text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}

void showcursor(bool show) { headless::showcursor(show); }

}  // namespace plat
