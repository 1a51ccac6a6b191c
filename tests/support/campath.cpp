// Camera paths as text lines, against golden files.
#include "campath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "golden.h"
#include "present/camera.h"

void campath::note(int32_t tick, int32_t view, int32_t jumped) {
  // A view other than 1 shows the modes of context 0, while the eye and angles come from the view
  // asked for.
  const cameractx &c = cameractxs[view == 1 ? 1 : 0];
  const cameraview v = getcameraview(view);
  char line[256];
  // This layout is what the golden files hold; changing a width or a precision makes them all
  // differ until rewritten.
  std::snprintf(line, sizeof line,
                "%5d v%d k%02d pm%02d lm%d am%d al%d um%d zm%d tm%d t%d j%d  eye %.2f %.2f %.2f  p %.5f y %.5f r %.5f"
                "  fov %.5f\n",
                tick, view, c.kind, c.posmode, c.limitmode, c.aimmode, c.anglemode, c.updatemode, c.zoommode,
                c.targetmode, c.target, jumped, v.x, v.y, v.z, v.pitch, v.yaw, v.roll, v.fov);
  text += line;
}

void campath::step(int32_t tick, int32_t view, int32_t ticks) {
  // Read before cameraframe, so the line tells the state the frame started from and not what it
  // left. Views outside 0 and 1 have no flag and show 0.
  const int32_t jumped = view >= 0 && view < 2 ? camjumpflags[size_t(view)] : 0;
  cameraframe(view, ticks);
  note(tick, view, jumped);
}

testing::AssertionResult matchescampath(const char *name, const std::string &text) {
  const std::filesystem::path folder = std::filesystem::path(goldenfolder());
  const std::filesystem::path path = folder / (std::string(name) + ".txt");
  const char *update = std::getenv("RINK_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites, and the call then succeeds without comparing anything.
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::filesystem::create_directories(folder);
    std::ofstream(path) << text;
    return testing::AssertionSuccess();
  }
  std::ifstream in(path);
  if (!in) return testing::AssertionFailure() << "no golden file " << path << " (RINK_UPDATE_GOLDEN=1 writes it)";
  std::stringstream golden;
  golden << in.rdbuf();
  const std::string expected = golden.str();
  if (expected == text) return testing::AssertionSuccess();
  // Relative to the working directory, not to the golden folder.
  std::filesystem::create_directories("golden-out");
  std::ofstream(std::string("golden-out/") + name + "-actual.txt") << text;
  std::istringstream a(text), e(expected);
  std::string la, le;
  int32_t n = 1;
  while (true) {
    // Both texts are read on each pass to keep them in step; if one ends early, its side is
    // reported as (end).
    const bool ha = static_cast<bool>(std::getline(a, la)), he = static_cast<bool>(std::getline(e, le));
    if (!ha && !he) break;
    if (!ha || !he || la != le)
      return testing::AssertionFailure() << name << ": line " << n << "\n  actual   " << (ha ? la : "(end)")
                                         << "\n  expected " << (he ? le : "(end)");
    n++;
  }
  // Reached when the lines agree but the texts do not, as when just one of them ends in a newline.
  return testing::AssertionFailure() << name << ": differs";
}
