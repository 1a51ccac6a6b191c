// The hardware primitive list: shared vertices and clones, cull modes, the
// projection and its outcodes, colours and textures, and the face batches as
// the fake driver receives them.
#include "primlist.h"

#include <gtest/gtest.h>

#include <cstring>

#include "listfixture.h"
#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "prim3d.h"

namespace {

using PrimListBuild = listfixture;
using PrimListProject = listfixture;
using PrimListMaterials = listfixture;
using PrimListBatches = listfixture;

// Four points of a unit square, two materials.
oriwmodel square() {
  oriwmodel m;
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.materials.push_back({"red", "", 0, 0x112233, 0});
  m.materials.push_back({"blue", "", 0, 0x445566, 0});
  return m;
}

// The point each vertex belongs to, read from the clone map.
std::vector<int32_t> vertexpoints(const oriprimlist *l) {
  std::vector<int32_t> points;
  for (int32_t i = 0; i < l->pointcount; i++) points.push_back(i);
  for (int32_t i = 0; i < l->pointcount; i++)
    for (int32_t c = 0; c < l->clonemap[i]; c++) points.push_back(i);
  return points;
}

std::vector<uint32_t> indicesof(const listface &f) { return std::vector<uint32_t>(f.indices, f.indices + f.count); }

// A grid of n small triangles (3 points each) in front of the eye, their
// materials taking turns.
oriwmodel trianglerow(int32_t n, int32_t pagematerials = 1) {
  oriwmodel m;
  for (int32_t t = 0; t < n; t++) {
    float x = float(t % 20) * 0.1f - 1.0f, y = float(t / 20) * 0.02f - 0.5f;
    m.points.push_back({x, y, 10});
    m.points.push_back({x + 0.05f, y, 10});
    m.points.push_back({x, y + 0.05f, 10});
    m.faces.push_back(listwface({3 * t, 3 * t + 1, 3 * t + 2}, t % pagematerials));
  }
  for (int32_t k = 0; k < pagematerials; k++) m.materials.push_back({"m" + std::to_string(k), "", 0, 0x808080, 0});
  return m;
}

// An instance whose camera points are its model points (identity camera).
void projectasis(listfixture *, oriinstance *in) {
  for (int32_t i = 0; i < in->points; i++) in->camerapoints[i] = in->source[i];
  primlistproject(in);
}

}  // namespace

