// The Rage board interface's stand-in: the board record, start and end,
// context states, drawing between begin and end into display surfaces,
// textures decoded from their levels' memory with palettes, and the library
// that exports the calls as variables.
#include "plat/cif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/raster.h"

namespace {

namespace cif = plat::cif;
namespace dd = plat::dd;

// A 44-byte vertex record.
struct record {
  float x, y, z, rhw;
  uint32_t colour, specular;
  float u, v;
  uint32_t pad[3];
};
// Four floats, two colours, two floats and three words of padding: 16 + 8 + 8 + 12 = 44. The strip
// call gets an array and a count but no stride, so this size has to be the step the library itself
// takes from vertex to vertex.
static_assert(sizeof(record) == 44);

class Cif : public testing::Test {
 protected:
  void SetUp() override {
    cif::reset();
    dd::reset();
    o = dd::create(dd::driverdefault, nullptr);
    ASSERT_NE(o, nullptr);
    // Set before surface() creates anything, the order DirectDraw asks for.
    ASSERT_EQ(dd::setcooperative(o, 0, dd::coop_normal), dd::ok);
  }
  void TearDown() override {
    cif::reset();
    dd::reset();
    plat::resetdlfaults();
  }
  // An off-screen surface and its memory.
  uint16_t *surface(int32_t w, int32_t h, int32_t *pitch, dd::pixelformat f = dd::format565()) {
    dd::surfacedesc d{};
    d.caps = dd::sc_offscreen | dd::sc_videomemory;
    d.width = w;
    d.height = h;
    d.format = f;
    dd::surface *s = nullptr;
    EXPECT_EQ(dd::createsurface(o, d, &s), dd::ok);
    void *bits = nullptr;
    EXPECT_EQ(dd::lock(s, &bits, pitch), dd::ok);
    // The lock is only there to learn the address and pitch. Callers read and write through the
    // pointer after the unlock, so they count on the memory staying where it is for the rest of
    // the test.
    dd::unlock(s);
    return static_cast<uint16_t *>(bits);
  }
  // Started, a context drawing into a 64 x 64 5:6:5 surface.
  cif::handle context(uint16_t **pixels) {
    EXPECT_EQ(cif::Init(), 0);
    cif::handle c = cif::ContextCreate();
    EXPECT_NE(c, 0u);
    // dd gives the pitch in bytes and the draw pitch state counts pixels, hence the halving below:
    // 128 bytes become 64. The tests find pixel (x, y) at y * 64 + x, which holds only while rows
    // carry no padding.
    int32_t pitch = 0;
    *pixels = surface(64, 64, &pitch);
    set(c, cif::st_drawaddress, *pixels);
    set(c, cif::st_drawpitch, static_cast<uint32_t>(pitch / 2));
    set(c, cif::st_drawformat, 4u);
    set(c, cif::st_shading, 3u);
    set(c, cif::st_blendsource, 1u);
    set(c, cif::st_blenddestination, 0u);
    set(c, cif::st_depthcompare, 7u);
    return c;
  }
  // States are passed by address. Number literals need their u suffix: a plain 0 would convert
  // equally well to the pointer overload, and the call would be ambiguous.
  static void set(cif::handle c, uint32_t number, uint32_t value) { EXPECT_EQ(cif::ContextSetState(c, number, &value), 0); }
  // Passes the address of the pointer, so an address state is read at full pointer width; the
  // number overload would cut it to 32 bits.
  static void set(cif::handle c, uint32_t number, const void *pointer) {
    EXPECT_EQ(cif::ContextSetState(c, number, &pointer), 0);
  }
  dd::object *o = nullptr;
};

TEST_F(Cif, TheBoardRecordNeedsTheLibraryStarted) {
  cif::boardinfo info{};
  info.size = sizeof info;
  EXPECT_NE(cif::GetInfo(&info), 0);
  ASSERT_EQ(cif::Init(), 0);
  ASSERT_EQ(cif::GetInfo(&info), 0);
  EXPECT_EQ(info.totalmemory, 8u << 20);
  EXPECT_EQ(info.caps1, 0x2BBu);
  EXPECT_EQ(info.caps2, 0x0Au);
  // A size other than the record's own is refused, even with the library started.
  info.size = 40;
  EXPECT_NE(cif::GetInfo(&info), 0);
  cif::faultswitches().infofails = true;
  // The right size again, so that the switch alone accounts for the refusal.
  info.size = sizeof info;
  EXPECT_NE(cif::GetInfo(&info), 0);
  EXPECT_EQ(cif::Term(), 0);
  // The first call ended the library, so there is nothing left to end.
  EXPECT_NE(cif::Term(), 0);
  cif::faultswitches().initfails = true;
  EXPECT_NE(cif::Init(), 0);
  EXPECT_EQ(cif::started(), 0);
}

TEST_F(Cif, StripsAndListsDrawOnlyWhileRendering) {
  uint16_t *pixels = nullptr;
  cif::handle c = context(&pixels);
  cif::setcalllog(true);
  // Corners in strip order: the two triangles together cover the square from (0, 0) to (32, 32),
  // so (30, 30) is inside and (40, 40) is not.
  record r[4] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0, 0, {}},
                 {32, 0, 0.5f, 1, 0xFFFF0000, 0, 0, 0, {}},
                 {0, 32, 0.5f, 1, 0xFFFF0000, 0, 0, 0, {}},
                 {32, 32, 0.5f, 1, 0xFFFF0000, 0, 0, 0, {}}};
  set(c, cif::st_primitive, 1u);
  EXPECT_NE(cif::RenderPrimStrip(r, 4), 0);
  EXPECT_EQ(pixels[10 * 64 + 10], 0);
  EXPECT_EQ(cif::RenderBegin(c), 0);
  EXPECT_EQ(cif::RenderPrimStrip(r, 4), 0);
  EXPECT_EQ(pixels[10 * 64 + 10], 0xF800);
  EXPECT_EQ(pixels[30 * 64 + 30], 0xF800);
  EXPECT_EQ(pixels[40 * 64 + 40], 0);
  // A list takes pointers to vertices, not an array of them. These three make the square's lower
  // right half, where x + y is over 32: (30, 30) turns blue and (5, 5) keeps the strip's red.
  const void *list[3] = {&r[1], &r[3], &r[2]};
  r[1].colour = r[2].colour = r[3].colour = 0xFF0000FF;
  EXPECT_EQ(cif::RenderPrimList(list, 3), 0);
  EXPECT_EQ(pixels[30 * 64 + 30], 0x001F);
  EXPECT_EQ(pixels[5 * 64 + 5], 0xF800);
  EXPECT_EQ(cif::RenderEnd(), 0);
  EXPECT_NE(cif::RenderEnd(), 0);
  std::vector<std::string> log = cif::calllog();
  EXPECT_NE(std::find(log.begin(), log.end(), "notrendering(RenderPrimStrip)"), log.end());
  // Memory outside every surface is not drawn into.
  std::vector<uint16_t> elsewhere(64 * 64);
  set(c, cif::st_drawaddress, elsewhere.data());
  cif::RenderBegin(c);
  cif::RenderPrimStrip(r, 4);
  EXPECT_EQ(elsewhere[10 * 64 + 10], 0);
  // 4 from the strip and 3 from the list; neither the strip refused before RenderBegin nor the one
  // aimed outside every surface is counted.
  EXPECT_EQ(cif::drawnvertices(), 7u);
}

