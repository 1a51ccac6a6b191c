// The shared set-up of the primitive-list tests.
#include "listfixture.h"

#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orilight.h"
#include "orinode.h"
#include "prim3d.h"
#include "primlist.h"

oriwface listwface(std::vector<int32_t> vertices, int32_t material, uint32_t flags) {
  oriwface f;
  f.kind = 0;
  f.material = material;
  f.flags = flags;
  f.vertices = std::move(vertices);
  return f;
}

void listfixture::SetUp() {
  initmem(8 << 20);
  // Saved before the view calls below can change it; TearDown writes it back after its own resets,
  // so that they cannot disturb the restored value.
  savedprojection = viewprojection;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  resetfrontend3d();
  resetfacebatch();
  resetorilight();
  resetoritransform();
  setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 1.0f, 0.001f);
  setvertextype(0);
  setnearz(1.0f);
  setaspect(1.0f);
  setvieworigin(0, 0);
  setviewangle(0.5f, 640, 480);
  // Comes last so that the driver calls made by this set-up do not show up in a test's log.
  clearlog();
}

void listfixture::TearDown() {
  resetfacebatch();
  resetfrontend3d();
  resetorilight();
  resetoritransform();
  viewprojection = savedprojection;
  endfakedrivertest();
}

std::vector<fakecall> listfixture::calls() {
  // The list is copied under the lock, so the caller can go through it while the driver logs more
  // calls.
  std::lock_guard<std::mutex> g(fake.state().lock);
  return fake.state().calls;
}

void listfixture::project(oriinstance *in, const std::vector<vector3> &points) {
  // Stops at the shorter of the two: surplus points are ignored, and instance points without a new
  // value keep the old one.
  for (size_t i = 0; i < points.size() && int32_t(i) < in->points; i++) in->camerapoints[i] = points[i];
  primlistproject(in);
}
