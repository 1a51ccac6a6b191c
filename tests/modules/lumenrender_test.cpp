// The Direct3D module's render states and primitives: every setstate id with
// its result and the device states it sets in order, the default states,
// the triangle cache and its flushes, fans, the fog tables and the fog and
// depth bias of cached vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumenfixture.h"

namespace lumentest {
namespace {

// Builds a line just as the device log writes it, state number then value, so that expected and
// logged states can be compared as whole strings.
std::string rs(d3d::renderstate s, uint32_t v) { return "setrenderstate " + std::to_string(s) + " " + std::to_string(v); }

// The render-state lines of the log since the last look.
std::vector<std::string> statelines() {
  // Lines of other kinds are skipped, and the clearing below discards them too, so a test that
  // needs states and draws in their common order has to read the log itself.
  std::vector<std::string> out;
  for (const std::string &l : d3d::calllog())
    if (l.rfind("setrenderstate", 0) == 0) out.push_back(l);
  d3d::clearcalllog();
  return out;
}

// Draw lines of the log ("draw ..." and "drawindexed ...") since the last look.
std::vector<std::string> drawlines() {
  // The prefix "draw" matches both kinds of draw line. Clearing afterwards means each call reports
  // just the draws made since the one before.
  std::vector<std::string> out;
  for (const std::string &l : d3d::calllog())
    if (l.rfind("draw", 0) == 0) out.push_back(l);
  d3d::clearcalllog();
  return out;
}

using namespace plat::d3d;

// The log is switched on after started(), so the default states set during the start do not show
// up in the first row.
TEST_F(Lumen, EveryStateSetsItsDeviceStatesInOrder) {
  started();
  setcalllog(true);
  struct row {
    int32_t id;
    intptr_t value;
    int32_t result;
    // An empty list has two meanings, told apart by the result: with 1 the module took the value
    // but set no device state at that moment, with 0 it refused the value and left the device
    // alone.
    std::vector<std::string> states;
  } rows[] = {
      {1, 0, 1, {rs(rs_texturehandle, 0), rs(rs_texturehandle, 0)}},
      {2, 0, 1, {rs(rs_cullmode, cull_none)}},
      {2, 1, 1, {rs(rs_cullmode, cull_counterclockwise)}},
      {2, 2, 1, {rs(rs_cullmode, cull_clockwise)}},
      {2, 3, 0, {}},
      {3, 0x7F112233, 1, {}},
      {4, 0, 1, {rs(rs_zwriteenable, 0), rs(rs_zenable, 0), rs(rs_zfunc, cmp_always)}},
      {4, 5, 1, {rs(rs_zwriteenable, 1), rs(rs_zenable, 1), rs(rs_zfunc, cmp_lessequal)}},
      {6, 0, 1, {rs(rs_shademode, shade_flat)}},
      {6, 1, 1, {rs(rs_shademode, shade_gouraud)}},
      {7, 0, 1, {rs(rs_texturemag, filter_nearest), rs(rs_texturemin, filter_nearest)}},
      {7, 1, 1, {rs(rs_texturemag, filter_linear), rs(rs_texturemin, filter_linear)}},
      {7, 2, 0, {}},
      {9, 0, 1, {rs(rs_antialias, 0)}},
      {9, 1, 1, {rs(rs_antialias, 1)}},
      {10, 0, 1, {rs(rs_alphablendenable, 0)}},
      {10, 2, 1, {rs(rs_alphablendenable, 1)}},
      {10, 1, 0, {}},
      {10, 3, 0, {}},
      {13, 0, 1, {rs(rs_textureaddress, address_clamp)}},
      {13, 1, 1, {rs(rs_textureaddress, address_wrap)}},
      {13, 2, 0, {}},
      {14, 1000, 1, {}},
      {15, static_cast<intptr_t>(0xAB112233u), 1, {rs(rs_fogcolour, 0x112233)}},
      {18, 0, 1, {}},
      {21, 0, 1, {rs(rs_fogenable, 0), rs(rs_fogtablemode, fog_none)}},
      {21, 1, 1, {rs(rs_fogenable, 1), rs(rs_fogtablemode, fog_none)}},
      {21, 2, 1, {}},
      {21, 8, 1, {}},
      {21, 4, 1, {}},
      {21, 3, 0, {}},
      {22, 10, 1, {}},
      {23, 20, 1, {}},
      {24, 3, 1, {}},
      {24, 0, 1, {}},
      {36, 1, 1, {rs(rs_alphatestenable, 1), rs(rs_alphafunc, cmp_greater), rs(rs_alpharef, 0)}},
      {36, 0, 1, {rs(rs_alphatestenable, 0), rs(rs_alphafunc, cmp_always)}},
      {104, 0, 1, {rs(rs_sourceblend, blend_sourcealpha), rs(rs_destinationblend, blend_invsourcealpha)}},
      {104, 1, 1, {rs(rs_sourceblend, blend_sourcealpha), rs(rs_destinationblend, blend_one)}},
      {104, 2, 1, {rs(rs_sourceblend, blend_zero), rs(rs_destinationblend, blend_invsourcealpha)}},
      {104, 3, 1, {rs(rs_sourceblend, blend_destinationcolour), rs(rs_destinationblend, blend_zero)}},
      {104, 4, 0, {}},
      {105, 0, 1, {}},
      {106, 0, 1, {rs(rs_zwriteenable, 0)}},
      {106, 3, 1, {rs(rs_zwriteenable, 1)}},
      {400, 3, 1, {}},
      {401, 5, 1, {}},
      {404, 10, 0, {}},
      {405, 10, 0, {}},
  };
  // The rows run one after another on the same module without a reset, so each starts from the
  // states the earlier ones left. The log is cleared per row and compared whole, which catches
  // extra, missing or reordered device states. For example, fog colour 0xAB112233 must reach the
  // device as 0x112233, its top byte dropped.
  for (const row &r : rows) {
    d3d::clearcalllog();
    EXPECT_EQ(MORVEL_setstate(r.id, r.value), r.result) << r.id << " " << r.value;
    EXPECT_EQ(statelines(), r.states) << r.id << " " << r.value;
  }
  // The ten blend factors of 404 and 405, in their order; both answer 0.
  const blendfactor factors[10] = {blend_one,         blend_zero,           blend_sourcealpha,
                                   blend_invsourcealpha, blend_destinationalpha, blend_invdestinationalpha,
                                   blend_sourcecolour,   blend_destinationcolour, blend_invsourcecolour,
                                   blend_invdestinationcolour};
  // For 404 and 405 the result says nothing, since the valid values 0 to 9 answer 0 just like the
  // refused 10 in the table. Only the logged states show that a factor was taken.
  for (int32_t v = 0; v < 10; v++) {
    EXPECT_EQ(MORVEL_setstate(404, v), 0);
    EXPECT_EQ(MORVEL_setstate(405, v), 0);
    std::vector<std::string> want = {rs(rs_sourceblend, factors[v]), rs(rs_destinationblend, factors[v])};
    EXPECT_EQ(statelines(), want) << v;
  }
  // None of the refused values may be treated as fatal, which would have left a print with the
  // host.
  EXPECT_TRUE(host().prints.empty());
}

TEST_F(Lumen, AntiAliasingAnswersOneOnlyWhenTheDeviceHasIt) {
  d3d::hardware h = d3d::defaulthardware();
  // Both kinds of antialiasing have to be removed, as either one could count as support. This is
  // done before started() so that the module meets the reduced device from the beginning.
  h.hal.triangles.raster &= ~(raster_antialiassortdependent | raster_antialiassortindependent);
  d3d::sethardware(h);
  started();
  EXPECT_EQ(MORVEL_setstate(9, 0), 1);
  // Switching it off succeeds on a device without the feature; switching it on is what gets
  // refused.
  EXPECT_EQ(MORVEL_setstate(9, 1), 0);
  d3d::faultswitches().renderstate = true;
  // The same call answered 1 above, so the result also depends on whether the device took the
  // state.
  EXPECT_EQ(MORVEL_setstate(9, 0), 0);
}

TEST_F(Lumen, TheDefaultStatesInTheirOwnScene) {
  // The log has to be on before the start, because the default states are set while the mode is
  // being opened.
  setcalllog(true);
  started();
  std::vector<std::string> l = d3d::calllog();
  // The first search stops at the viewport, and the second goes on from there, so a scene opened
  // earlier would not be mistaken for the one that holds the defaults.
  size_t at = 0;
  while (at < l.size() && l[at] != "setcurrentviewport") at++;
  while (at < l.size() && l[at] != "beginscene") at++;
  ASSERT_LT(at + 1, l.size());
  // Stepping back makes at + 2 the line right after "beginscene". With "beginscene" at 40, at
  // becomes 39 and the states start at 41.
  at--;  // the states follow the scene's opening
  // The repeated alpha blend line is expected: the comparison is of the exact sequence, not of the
  // final values.
  std::vector<std::string> want = {
      rs(rs_colourkeyenable, 0),          rs(rs_alphablendenable, 1),     rs(rs_alphablendenable, 1),
      rs(rs_sourceblend, blend_sourcealpha), rs(rs_destinationblend, blend_invsourcealpha), rs(rs_alphatestenable, 1),
      rs(rs_alphafunc, cmp_greater),      rs(rs_zenable, 1),              rs(rs_zwriteenable, 1),
      rs(rs_zfunc, cmp_lessequal),        rs(rs_textureperspective, 1),   rs(rs_texturemag, filter_linear),
      rs(rs_texturemin, filter_linear),   rs(rs_texturemapblend, tblend_modulatealpha),
      rs(rs_textureaddress, address_clamp), rs(rs_shademode, shade_gouraud), rs(rs_fillmode, fill_solid),
      rs(rs_ditherenable, 0),             rs(rs_specularenable, 0),       rs(rs_antialias, 0),
      rs(rs_fogenable, 0),                rs(rs_fogcolour, 0x010101),     rs(rs_fogtablemode, fog_linear),
      rs(rs_fogtablestart, 0),            rs(rs_fogtableend, 1)};
  // The end is held to the size of the log, so a log that is too short fails the comparison below
  // and is not read past its end.
  std::vector<std::string> got(l.begin() + static_cast<ptrdiff_t>(at + 2),
                               l.begin() + static_cast<ptrdiff_t>(std::min(l.size(), at + 2 + want.size())));
  EXPECT_EQ(got, want);
  ASSERT_LT(at + 2 + want.size(), l.size());
  // The scene must close straight after the last default, with no further state or draw in
  // between.
  EXPECT_EQ(l[at + 2 + want.size()], "endscene");
}

TEST_F(Lumen, TheCacheTakes84TrianglesACall) {
  started();
  setcalllog(true);
  screenvertex a = sv(0, 0), b = sv(10, 0), c = sv(10, 10);
  // 84 triangles of 3 vertices fill the cache with 252. The 85th finds it full, so the 84 are
  // drawn first and it stays behind alone until the flush.
  for (int32_t i = 0; i < 85; i++) MORVEL_drawtri(&a, &b, &c);
  std::vector<std::string> d = drawlines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], "drawindexed 4 252 252 12");
  MORVEL_flushwindow();
  d = drawlines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], "drawindexed 4 3 3 12: 0 1 2");
  // A mesh is split the same way.
  std::vector<screenvertex> v = {a, b, c};
  std::vector<uint32_t> idx;
  // Every triangle names the same three vertices, yet 252 are drawn: corners are copied into the
  // cache one by one and not shared. The 100 triangles split into 84 and 16, and 16 * 3 gives the
  // 48.
  for (int32_t i = 0; i < 100; i++) idx.insert(idx.end(), {0, 1, 2});
  MORVEL_drawtrimesh(100, v.data(), idx.data());
  MORVEL_flushwindow();
  d = drawlines();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], "drawindexed 4 252 252 12");
  EXPECT_EQ(d[1], "drawindexed 4 48 48 12");
}