TEST_F(Cif, StatesKeepNumbersPointersAndRefuseWhatTheyMust) {
  uint16_t *pixels = nullptr;
  cif::handle c = context(&pixels);
  EXPECT_EQ(cif::state(c, cif::st_drawformat), 4u);
  EXPECT_EQ(cif::statepointer(c, cif::st_drawaddress), reinterpret_cast<uintptr_t>(pixels));
  // A null is refused for a number state, but the depth address takes it.
  EXPECT_NE(cif::ContextSetState(c, cif::st_shading, nullptr), 0);
  EXPECT_EQ(cif::ContextSetState(c, cif::st_depthaddress, nullptr), 0);
  uint32_t v = 1;
  EXPECT_NE(cif::ContextSetState(c, 38, &v), 0);
  EXPECT_NE(cif::ContextSetState(c + 99, 4, &v), 0);
  // The switch holds the number of the state to refuse.
  cif::faultswitches().statefails = 22;
  EXPECT_NE(cif::ContextSetState(c, 22, &v), 0);
  EXPECT_EQ(cif::ContextDestroy(c), 0);
  EXPECT_NE(cif::ContextDestroy(c), 0);
  cif::faultswitches().contextfails = true;
  EXPECT_EQ(cif::ContextCreate(), 0u);
}