TEST_F(PrimListBuild, SharedPointsShareAVertexAndOtherMaterialsGetClonesOrderedByPoint) {
  oriwmodel w = square();
  w.faces.push_back(listwface({0, 1, 2}, 0));
  w.faces.push_back(listwface({0, 2, 3}, 0));
  w.faces.push_back(listwface({3, 2, 1}, 1));  // clones made for 3, 2, 1 in that order
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  ASSERT_NE(in, nullptr);
  ASSERT_TRUE(in->status & os_primlist);
  const oriprimlist *l = in->primlist;
  EXPECT_STREQ(getmemname(l), "PRIMLIST");
  EXPECT_EQ(l->facecount, 3);
  EXPECT_EQ(l->pointcount, 4);
  EXPECT_EQ(l->vertexcount, 7);
  EXPECT_EQ(l->changed, 1);
  EXPECT_EQ(indicesof(l->faces[0]), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(indicesof(l->faces[1]), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(indicesof(l->faces[2]), (std::vector<uint32_t>{6, 5, 4}));
  EXPECT_EQ(std::vector<int32_t>(l->clonemap, l->clonemap + 4), (std::vector<int32_t>{0, 1, 1, 1}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(l->vertices) % 32, 0u);
  EXPECT_EQ(l->clones, l->vertices + 4);
  EXPECT_EQ(l->cloneoutcodes, l->outcodes + 4);
  EXPECT_EQ(l->second, nullptr);
  EXPECT_EQ(l->marks, nullptr);  // no point or indexed normals
  for (int32_t f = 0; f < 3; f++) {
    EXPECT_EQ(l->faces[f].count, 3);
    EXPECT_EQ(l->faces[f].one, 1);
    EXPECT_EQ(l->faces[f].page, 0);
    EXPECT_EQ(l->faces[f].points, orifacevertices(&h.model, f));
    EXPECT_EQ(l->faces[f].slot, &in->slots[f == 2 ? 1 : 0]);
  }
  // New vertices start at z 0.1 and 1/w 1; the material colours replaced the
  // random ones when the instance was made.
  for (int32_t k = 0; k < 7; k++) {
    EXPECT_EQ(l->vertices[k].z, 0.1f);
    EXPECT_EQ(l->vertices[k].rhw, 1.0f);
    EXPECT_EQ(l->vertices[k].specular, 0u);
    EXPECT_EQ(l->vertices[k].u, 0.0f);
  }
  EXPECT_EQ(l->vertices[1].colour, 0x112233u);
  EXPECT_EQ(l->vertices[4].colour, 0x445566u);
  orideleteinstance(in);
}

TEST_F(PrimListBuild, CoordinatesAndNormalsDecideSharingAndTheTablesAreFreed) {
  oriwmodel w = square();
  w.flags = of_pointnormals;
  w.normals.assign(4, {0, 0, -1});
  w.uvs = {{0, 0}, {5, 0}, {5, 5}};
  w.faces.push_back(listwface({0, 1, 2}, 0));
  w.faces.push_back(listwface({0, 1, 2}, 0, fd_textured));  // corners (0,0) (1,0) (1,1)
  oriwface explicitface = listwface({0, 1, 2}, 0, fd_explicituv);
  explicitface.uvs = {0, 1, 2};  // (0,0) (5,0) (5,5)
  w.faces.push_back(explicitface);
  w.faces.push_back(listwface({2, 1, 0}, 0, fd_explicituv));
  w.faces.back().uvs = {2, 1, 0};  // the same coordinates at the same points
  heldori h(w);
  int32_t before = getmaxfreemem();
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist | oi_secondvertices);
  ASSERT_NE(in, nullptr);
  const oriprimlist *l = in->primlist;
  // Face 1 shares point 0's (0, 0) and clones 1 and 2; face 2 shares 0 and
  // clones 1 and 2 again; face 3 finds face 2's clones.
  EXPECT_EQ(l->vertexcount, 4 + 4);
  EXPECT_EQ(l->faces[1].indices[0], 0u);
  EXPECT_EQ(l->faces[2].indices[0], 0u);
  EXPECT_EQ(indicesof(l->faces[3]), (std::vector<uint32_t>{l->faces[2].indices[2], l->faces[2].indices[1], 0}));
  EXPECT_NE(l->faces[1].indices[1], l->faces[2].indices[1]);
  std::vector<int32_t> owner = vertexpoints(l);
  for (int32_t f = 0; f < l->facecount; f++)
    for (int32_t j = 0; j < 3; j++) EXPECT_EQ(owner[l->faces[f].indices[j]], l->faces[f].points[j]) << f << " " << j;
  ASSERT_NE(l->marks, nullptr);
  ASSERT_NE(l->second, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(l->second) % 32, 0u);
  EXPECT_EQ(l->normals, in->normals);
  orideleteinstance(in);
  EXPECT_EQ(getmaxfreemem(), before);
}

TEST_F(PrimListBuild, CullModesFollowTheWindingAndTheReverseFlag) {
  struct row {
    uint32_t flags;
    uint8_t normal, reversed;  // without and with the builder's reverse flag
  };
  const row rows[] = {
      {0, 2, 1},
      {fd_reversed, 1, 2},
      {fd_twosided, 0, 0},
      {fd_twosided | fd_reversed, 0, 0},
  };
  oriwmodel w = square();
  for (const row &r : rows) w.faces.push_back(listwface({0, 1, 2}, 0, r.flags));
  heldori h(w);
  oriinstance *plain = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  oriinstance *reverse = oricreateinstance(&h.model, defaultmemtype, oi_primlist | oi_reversecull);
  for (size_t f = 0; f < std::size(rows); f++) {
    EXPECT_EQ(plain->primlist->faces[f].cull, rows[f].normal) << f;
    EXPECT_EQ(reverse->primlist->faces[f].cull, rows[f].reversed) << f;
    EXPECT_EQ(listfacestate(plain->primlist->faces[f]), 3u | uint32_t(rows[f].normal) << 16);
  }
  orideleteinstance(plain);
  orideleteinstance(reverse);
}

TEST_F(PrimListProject, PointsProjectWithTheCoreParametersAndClonesFollow) {
  oriwmodel w = square();
  w.faces.push_back(listwface({0, 1, 2}, 0));
  w.faces.push_back(listwface({1, 2, 3}, 1));
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  setaspect(1.25f);
  orisetzbias(2.0f);
  const std::vector<vector3> points = {{10, 20, 100}, {-500, 0, 10}, {3, -4, 0}, {1, 1, 0.5f}};
  project(in, points);
  const oriprimlist *l = in->primlist;
  const projectionvalues &v = viewprojection;
  for (size_t i = 0; i < points.size(); i++) {
    float z = points[i].z == 0.0f ? 0.001f : points[i].z;
    float rhw = 1.0f / z;
    const screenvertex &s = l->vertices[i];
    EXPECT_EQ(s.rhw, rhw) << i;
    EXPECT_EQ(s.x, v.centrexf + points[i].x * rhw * v.scale) << i;
    EXPECT_EQ(s.y, v.centreyf - points[i].y * rhw * (v.scale * 1.25f)) << i;
    EXPECT_EQ(s.z, z * 1.5625e-05f + 2.0f * 1.5625e-05f) << i;
  }
  // Outcodes: in view; far left; z 0 (as 0.001) near; z 0.5 before the near plane.
  EXPECT_EQ(l->outcodes[0], 0);
  EXPECT_EQ(l->outcodes[1], outcode_left);
  EXPECT_EQ(l->outcodes[2] & outcode_near, outcode_near);
  EXPECT_EQ(l->outcodes[3] & outcode_near, outcode_near);
  // The clones of points 1 and 2 carry their positions and codes.
  ASSERT_EQ(l->vertexcount, 6);
  for (int32_t k = 4; k < 6; k++) {
    const screenvertex &c = l->vertices[k], &p = l->vertices[k - 3];
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
    EXPECT_EQ(c.z, p.z);
    EXPECT_EQ(c.rhw, p.rhw);
    EXPECT_EQ(c.colour, 0x445566u);  // the clone keeps its own material's colour
    EXPECT_EQ(l->outcodes[k], l->outcodes[k - 3]);
  }
  EXPECT_EQ(facebatch.codeor, l->outcodes[0] | l->outcodes[1] | l->outcodes[2] | l->outcodes[3]);
  EXPECT_EQ(facebatch.codeand, 0);
  // A point at or behind the eye is reported.
  EXPECT_EQ(primlistproject(in), 1);
  in->camerapoints[2].z = 5;
  EXPECT_EQ(oriprojectinstance(in), 0);
  orideleteinstance(in);
}

TEST_F(PrimListMaterials, ColoursAlphaAndPartsReachTheirFacesOnly) {
  oriwmodel w = square();
  w.faces.push_back(listwface({0, 1, 2}, 0));
  w.faces.push_back(listwface({1, 2, 3}, 1));
  w.faces.push_back(listwface({0, 2, 3}, 1));
  oriwpart range;
  range.name = "range";
  range.flags = pf_range;
  range.first = 1;
  range.count = 1;
  oriwpart listed;
  listed.name = "listed";
  listed.faces = {2};
  listed.count = 1;
  w.parts = {range, listed};
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  const oriprimlist *l = in->primlist;
  auto colours = [&](int32_t f) {
    std::vector<uint32_t> c;
    for (uint32_t k : indicesof(l->faces[f])) c.push_back(l->vertices[k].colour);
    return c;
  };
  orisetmaterialcolour(in, 1, 0xFF00FF00);
  EXPECT_EQ(colours(1), (std::vector<uint32_t>(3, 0x0000FF00)));  // alpha byte 0
  EXPECT_EQ(colours(0), (std::vector<uint32_t>(3, 0x112233)));
  orisetpartcolor(in, 0, 0x123456);
  EXPECT_EQ(colours(1), (std::vector<uint32_t>(3, 0x123456)));
  orisetpartcolor(in, 1, 0xABCDEF);  // a listed part is left alone
  // Face 2 shares the vertices of points 2 and 3 with face 1; point 0 is a
  // clone of its own.
  EXPECT_EQ(colours(2), (std::vector<uint32_t>{0x0000FF00, 0x123456, 0x123456}));
  orisetpartalpha(in, 0, 0x80);
  EXPECT_EQ(colours(1), (std::vector<uint32_t>(3, 0x80123456)));
  orisetpartalpha(in, -1, 0x40);
  EXPECT_EQ(colours(0), (std::vector<uint32_t>(3, 0x40112233)));
  EXPECT_EQ(colours(1), (std::vector<uint32_t>(3, 0x40123456)));
  orideleteinstance(in);
}

TEST_F(PrimListMaterials, TexturesSetPagesCoordinatesAndWhite) {
  oriwmodel w = square();
  w.uvs = {{0, 0}, {31, 0}, {31, 15}};
  w.faces.push_back(listwface({0, 1, 2, 3}, 0, fd_textured));
  oriwface explicitface = listwface({3, 2, 1}, 1, fd_explicituv);
  explicitface.uvs = {0, 1, 2};
  w.faces.push_back(explicitface);
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  oriprimlist *l = in->primlist;
  // A shape header is enough: the spy reads only its address, the list its size.
  std::vector<uint8_t> shape(16, 0);
  shape[4] = 33;  // width 33
  shape[6] = 17;  // height 17
  spy.pages[shape.data()] = 3;
  l->changed = 0;
  orisetmaterialtexture(in, 0, shape.data());
  EXPECT_EQ(l->faces[0].page, 3);
  EXPECT_EQ(l->faces[1].page, 0);
  EXPECT_EQ(l->changed, 1);
  // Corners (0,0) (32,0) (32,16) (0,16) through the spy: u = x / 256 + page, v = y / 256.
  const float us[4] = {3.0f, 3.125f, 3.125f, 3.0f}, vs[4] = {0.0f, 0.0f, 0.0625f, 0.0625f};
  for (int32_t j = 0; j < 4; j++) {
    const screenvertex &v = l->vertices[l->faces[0].indices[j]];
    EXPECT_EQ(v.u, us[j]) << j;
    EXPECT_EQ(v.v, vs[j]) << j;
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
  // Explicit coordinates take the stored texels; one point's pair can be set.
  spy.pages[shape.data()] = 0;
  orisetmaterialtexture(in, 1, shape.data());
  const screenvertex *v1 = &l->vertices[l->faces[1].indices[1]];
  EXPECT_EQ(v1->u, 31.0f / 256.0f);
  const float pair[2] = {64.0f, 128.0f};
  orisetvertexuv(in, 1, 2, pair);
  EXPECT_EQ(v1->u, 0.25f);
  EXPECT_EQ(v1->v, 0.5f);
  EXPECT_EQ(l->vertices[l->faces[1].indices[0]].u, 0.0f);
  orideleteinstance(in);
}

TEST_F(PrimListBatches, FacesOutsideTogetherAreDroppedAndTheRestGoAsOneMesh) {
  oriwmodel w = trianglerow(3);
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  projectasis(this, in);
  // Triangle 1 moved wholly left of the viewport.
  for (int32_t k = 3; k < 6; k++) in->camerapoints[k].x -= 50.0f;
  primlistproject(in);
  clearlog();
  oridraw(in);
  std::vector<fakecall> c = calls();
  std::vector<fakecall> meshes;
  for (const fakecall &f : c)
    if (f.name == "drawtrimesh") meshes.push_back(f);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].args[0], 2);
  EXPECT_EQ(meshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 6, 7, 8}));
  EXPECT_EQ(meshes[0].vertices[6].x, in->primlist->vertices[6].x);
  // With the clip mode off every face goes straight to the driver.
  facebatch.clipmode = 0;
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawtrimesh"}), (std::vector<std::string>{"drawtrimesh 3"}));
  EXPECT_EQ(calls().back().indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  orideleteinstance(in);
}

