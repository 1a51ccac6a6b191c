// The figures' shared skeleton and its pose layout: position groups (the
// leading joints), rotation groups (the rotating bones), the partial-pose
// masks and the mirror table, as the skeleton's loader checked them.
#include "present/figskel.h"

#include <cstdint>
#include <span>
#include <vector>

#include "engine/anim.h"
#include "present/scene.h"
#include "skeleton.h"

namespace {

constexpr int32_t figurecount = 42;

animskeleton figurelayout{0, 0, {}, {}, nullptr};
std::vector<animmask> figuremasks;

}  // namespace

void setfigureskeleton(skeleton *s) {
  figuremasks.clear();
  figurelayout = animskeleton{0, 0, {}, {}, nullptr};
  if (s == nullptr) return;
  for (int32_t i = 0; i < s->records; i++) figuremasks.push_back({s->masks[i].anchor, s->masks[i].bits});
  int32_t groups = s->positiongroups + s->rotationgroups;
  figurelayout = animskeleton{s->positiongroups, s->rotationgroups, figuremasks,
                              std::span<const uint8_t>(s->mirror, size_t(groups)), s};
}

const animskeleton *figureskeleton(int32_t figure) {
  if (figurelayout.joints == nullptr || figure < 0 || figure >= figurecount) return nullptr;
  return &figurelayout;
}