TEST_F(Cif, TexturesAreDecodedFromTheirLevelsWithTheirPalettes) {
  uint16_t *pixels = nullptr;
  cif::handle c = context(&pixels);
  // An 8 x 8 index texture: the left half index 1, the right half index 2.
  int32_t pitch = 0;
  // One byte a pixel, so the pitch is used as it comes, without halving.
  auto *index = reinterpret_cast<uint8_t *>(surface(8, 8, &pitch, dd::format8()));
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 0; x < 8; x++) index[y * pitch + x] = x < 4 ? 1 : 2;
  // 256 entries of four bytes, red first and blue third: index 1 has its red at byte 4, index 2
  // its blue at 2 * 4 + 2 = 10.
  uint8_t entries[1024] = {};
  entries[4] = 0xFF;  // index 1 red
  entries[8 + 2] = 0xFF;  // index 2 blue
  cif::handle palette = 0;
  ASSERT_EQ(cif::TexturePaletteCreate(cif::palette256, entries, &palette), 0);
  cif::textureregistration reg{};
  reg.size = sizeof reg;
  reg.levels[0] = index;
  // Sizes are powers of two given by exponent: 1 << 3 = 8.
  reg.widthexponent = reg.heightexponent = 3;
  reg.format = 2;
  reg.palette = palette;
  cif::handle t = 0;
  ASSERT_EQ(cif::TextureReg(&reg, &t), 0);
  EXPECT_EQ(cif::livetextures(), 1);
  set(c, cif::st_texturing, 1u);
  set(c, cif::st_texture, reinterpret_cast<const void *>(t));
  set(c, cif::st_primitive, 1u);
  // The 8 texels stretch over 64 pixels, 8 pixels each: x = 10 falls in texel 1 (index 1, red), x
  // = 50 in texel 6 (index 2, blue). White vertices leave the palette's colours unchanged.
  record r[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0, {}},
                 {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0, {}},
                 {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1, {}},
                 {64, 64, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1, {}}};
  cif::RenderBegin(c);
  cif::RenderPrimStrip(r, 4);
  EXPECT_EQ(pixels[20 * 64 + 10], 0xF800);
  EXPECT_EQ(pixels[20 * 64 + 50], 0x001F);
  // Refused: memory outside a surface, a missing palette, an unknown format.
  std::vector<uint8_t> loose(64);
  // The 64 bytes would be enough for 8 x 8, so it is refused for where the memory lies. Each case
  // below first puts back the field the one before it changed, leaving one reason for each
  // refusal.
  reg.levels[0] = loose.data();
  EXPECT_NE(cif::TextureReg(&reg, &t), 0);
  reg.levels[0] = index;
  reg.palette = 0;
  EXPECT_NE(cif::TextureReg(&reg, &t), 0);
  reg.palette = palette;
  reg.format = 7;
  EXPECT_NE(cif::TextureReg(&reg, &t), 0);
  reg.format = 2;
  reg.widthexponent = 4;  // a 16-wide texture in an 8-wide surface
  EXPECT_NE(cif::TextureReg(&reg, &t), 0);
  cif::faultswitches().palettefails = true;
  EXPECT_NE(cif::TexturePaletteCreate(cif::palette16, entries, &palette), 0);
  EXPECT_NE(cif::TexturePaletteCreate(9, entries, &palette), 0);
}

TEST_F(Cif, TheLibraryExportsItsCallsAsVariables) {
  plat::module *m = plat::openmodule("ati3dcif");
  ASSERT_NE(m, nullptr);
  const char *names[] = {"ATI3DCIF_Init_lib", "ATI3DCIF_GetInfo_lib", "ATI3DCIF_TextureReg_lib",
                         "ATI3DCIF_RenderPrimList_lib", "ATI3DCIF_Term_lib"};
  for (const char *n : names) EXPECT_NE(plat::findentry(m, n), nullptr) << n;
  // The entry is the address of a variable that holds the function's address, hence the pointer to
  // a pointer and the extra dereference in the call.
  auto *init = static_cast<int32_t (**)()>(plat::findentry(m, "ATI3DCIF_Init_lib"));
  EXPECT_EQ((*init)(), 0);
  // The call made through the library starts the same state that the direct calls see.
  EXPECT_EQ(cif::started(), 1);
  plat::closemodule(m);
}

}  // namespace
