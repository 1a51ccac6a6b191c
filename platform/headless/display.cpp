// The headless display: the last frame presented is kept for tests to read,
// with the number of presents so far.
#include <algorithm>
#include <iterator>
#include <mutex>

#include "../backend.h"

namespace plat::dd {
namespace {
std::mutex framelock;
frame kept;
uint64_t presents = 0;
}  // namespace

void headlesspresent(frame &f) {
  std::lock_guard g(framelock);
  kept.width = f.width;
  kept.height = f.height;
  kept.bits = f.bits;
  kept.pitch = f.pitch;
  kept.fullscreen = f.fullscreen;
  kept.windowid = f.windowid;
  kept.format = f.format;
  kept.pixels.swap(f.pixels);  // the presenter's store comes back to it for the next frame
  std::copy(std::begin(f.palette), std::end(f.palette), std::begin(kept.palette));
  ++presents;
}

frame lastframe() {
  std::lock_guard g(framelock);
  return kept;
}

uint64_t presentcount() {
  std::lock_guard g(framelock);
  return presents;
}

namespace detail {
void resetframes() {
  std::lock_guard g(framelock);
  kept = frame{};
  presents = 0;
}
}  // namespace detail

}  // namespace plat::dd