TEST_F(Lumen, QuadsAreTwoTrianglesOverFourCachedVertices) {
  started();
  setcalllog(true);
  screenvertex a = sv(0, 0), b = sv(10, 0), c = sv(10, 10), e = sv(0, 10);
  MORVEL_drawtri(&a, &b, &c);
  // The triangle holds cache places 0 to 2, so the quad's four vertices go to 3 to 6 and its
  // halves become 3 4 5 and 3 5 6. That makes 7 vertices and 9 indices in one draw.
  MORVEL_drawquad(&a, &b, &c, &e);
  MORVEL_flushwindow();
  std::vector<std::string> d = drawlines();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], "drawindexed 4 7 9 12: 0 1 2 3 4 5 3 5 6");
  // 63 quads fill 252 vertices; the 64th flushes first.
  std::vector<screenvertex> v = {a, b, c, e};
  std::vector<uint32_t> idx;
  // Vertices are the limit here, not triangles: 63 quads are 252 vertices but 126 triangles, hence
  // 378 indices. The 64th quad starts a new batch whose indices count from 0 again.
  for (int32_t i = 0; i < 64; i++) idx.insert(idx.end(), {0, 1, 2, 3});
  MORVEL_drawquadmesh(64, v.data(), idx.data());
  MORVEL_flushwindow();
  d = drawlines();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], "drawindexed 4 252 378 12");
  EXPECT_EQ(d[1], "drawindexed 4 4 6 12: 0 1 2 0 2 3");
}

