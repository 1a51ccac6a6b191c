// The 3D interface of a display object: objects and their counts, devices by
// kind on 3D surfaces, scenes, drawing through the raster core with the
// render states, clears, textures and palettes, and the failure switches.
#include "plat/d3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace dd = plat::dd;
using namespace plat::d3d;

// Every test starts and ends with both services reset. The tests therefore leave devices, surfaces
// and fault switches as they stand and rely on the resets to clear up after them.
class Direct3D : public testing::Test {
 protected:
  void SetUp() override {
    // The 3D side is reset before the display side, here and in TearDown, because a 3D object
    // holds a reference to its display object.
    reset();
    dd::reset();
    display = dd::create(dd::driverdefault, nullptr);
    ASSERT_NE(display, nullptr);
    // A cooperative level has to be set first: without one, createsurface answers
    // err_nocooperative and target() would have nothing to return.
    ASSERT_EQ(dd::setcooperative(display, 1, dd::coop_normal), dd::ok);
  }
  void TearDown() override {
    reset();
    dd::reset();
  }
  // A 3D target of w x h pixels (565) with a 16-bit depth buffer attached.
  dd::surface *target(int32_t w = 32, int32_t h = 16, bool depth = true, dd::pixelformat f = dd::format565()) {
    dd::surface *s = nullptr;
    // createdevice refuses a surface made without sc_3ddevice, so the flag is set here for every
    // target.
    EXPECT_EQ(dd::createsurface(display, dd::surfacedesc{dd::sc_offscreen | dd::sc_3ddevice, w, h, 0, f, 0}, &s), dd::ok);
    if (depth) {
      dd::surface *z = nullptr;
      EXPECT_EQ(dd::createsurface(display, dd::surfacedesc{dd::sc_zbuffer, w, h, 0, dd::pixelformat{16, 0, 0, 0, 0}, 0}, &z),
                dd::ok);
      // The attachment keeps its own hold on the depth buffer, so the reference from createsurface
      // is given back at once and s alone keeps z alive.
      EXPECT_EQ(dd::addattached(s, z), dd::ok);
      dd::releasesurface(z);
    }
    return s;
  }
  // Fills the member d as a side effect; tests that go on to make viewports or materials use that
  // d. A second call in one test would overwrite the pointer.
  device *devicefor(dd::surface *s) {
    EXPECT_EQ(create(display, &d), ok);
    device *v = nullptr;
    EXPECT_EQ(createdevice(d, device_hal, s, &v), ok);
    return v;
  }
  // Reads one 16-bit pixel through a lock, so the surface must be neither locked nor lost. Rows
  // are stepped by the pitch the lock reports: with a pitch of 64, pixel (15, 2) lies at byte 2 *
  // 64 + 15 * 2 = 158.
  static uint16_t at(dd::surface *s, int32_t x, int32_t y) {
    void *bits = nullptr;
    int32_t pitch = 0;
    EXPECT_EQ(dd::lock(s, &bits, &pitch), dd::ok);
    uint16_t p;
    std::memcpy(&p, static_cast<uint8_t *>(bits) + y * pitch + x * 2, 2);
    dd::unlock(s);
    return p;
  }
  // Positions are already in target pixels, and colours are 0xAARRGGBB. The defaults give an
  // opaque white vertex at middle depth, so a test names just the values it is about.
  static tlvertex tv(float x, float y, uint32_t colour = 0xFFFFFFFF, float z = 0.5f, float u = 0, float v = 0) {
    return tlvertex{x, y, z, 1.0f, colour, 0xFF000000u, u, v};
  }
  dd::object *display = nullptr;
  direct3d *d = nullptr;
};

TEST_F(Direct3D, ObjectsAreCountedAndHoldTheirDisplay) {
  ASSERT_EQ(create(display, &d), ok);
  EXPECT_EQ(liveobjects(), 1);
  EXPECT_EQ(dd::release(display), 1u);  // the 3D interface keeps its own reference
  EXPECT_EQ(dd::liveobjects(), 1);
  // Giving up the last 3D reference also gives up the one it held on the display, whose own
  // reference went two lines earlier. Both counts reach zero here.
  EXPECT_EQ(release(d), 0u);
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(liveobjects(), 0);
  // The display is gone by now, so the pointer is cleared and the refused create below gets a
  // fresh object, which TearDown's reset disposes of.
  display = nullptr;
  faultswitches().create = true;
  direct3d *none = nullptr;
  EXPECT_EQ(create(dd::create(dd::driverdefault, nullptr), &none), err_nointerface);
}

