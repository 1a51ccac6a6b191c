// The choice of back end, made once at the first use: $RINKGAME_BACKEND names
// one; without it sdl when a display is named in the environment and SDL can
// open it, else headless.  A back end that was asked for and cannot run, or a
// name that is none of them, ends the program with a message that says so.
#include "backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {
namespace {

const backendops *const tables[] = {&sdlbackend, &headlessbackend};

std::atomic<const backendops *> chosen{nullptr};

std::string tablenames() {
  std::string names;
  for (const backendops *t : tables) names += std::string(names.empty() ? "" : ", ") + t->name;
  return names;
}

constexpr char howtochoose[] = "RINKGAME_BACKEND=sdl or RINKGAME_BACKEND=headless chooses";

bool displaynamed() {
  const char *x = getenv("DISPLAY");
  const char *wl = getenv("WAYLAND_DISPLAY");
  return (x != nullptr && x[0] != 0) || (wl != nullptr && wl[0] != 0);
}

// Makes t the choice unless another thread chose first; the choice stands
// before the back end starts, so that a back end's own threads see it while
// it comes up.
const backendops *takechoice(const backendops *t) {
  const backendops *none = nullptr;
  if (!chosen.compare_exchange_strong(none, t)) return none;
  return t;
}

const backendops *choose() {
  const char *asked = getenv("RINKGAME_BACKEND");
  if (asked != nullptr && asked[0] != 0) {
    for (const backendops *t : tables) {
      if (strcmp(asked, t->name) != 0) continue;
      const backendops *c = takechoice(t);
      if (c != t) return c;
      if (!t->start()) {
        fprintf(stderr, "rinkgame: RINKGAME_BACKEND=%s cannot run here: %s.\n", t->name, t->whynot());
        if (t->kind == backendkind::sdl)
          fprintf(stderr, "rinkgame: start it on a desktop, or set RINKGAME_BACKEND=headless to run without a window.\n");
        fflush(stderr);
        exit(1);
      }
      return t;
    }
    fprintf(stderr, "rinkgame: RINKGAME_BACKEND=\"%s\" is not a back end; use one of: %s.\n", asked,
            tablenames().c_str());
    fflush(stderr);
    exit(2);
  }
  if (displaynamed()) {
    const backendops *c = takechoice(&sdlbackend);
    if (c != &sdlbackend) return c;
    if (sdlbackend.start()) return c;
    fprintf(stderr, "rinkgame: %s; running headless, without a window (%s).\n", sdlbackend.whynot(), howtochoose);
    fflush(stderr);
    chosen.store(&headlessbackend);
    headlessbackend.start();
    return &headlessbackend;
  }
  const backendops *c = takechoice(&headlessbackend);
  if (c == &headlessbackend) {
    // A person who started the program away from a desktop learns why no
    // window opens.
    fprintf(stderr, "rinkgame: no display is named ($DISPLAY and $WAYLAND_DISPLAY are empty); running headless, "
                    "without a window (%s).\n", howtochoose);
    fflush(stderr);
    headlessbackend.start();
  }
  return c;
}

}  // namespace

const backendops &backendtable() {
  const backendops *t = chosen.load(std::memory_order_acquire);
  return t != nullptr ? *t : *choose();
}

backendkind backend() { return backendtable().kind; }

void forgetbackend() { chosen.store(nullptr); }

void setbackend(backendkind kind) {
  for (const backendops *t : tables)
    if (t->kind == kind) chosen.store(t);
}

}  // namespace plat