TEST_F(Lumen, StateChangesFlushOnlyANonEmptyCache) {
  started();
  setcalllog(true);
  MORVEL_setstate(2, 1);
  EXPECT_TRUE(drawlines().empty());
  screenvertex a = sv(0, 0), b = sv(10, 0), c = sv(10, 10);
  MORVEL_drawtri(&a, &b, &c);
  // Clearing after the triangle is cached leaves just the effect of the state change in the log.
  d3d::clearcalllog();
  MORVEL_setstate(2, 0);
  std::vector<std::string> l = d3d::calllog();
  ASSERT_EQ(l.size(), 2u);
  // The cached triangle has to be drawn before the new cull mode is set, or it would be drawn with
  // a state that came after it.
  EXPECT_EQ(l[0], "drawindexed 4 3 3 12: 0 1 2");
  EXPECT_EQ(l[1], rs(rs_cullmode, cull_none));
}

TEST_F(Lumen, ALaterStripArrivesFirst) {
  started();
  setcalllog(true);
  screenvertex v[4] = {sv(0, 0), sv(10, 0), sv(0, 10), sv(10, 10)};
  MORVEL_drawtri(&v[0], &v[1], &v[2]);
  // A strip goes to the device at once, while the earlier triangle waits in the cache for the
  // flush, so callers cannot rely on call order between the two. Two triangles in a strip take 2 +
  // 2 = 4 vertices.
  EXPECT_EQ(MORVEL_drawtristrip(2, v), 1);
  MORVEL_flushwindow();
  std::vector<std::string> d = drawlines();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], "draw 5 4 12");
  EXPECT_EQ(d[1], "drawindexed 4 3 3 12: 0 1 2");
  EXPECT_EQ(MORVEL_drawtristrip(0, v), 0);
}

