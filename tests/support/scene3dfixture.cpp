/*
 * Sets up and tears down the 3D drawing path on a fake driver that logs its calls. The drawing
 * pool and the driver hold are members, so they exist before the 3D setup runs. Tests draw, then
 * read the log as calls or as vertices.
 */
#include "scene3dfixture.h"

#include <gtest/gtest.h>

#include "arenainstall.h"
#include "data/gamefile.h"
#include "dtexture.h"
#include "graphics.h"
#include "morveldll.h"
#include "present/drawprim.h"
#include "present/params.h"
#include "present/texgroup.h"
#include "prim3d.h"
#include "primlist.h"
#include "row.h"

drawingpool::drawingpool() {
  drawingmemory(16 << 20);
  // Row tables that already exist are kept.
  if (rowtables.words == nullptr) initrow();
}

fake3d::fake3d() {
  EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
  renderabout = MORVEL_about();
  resettexgroups();
  texgroupsinit(1, 0);
  resetfrontend3d();
  resetfacebatch();
  setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 10.0f, 1.0f / 64000.0f);
  resetdrawprim();
  // Drops the calls made by the setup, so a test sees only its own.
  fake.state().clearlog();
}

fake3d::~fake3d() {
  texgroupsfree();
  dtexclose();
  resettexgroups();
  resetfrontend3d();
  resetfacebatch();
  resetdrawprim();
  renderabout = nullptr;
  endfakedrivertest();
}

std::vector<screenvertex> fake3d::vertices() {
  std::vector<screenvertex> out;
  for (const fakecall &c : fake.state().calls)
    if (c.name.rfind("draw", 0) == 0)
      for (const screenvertex &v : c.vertices) out.push_back(v);
  fake.state().clearlog();
  return out;
}

// Leaves the log as it is, unlike vertices(), so call this first when a test needs both.
std::vector<fakecall> fake3d::draws() {
  std::vector<fakecall> out;
  for (const fakecall &c : fake.state().calls)
    if (c.name.rfind("draw", 0) == 0) out.push_back(c);
  return out;
}

void openarena() {
  drawingmemory(16 << 20);
  if (rowtables.words == nullptr) initrow();
  arenainstall();
  opengamebigbyname("arena.viv");
}