TEST_F(PrimListBatches, CullModeIsSentOnlyWhenItChanges) {
  setcullmode(2);
  setcullmode(2);
  setcullmode(1);
  setcullmode(1);
  setcullmode(0);
  EXPECT_EQ(log({"setstate"}), (std::vector<std::string>{"setstate 2 2", "setstate 2 1", "setstate 2 0"}));
  // Faces of the locked mode's batch keep the caller's cull mode.
  oriwmodel w = trianglerow(2);
  w.faces[1].flags = fd_twosided;
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  projectasis(this, in);
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"setstate", "drawtrimesh"}),
            (std::vector<std::string>{"setstate 2 2", "drawtrimesh 1", "setstate 2 0", "drawtrimesh 1"}));
  facebatch.culllock = 1;
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"setstate"}), std::vector<std::string>{});
  orideleteinstance(in);
}

TEST_F(PrimListBatches, AlternatingPagesCostACallAFaceAndSortedPagesOneAPage) {
  std::vector<uint8_t> one(16, 0), two(16, 0);
  spy.pages[one.data()] = 1;
  spy.pages[two.data()] = 2;
  struct row {
    std::vector<int32_t> materials;  // texture of each face: 0 page 1, 1 page 2
    std::vector<std::string> draws;
    std::vector<std::string> binds;
  };
  const row rows[] = {
      {{0, 1, 0, 1},
       {"drawtrimesh 1", "drawtrimesh 1", "drawtrimesh 1", "drawtrimesh 1"},
       {"bind 1", "bind 2", "bind 1", "bind 2"}},
      {{0, 0, 1, 1}, {"drawtrimesh 2", "drawtrimesh 2"}, {"bind 1", "bind 2"}},
  };
  for (const row &r : rows) {
    oriwmodel w = trianglerow(4, 2);
    for (size_t f = 0; f < 4; f++) w.faces[f].material = r.materials[f];
    heldori h(w);
    oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
    orisetmaterialtexture(in, 0, one.data());
    orisetmaterialtexture(in, 1, two.data());
    projectasis(this, in);
    clearlog();
    spy.log.clear();
    oridraw(in);
    EXPECT_EQ(log({"drawtrimesh"}), r.draws);
    EXPECT_EQ(spy.log, r.binds);
    orideleteinstance(in);
  }
}