TEST_F(Lumen, FansInRunsOf32) {
  started();
  setcalllog(true);
  std::vector<screenvertex> v;
  // A fan of n triangles reads n + 2 vertices, so the 40 triangles below need all 42. Vertex 0
  // serves as the centre.
  for (int32_t i = 0; i < 42; i++) v.push_back(sv(100 + 50 * std::cos(i * 0.1f), 100 + 50 * std::sin(i * 0.1f)));
  EXPECT_EQ(MORVEL_drawtrifan(16, v.data()), 1);
  std::vector<std::string> d = drawlines();
  ASSERT_EQ(d.size(), 1u);
  // 16 triangles are the centre plus 17 rim vertices, with 16 * 3 = 48 indices. No flush is needed
  // to see them.
  EXPECT_EQ(d[0], "drawindexed 4 18 48 12");
  EXPECT_EQ(MORVEL_drawtrifan(40, v.data()), 1);
  d = drawlines();
  ASSERT_EQ(d.size(), 2u);
  // 40 triangles split into 32 and 8, and each run carries its own centre: 34 vertices with 96
  // indices, then 10 with 24.
  EXPECT_EQ(d[0], "drawindexed 4 34 96 12");
  EXPECT_EQ(d[1], "drawindexed 4 10 24 12");
  // The second run starts at its own rim: centre, vertices 33..41.
  std::vector<tlvertex> last = d3d::lastvertices();
  // lastvertices gives the vertices in index order, three per triangle, so the 10 vertices of the
  // second run show up as 24.
  ASSERT_EQ(last.size(), 24u);
  EXPECT_EQ(last[0].x, v[0].x);
  // Rim vertex 33 belongs to both runs: it ends the last triangle of the first and begins the
  // second. Starting at 34 would leave a gap in the fan.
  EXPECT_EQ(last[1].x, v[33].x);
  EXPECT_EQ(last[23].x, v[41].x);
}

