// The match overlays' art of the demo: each team's logo file beside its
// team bars, the picture frames, the goalies' photos, and the overlay shapes
// and maker logos of the match's own archive, and the replay viewer's
// buttons.
#include "demooverlays.h"

#include <cstdio>

#include "demodb.h"
#include "overlayart.h"
#include "replayfshwriter.h"
#include "vivwriter.h"

namespace {

std::string named(const char *format, int32_t n) {
  char name[32];
  snprintf(name, sizeof name, format, n);
  return name;
}

}  // namespace

std::vector<vivfile> demooverlaylogos() {
  std::vector<vivfile> files;
  for (int32_t t = 0; t < demoteams; t++) files.push_back({named("LOGO%02d.FSH", t), buildoverlaylogo(t)});
  return files;
}

std::vector<vivfile> demooverlayrequired() { return {{"MOUSE.FSH", buildoverlaypointer()}}; }

void adddemooverlays(demotree &tree) {
  std::vector<vivfile> frames;
  for (int32_t t = 0; t < demoteams; t++) frames.push_back({named("Pfram_%02d.fsh", t), buildoverlayframe(t)});
  tree.files.push_back({"UGI/PICFRAME.VIV", buildviv(frames)});
  tree.files.push_back({"UGI/UGI.VIV", buildviv({{"COMMON.FSH", buildoverlayshapes()},
                                                  {"ZQ3D.FSH", buildoverlaymakers()},
                                                  {"REPLAY.FSH", buildreplayshapes({}, 32, 32)}})});
  // The goalies' photos by photo number: every demo player carries number 0.
  tree.files.push_back({"UGI/GOLYFACE.VIV", buildviv({{"0000.fsh", buildoverlayphoto(0)}})});
}