TEST_F(Direct3D, DevicesByKindOn3DSurfaces) {
  ASSERT_EQ(create(display, &d), ok);
  dd::surface *plain = nullptr;
  ASSERT_EQ(dd::createsurface(display, dd::surfacedesc{dd::sc_offscreen, 8, 8, 0, dd::format565(), 0}, &plain), dd::ok);
  device *v = nullptr;
  // The surface lacks sc_3ddevice, which is a parameter error. The 8-bit target below has the flag
  // and fails on its format instead, with err_unsupported.
  EXPECT_EQ(createdevice(d, device_hal, plain, &v), err_invalidparams);
  dd::surface *eight = target(8, 8, false, dd::format8());
  EXPECT_EQ(createdevice(d, device_rgb, eight, &v), err_unsupported);
  dd::surface *s = target();
  hardware h = defaulthardware();
  h.hal.colourmodel = 0;  // no hardware device: the emulation's kinds still work
  sethardware(h);
  EXPECT_EQ(createdevice(d, device_hal, s, &v), err_nodevice);
  for (devicekind k : {device_ramp, device_rgb, device_mmx}) {
    ASSERT_EQ(createdevice(d, k, s, &v), ok) << k;
    EXPECT_EQ(releasedevice(v), 0u);
  }
  EXPECT_EQ(createdevice(d, static_cast<devicekind>(9), s, &v), err_nodevice);
  // The switch is a count of failures, not a flag: with 1, the next createdevice fails and the one
  // after it succeeds.
  faultswitches().devicefails = 1;
  EXPECT_EQ(createdevice(d, device_rgb, s, &v), err_generic);
  EXPECT_EQ(createdevice(d, device_rgb, s, &v), ok);
}

TEST_F(Direct3D, ScenesBracketTheDraws) {
  dd::surface *s = target(32, 16, false);
  device *v = devicefor(s);
  // The long edge runs from (0, 0) to (20, 10), so at x = 15 the triangle reaches down to about y
  // = 7.5. Pixel (15, 2), read at the end, is well inside.
  tlvertex tri[3] = {tv(0, 0), tv(20, 0), tv(20, 10)};
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), err_notinscene);
  EXPECT_EQ(endscene(v), err_notinscene);
  ASSERT_EQ(beginscene(v), ok);
  EXPECT_TRUE(inscene(v));
  // The refused second begin leaves the open scene as it was, which the successful draw below
  // depends on.
  EXPECT_EQ(beginscene(v), err_inscene);
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, 2, tri, 3, 0), err_invalidparams);  // only transformed, lit vertices
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), ok);
  EXPECT_EQ(endscene(v), ok);
  EXPECT_FALSE(inscene(v));
  EXPECT_EQ(at(s, 15, 2), 0xFFFF);
}

TEST_F(Direct3D, CullingByWinding) {
  dd::surface *s = target(32, 16, false);
  device *v = devicefor(s);
  // Clockwise on the screen (y down), then the same turned about.
  tlvertex cw[3] = {tv(0, 0), tv(20, 0), tv(20, 10)}, ccw[3] = {tv(0, 0), tv(20, 10), tv(20, 0)};
  // One cull mode with the outcome expected for each winding: true where the triangle should reach
  // the target.
  struct row {
    uint32_t mode;
    bool clockwise, counter;
  } rows[] = {{cull_none, true, true}, {cull_counterclockwise, true, false}, {cull_clockwise, false, true}};
  for (const row &r : rows) {
    setrenderstate(v, rs_cullmode, r.mode);
    for (bool turned : {false, true}) {
      // The target is blackened before each draw, or a pixel left by the previous pass would hide
      // a culled triangle.
      dd::blit(s, nullptr, nullptr, nullptr, dd::blt_colourfill, 0);
      beginscene(v);
      drawprimitive(v, prim_trianglelist, vertex_tl, turned ? ccw : cw, 3, 0);
      endscene(v);
      // With cull_clockwise and turned false, the cw triangle is dropped, the pixel keeps the 0 of
      // the fill, and false matches the row's clockwise field.
      EXPECT_EQ(at(s, 15, 2) != 0, turned ? r.counter : r.clockwise) << r.mode << " " << turned;
    }
  }
}