TEST_F(PrimListBatches, TheBufferFlushesBeforeItWouldOverflow) {
  oriwmodel w = trianglerow(1000);
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  projectasis(this, in);
  facebatch.clipmode = 0;
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawtrimesh"}), (std::vector<std::string>{"drawtrimesh 666", "drawtrimesh 334"}));
  std::vector<fakecall> c = calls();
  EXPECT_EQ(c.back().indices.front(), 3u * 666u);
  EXPECT_EQ(c.back().indices.back(), 2999u);
  orideleteinstance(in);
}

TEST_F(PrimListBatches, QuadsLinesAndStateChangesFlush) {
  oriwmodel w;
  w.points = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}, {0, 0, 10}};
  w.materials.push_back({"grey", "", 0, 0x808080, 0});
  w.faces.push_back(listwface({0, 1, 2, 3}));
  w.faces.push_back(listwface({0, 4}));
  w.faces.push_back(listwface({4, 2}));
  w.faces.push_back(listwface({0, 1, 4}));
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  projectasis(this, in);
  clearlog();
  oridraw(in);
  // The accepted quad goes at once, both lines through the line front-end,
  // then the triangle: each change of vertex count flushed the batch.
  EXPECT_EQ(log({"drawquad", "drawquadmesh", "drawline", "drawtrimesh"}),
            (std::vector<std::string>{"drawquad", "drawline", "drawline", "drawtrimesh 1"}));
  facebatch.clipmode = 0;
  clearlog();
  oridraw(in);
  EXPECT_EQ(log({"drawquad", "drawquadmesh", "drawline", "drawtrimesh"}),
            (std::vector<std::string>{"drawquadmesh 1", "drawline", "drawline", "drawtrimesh 1"}));
  orideleteinstance(in);
}

