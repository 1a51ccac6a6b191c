// The figures' level-of-detail distances and the choice of models by depth.
#include "present/figurelod.h"

#include "present/detail.h"
#include "present/figure.h"
#include "vecmath.h"

// All zero until figurelodscale runs, and any positive depth then counts as beyond every limit.
// Run it again when the view scale or playerdetaillevel changes.
std::array<float, 12> figurelods{};

void figurelodscale() {
  static const float zoomed[10] = {1800.0f, 1200.0f, 900.0f, 600.0f, 2500.0f,
                                   1500.0f, 1400.0f, 700.0f, 800.0f, 400.0f};
  const float unit = viewprojection.scale * 0.002f;
  for (int32_t i = 0; i < 10; i++) figurelods[size_t(i)] = unit * playerdetaillevel * zoomed[i];
  // The last two limits follow the view scale but not playerdetaillevel.
  figurelods[10] = unit * 75.0f;
  figurelods[11] = unit * 600.0f;
}

figurelodchoice choosefigurelod(const figure &f, float d, bool hardware3d, bool reflections) {
  figurelodchoice c{0, -1, -1, faceless, false};
  const int32_t mode = figuremodeof(f);
  const uint32_t kind = f.kindword & fk_kindmask;
  if (mode == 0) d *= benchlodscale;
  else if (hardware3d && reflections) c.reflection = kind == figure_goalie ? 20 : kind == figure_official ? 1 : 19;
  const float zoom = playerdetaillevel;
  // A boost above the detail level shortens the distance: at level 1, boost 2 turns 1000 into 500,
  // and with a skater's limits at 1800, 1200, 900 and 600 the body goes from 4 to 2.
  if (f.detailboost > zoom) d = d * zoom / f.detailboost;
  // The farther the figure, the plainer its models.
  const auto beyond = [&](int32_t n) { return d > figurelods[size_t(n)]; };
  if (kind == figure_skater) {
    c.body = beyond(0) ? 6 : beyond(1) ? 5 : beyond(2) ? 4 : beyond(3) ? 3 : 2;
    if (((f.flags >> ff_lefthandshift) & 3) != 0) c.gloves = 18;
    else c.gloves = beyond(6) ? 17 : beyond(7) ? 16 : 15;
    c.visor = (f.kindword & fk_visor) != 0;
  } else if (kind == figure_goalie) {
    c.body = beyond(0) ? 10 : beyond(1) ? 9 : beyond(2) ? 8 : 7;
    const int32_t other = (f.kindword & fk_lefthanded) != 0 ? 1 : 0;
    // Left-handed goalies take the next number up: 11 or 12, and 13 or 14 with the farthest body.
    c.gloves = (c.body == 10 ? 13 : 11) + other;
  }
  if (kind != figure_official) {
    // Any positive boost guarantees a face.
    if (f.detailboost > 0.0f || (figurelodlive == 0 && d <= figurelods[8])) c.face = beyond(9) ? farface : nearface;
  }
  return c;
}