TEST_F(Lumen, LinesAndPoints) {
  started();
  setcalllog(true);
  std::vector<screenvertex> v = {sv(1, 1), sv(5, 1), sv(5, 5)};
  std::vector<uint32_t> pairs = {0, 1, 1, 2};
  EXPECT_EQ(MORVEL_drawlinemesh(2, v.data(), pairs.data()), 1);
  // The count is of lines, so 2 reads three vertices.
  EXPECT_EQ(MORVEL_drawlinestrip(2, v.data()), 1);
  EXPECT_EQ(MORVEL_drawpointstrip(3, v.data()), 1);
  std::vector<uint32_t> points = {2, 0};
  EXPECT_EQ(MORVEL_drawpointmesh(2, v.data(), points.data()), 1);
  std::vector<std::string> d = drawlines();
  // Each line and each point is a draw of its own: two calls with two lines give the four line
  // draws, and 3 + 2 points give the five point draws.
  std::vector<std::string> want = {"draw 3 2 12", "draw 3 2 12", "draw 3 2 12", "draw 3 2 12", "draw 1 1 12",
                                   "draw 1 1 12", "draw 1 1 12", "draw 1 1 12", "draw 1 1 12"};
  EXPECT_EQ(d, want);
  for (int32_t n : {0, -1}) {
    // Counts of zero or less are answered with 0.
    EXPECT_EQ(MORVEL_drawlinemesh(n, v.data(), pairs.data()), 0);
    EXPECT_EQ(MORVEL_drawpointstrip(n, v.data()), 0);
  }
}

// Looks the tables up by name in the module that SetUp loaded, so it works only while that module
// is open. The entry fills in both pointers and this helper keeps the first, the 64-entry table.
const uint8_t *exponential() {
  const uint8_t *e = nullptr, *d = nullptr;
  auto tables = reinterpret_cast<void (*)(const uint8_t **, const uint8_t **)>(
      plat::findentry(static_cast<plat::module *>(driverentries.module), "lumenfogtables"));
  tables(&e, &d);
  return e;
}

// Keeps the second pointer, the 256-entry table by depth. It points at the module's own table, so
// a pointer fetched once shows later changes as well.
const uint8_t *depthtable() {
  const uint8_t *e = nullptr, *d = nullptr;
  auto tables = reinterpret_cast<void (*)(const uint8_t **, const uint8_t **)>(
      plat::findentry(static_cast<plat::module *>(driverentries.module), "lumenfogtables"));
  tables(&e, &d);
  return d;
}

TEST_F(Lumen, TheExponentialFogTableAndItsResampling) {
  started();
  // The density is given before the exponential table is chosen, so the values checked below are
  // those for 1000.
  EXPECT_EQ(MORVEL_setstate(14, 1000), 1);
  EXPECT_EQ(MORVEL_setstate(21, 4), 1);
  const uint8_t *e = exponential();
  EXPECT_EQ(e[16], 4);
  EXPECT_EQ(e[32], 57);
  EXPECT_EQ(e[48], 250);
  EXPECT_EQ(e[63], 255);
  const uint8_t *d = depthtable();
  EXPECT_EQ(d[0], 255);
  // The depth table runs the other way, 255 meaning no fog. Entry 128 falls at 128 * 63 / 255,
  // about 31.6, in the 64 entries; 255 - 202 = 53 fits just below the 57 of entry 32.
  EXPECT_EQ(d[128], 202);
  EXPECT_EQ(d[255], 0);
  // A table of the caller: a ramp resampled and turned about.
  uint8_t ramp[64];
  for (int32_t i = 0; i < 64; i++) ramp[i] = static_cast<uint8_t>(i * 4);
  EXPECT_EQ(MORVEL_setstate(105, reinterpret_cast<intptr_t>(ramp)), 1);
  EXPECT_EQ(d[0], 255);
  EXPECT_EQ(d[255], 255 - 252);
  // 85 * 63 / 255 is exactly 21, so this entry needs no blending between neighbours: ramp[21] is
  // 84 and the result is 171. The last entry likewise takes ramp[63], 252.
  EXPECT_EQ(d[85], 255 - static_cast<int32_t>(ramp[21]));
}