TEST_F(Direct3D, TheDepthBufferAndItsClear) {
  dd::surface *s = target();
  device *v = devicefor(s);
  viewport *p = nullptr;
  ASSERT_EQ(createviewport(d, &p), ok);
  ASSERT_EQ(addviewport(v, p), ok);
  material *m = nullptr;
  ASSERT_EQ(creatematerial(d, &m), ok);
  materialdesc md{};
  // Clears take their colour from the background material's diffuse value. Full red becomes 0xF800
  // in 565, the five top bits.
  md.diffuse = colourvalue{1.0f, 0.0f, 0.0f, 0.0f};
  setmaterial(m, md);
  uint32_t handle = 0;
  // A handle is asked for per device, so the device must exist before the viewport's background
  // can be set.
  ASSERT_EQ(getmaterialhandle(m, v, &handle), ok);
  ASSERT_EQ(setbackground(p, handle), ok);
  clearrect all{-5, -5, 100, 100};  // clipped to the target
  ASSERT_EQ(clear(p, 1, &all, clear_target | clear_zbuffer), ok);
  EXPECT_EQ(at(s, 0, 0), 0xF800);
  EXPECT_EQ(at(s, 31, 15), 0xF800);
  setrenderstate(v, rs_zenable, 1);
  // The nearer triangle writes 0.2. The farther one then compares 0.8 <= 0.2, fails, and leaves
  // the green pixel alone.
  setrenderstate(v, rs_zfunc, cmp_lessequal);
  setrenderstate(v, rs_cullmode, cull_none);
  // Both triangles cover the upper left half of the target. For (2, 2), 2/32 + 2/16 = 0.1875 is
  // below 1, so the pixel is inside.
  tlvertex nearer[3] = {tv(0, 0, 0xFF00FF00, 0.2f), tv(32, 0, 0xFF00FF00, 0.2f), tv(0, 16, 0xFF00FF00, 0.2f)};
  tlvertex farther[3] = {tv(0, 0, 0xFF0000FF, 0.8f), tv(32, 0, 0xFF0000FF, 0.8f), tv(0, 16, 0xFF0000FF, 0.8f)};
  beginscene(v);
  drawprimitive(v, prim_trianglelist, vertex_tl, nearer, 3, 0);
  // The farther triangle is drawn second on purpose: without the depth test it would simply paint
  // over the green.
  drawprimitive(v, prim_trianglelist, vertex_tl, farther, 3, 0);
  endscene(v);
  EXPECT_EQ(at(s, 2, 2), 0x07E0);
  // A clear of the colour alone leaves the depth.
  clearrect corner{0, 0, 4, 4};
  clear(p, 1, &corner, clear_target);
  beginscene(v);
  drawprimitive(v, prim_trianglelist, vertex_tl, farther, 3, 0);
  endscene(v);
  // Red comes from the partial clear. Had that clear reset the depth too, the farther triangle
  // would have passed and left blue, 0x001F.
  EXPECT_EQ(at(s, 2, 2), 0xF800);
}

TEST_F(Direct3D, ABusyOrLostTargetRefusesTheDraw) {
  dd::surface *s = target(32, 16, false);
  device *v = devicefor(s);
  tlvertex tri[3] = {tv(0, 0), tv(20, 0), tv(20, 10)};
  beginscene(v);
  void *bits = nullptr;
  // Drawing needs the target's memory, so a lock held by anyone refuses the draw until unlock.
  ASSERT_EQ(dd::lock(s, &bits, nullptr), dd::ok);
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), err_surfacebusy);
  dd::unlock(s);
  dd::loseall(display);
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), err_surfacelost);
  EXPECT_EQ(dd::restore(s), dd::ok);
  // No new beginscene is needed: the scene opened above outlasts both refusals and the loss and
  // restore of its target.
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), ok);
  // Indices past the vertices: nothing is drawn.
  const uint16_t bad[3] = {0, 1, 3};
  // Three vertices allow indices 0 to 2, so the 3 makes the whole call fail.
  EXPECT_EQ(drawindexedprimitive(v, prim_trianglelist, vertex_tl, tri, 3, bad, 3, 0), err_invalidparams);
  faultswitches().draw = true;
  EXPECT_EQ(drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0), err_generic);
  endscene(v);
}