TEST_F(PrimListBatches, PartsAndRangesGiveFacesToTheirRoutines) {
  oriwmodel w = trianglerow(4, 2);
  oriwpart range;
  range.name = "range";
  range.flags = pf_range;
  range.first = 1;
  range.count = 2;
  oriwpart listed;
  listed.name = "listed";
  listed.faces = {0, 3};
  listed.count = 2;
  w.parts = {range, listed};
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  projectasis(this, in);
  clearlog();
  oridrawpartlist(in, 1);  // a listed part is not drawn
  EXPECT_EQ(log({"drawtrimesh"}), std::vector<std::string>{});
  oridrawpartlist(in, 0);
  EXPECT_EQ(log({"drawtrimesh"}), (std::vector<std::string>{"drawtrimesh 2"}));
  // Faces of material 1 (faces 1 and 3) go to the slot's list routine.
  static std::vector<const uint8_t *> seen;
  seen.clear();
  orisetmaterialroutine(in, 1, [](oriinstance *, const uint8_t *face) {
    seen.push_back(face);
    return 1;
  });
  clearlog();
  oridrawlistrange(in, 0, 4);
  EXPECT_EQ(seen, (std::vector<const uint8_t *>{origetface(&h.model, 1), origetface(&h.model, 3)}));
  EXPECT_EQ(calls().back().indices, (std::vector<uint32_t>{0, 1, 2, 6, 7, 8}));
  // A listed part through the batch routine.
  static std::vector<int32_t> added;
  added.clear();
  facebatchdrawpart(in, 1, [](int32_t face) {
    added.push_back(face);
    facebatchadd(face);
  });
  EXPECT_EQ(added, (std::vector<int32_t>{0, 3}));
  orideleteinstance(in);
}