TEST_F(Lumen, CachedVerticesCarryTheirFogAndTheDepthBias) {
  started();
  MORVEL_setstate(14, 1000);
  MORVEL_setstate(21, 4);
  screenvertex a = sv(0, 0, 0xFFFFFFFF, 0.0f), b = sv(10, 0, 0xFFFFFFFF, 0.5f), c = sv(10, 10, 0xFFFFFFFF, 1.0f);
  // A specular value of the caller's own makes it visible whether the cache replaces it with fog
  // or an immediate draw keeps it.
  a.specular = b.specular = c.specular = 0x00ABCDEF;
  MORVEL_setstate(24, 5);
  MORVEL_drawtri(&a, &b, &c);
  MORVEL_setstate(24, 5);  // the same bias: no flush
  MORVEL_drawtri(&a, &b, &c);
  MORVEL_setstate(24, 0);  // another: the cache goes first
  std::vector<tlvertex> v = d3d::lastvertices();
  // Six vertices prove that the repeated bias did not split the batch; a flush there would have
  // left just the second triangle in the last draw.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].specular, 0xFF000000u);
  // 0xCA is 202, the depth table's entry 128 for a depth of 0.5. The depths 0 and 1 take the ends
  // of the table, 255 and 0. The caller's colour bits are gone.
  EXPECT_EQ(v[1].specular, 0xCA000000u);
  EXPECT_EQ(v[2].specular, 0u);
  EXPECT_FLOAT_EQ(v[1].z, 0.5f + 0.0001f);
  EXPECT_FLOAT_EQ(v[5].z, 1.0f + 0.0001f);
  // The bias lasts until the scene ends.
  MORVEL_setstate(24, 5);
  MORVEL_flushwindow();
  MORVEL_drawtri(&a, &b, &c);
  MORVEL_flushwindow();
  v = d3d::lastvertices();
  ASSERT_EQ(v.size(), 3u);
  // The bias of 5 was set before the flush that ended the scene, so the triangle cached afterwards
  // has its plain depth.
  EXPECT_FLOAT_EQ(v[1].z, 0.5f);
  // Immediate draws keep the caller's specular and depth.
  screenvertex strip[3] = {a, b, c};
  // The bias is set again so that the unchanged depth below shows the strip passing it by, not a
  // bias that had already ended.
  MORVEL_setstate(24, 5);
  MORVEL_drawtristrip(1, strip);
  v = d3d::lastvertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].specular, 0x00ABCDEFu);
  EXPECT_FLOAT_EQ(v[1].z, 0.5f);
}

TEST_F(Lumen, OpeningASceneWhileLockedIsFatal) {
  started();
  ASSERT_NE(MORVEL_lockwindow(), nullptr);
  screenvertex v[3] = {sv(0, 0), sv(10, 0), sv(10, 10)};
  testing::internal::CaptureStdout();
  // A strip is drawn at once and so has to open a scene, which the held lock forbids. A cached
  // triangle would not have to reach the device yet.
  MORVEL_drawtristrip(1, v);
  testing::internal::GetCapturedStdout();
  // Only the first print is compared, so the report may be followed by others.
  ASSERT_FALSE(host().prints.empty());
  EXPECT_EQ(host().prints[0], "D3D startrender called in while locked\n");
  // The test never unlocks, so the fatal path itself has to give the display lock back.
  EXPECT_EQ(host().lockdepth, 0);
}

TEST_F(Lumen, ModeSwitchInsideASceneIsFatal) {
  started();
  screenvertex v[3] = {sv(0, 0), sv(10, 0), sv(10, 10)};
  // Nothing flushes after the strip, so its scene is still open when the mode is set.
  MORVEL_drawtristrip(1, v);
  testing::internal::CaptureStdout();
  // Even the mode already in use is refused while a scene is open.
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  testing::internal::GetCapturedStdout();
  ASSERT_FALSE(host().prints.empty());
  EXPECT_EQ(host().prints[0], "D3D Setting videomode in 3d scene !!!!\n");
}

}  // namespace
}  // namespace lumentest