TEST_F(Direct3D, TexturesLoadDecodeAndBind) {
  dd::surface *s = target();
  device *v = devicefor(s);
  // Makes a 4 x 4 texture in the given format; where chooses system or video memory.
  auto texturesurface = [&](dd::pixelformat f, uint32_t where) {
    dd::surface *t = nullptr;
    EXPECT_EQ(dd::createsurface(display, dd::surfacedesc{dd::sc_texture | where, 4, 4, 0, f, 0}, &t), dd::ok);
    return t;
  };
  dd::pixelformat pal8{8, 0, 0, 0, 0};
  dd::surface *source = texturesurface(pal8, dd::sc_systemmemory), *onboard = texturesurface(pal8, dd::sc_videomemory);
  dd::palette *p = nullptr;
  dd::colour entries[256] = {};
  entries[7] = dd::colour{0, 0, 255, 0};
  ASSERT_EQ(dd::createpalette(display, entries, &p), dd::ok);
  // The palette is set on the destination alone. The load brings over palette indices, and the
  // colours they stand for come from the palette of the texture being drawn.
  dd::setpalette(onboard, p);
  std::vector<uint8_t> texels(16, 7);
  // The source uses the vector's own storage with a pitch of 4 bytes, so texels has to stay alive
  // and unresized while the surface refers to it.
  ASSERT_EQ(dd::setsurfacememory(source, texels.data(), 4), dd::ok);
  texture *from = nullptr, *to = nullptr;
  ASSERT_EQ(gettexture(source, &from), ok);
  ASSERT_EQ(gettexture(onboard, &to), ok);
  dd::surface *plain = target(4, 4, false);
  texture *none = nullptr;
  EXPECT_EQ(gettexture(plain, &none), err_nointerface);
  ASSERT_EQ(load(to, from), ok);
  uint32_t handle = 0;
  ASSERT_EQ(gettexturehandle(to, v, &handle), ok);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(setrenderstate(v, rs_texturehandle, handle + 1000), err_invalidparams);
  ASSERT_EQ(setrenderstate(v, rs_texturehandle, handle), ok);
  setrenderstate(v, rs_cullmode, cull_none);
  // The target has a depth buffer that this test does not clear, so depth testing is switched off
  // to keep its contents from deciding the result.
  setrenderstate(v, rs_zenable, 0);
  // All sixteen texels hold index 7, so the result does not hang on how u and v pick a texel.
  // White vertices make the blue traceable to the texture.
  tlvertex tri[3] = {tv(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), tv(32, 0, 0xFFFFFFFF, 0.5f, 1, 0), tv(0, 16, 0xFFFFFFFF, 0.5f, 0, 1)};
  beginscene(v);
  drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0);
  endscene(v);
  EXPECT_EQ(at(s, 3, 3), 0x001F);
  // Another palette entry: the texture follows when told.
  entries[7] = dd::colour{0, 255, 0, 0};
  dd::setentries(p, 0, 256, entries);
  ASSERT_EQ(palettechanged(to, 0, 256), ok);
  beginscene(v);
  drawprimitive(v, prim_trianglelist, vertex_tl, tri, 3, 0);
  endscene(v);
  EXPECT_EQ(at(s, 3, 3), 0x07E0);
  // A load between different formats is refused.
  dd::surface *other = texturesurface(dd::format565(), dd::sc_systemmemory);
  texture *wrong = nullptr;
  ASSERT_EQ(gettexture(other, &wrong), ok);
  EXPECT_EQ(load(to, wrong), err_invalidparams);
  // The range would end at 200 + 100 = 300, past the 256 entries of a palette.
  EXPECT_EQ(palettechanged(to, 200, 100), err_invalidparams);
}

TEST_F(Direct3D, TheCallLogAndTheFormatsOfTheHardware) {
  dd::surface *s = target();
  // Logging is switched on before devicefor, so its create and createdevice calls are the first
  // two entries checked below.
  setcalllog(true);
  device *v = devicefor(s);
  std::vector<textureformat> seen;
  enumtextureformats(
      v,
      [](const textureformat &f, void *context) {
        // The callback captures nothing; the vector reaches it through the context pointer.
        static_cast<std::vector<textureformat> *>(context)->push_back(f);
        return true;
      },
      &seen);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].format.amask, 0x8000u);
  EXPECT_EQ(seen[4].flags, pf_paletteindexed8);
  EXPECT_EQ(seen[5].flags, pf_paletteindexed4);
  // The device made earlier is kept. Enumeration follows the hardware set at the time of the call,
  // so the same v now reports a single format.
  sethardware(only555hardware());
  seen.clear();
  enumtextureformats(
      v,
      [](const textureformat &f, void *context) {
        static_cast<std::vector<textureformat> *>(context)->push_back(f);
        return true;
      },
      &seen);
  ASSERT_EQ(seen.size(), 1u);
  // 0x7C00 covers bits 10 to 14, the red field of a 555 format; 565 would give 0xF800.
  EXPECT_EQ(seen[0].format.rmask, 0x7C00u);
  setrenderstate(v, rs_shademode, shade_flat);
  std::vector<std::string> l = calllog();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "create");
  EXPECT_EQ(l[1], "createdevice 0");
  EXPECT_EQ(l.back(), "setrenderstate 7 1");
  // rs_count lies past the last render state. An unknown state answers err_badstate, unlike a bad
  // value for a known state, which answers err_invalidparams.
  EXPECT_EQ(setrenderstate(v, rs_count, 1), err_badstate);
}

}  // namespace
