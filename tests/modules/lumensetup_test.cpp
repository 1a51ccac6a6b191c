// The Direct3D module's detection and set-up: the capability record, the
// card chosen, the display-mode table from the video memory, the surfaces
// and device of a mode, and the fatal error's path.
#include <gtest/gtest.h>

#include <cstring>

#include "plat/kernel.h"

#include "lumenfixture.h"

namespace lumentest {
namespace {

const int32_t *words(const void *p) { return static_cast<const int32_t *>(p); }

TEST_F(Lumen, TheRecordsFixedFields) {
  const driverabout *a = MORVEL_about();
  ASSERT_NE(a, nullptr);
  uint8_t id[4];
  std::memcpy(id, &a->cardid, 4);
  EXPECT_EQ(id[0], 0x35);
  EXPECT_EQ(id[1], 0x44);
  EXPECT_EQ(id[2], 0x33);
  EXPECT_EQ(id[3], 0x44);
  EXPECT_EQ(a->size, 128u);
  EXPECT_EQ(a->version, 104u);
  EXPECT_EQ(a->flags, 0x0Fu);
  EXPECT_EQ(a->texminwidth, 8);
  EXPECT_EQ(a->texmaxwidth, 256);
  EXPECT_EQ(a->texwidthstep, 1);
  EXPECT_EQ(a->texminheight, 8);
  EXPECT_EQ(a->texmaxheight, 256);
  EXPECT_EQ(a->texheightstep, 1);
  EXPECT_EQ(a->driverflag, 0);
  EXPECT_EQ(a->texturemaxformat, 9);
  EXPECT_EQ(a->palettemaxformat, 4);
  const int32_t palettes[] = {0, 0, 0, 0, 5, -1};
  for (int32_t i = 0; i < 6; i++) EXPECT_EQ(a->paletteformats[i], palettes[i]) << i;
  // The low byte gets its four bits on every call; the bits above stay.
  const_cast<driverabout *>(a)->flags = 0x1230;
  EXPECT_EQ(MORVEL_about()->flags, 0x123Fu);
  // Without a host nothing is selected or made.
  EXPECT_EQ(dd::liveobjects(), 0);
}

TEST_F(Lumen, TheTextureFormatTableOfTheDevice) {
  struct row {
    const char *name;
    d3d::hardware hardware;
    std::vector<int32_t> table;
  } rows[] = {
      {"default", d3d::defaulthardware(), {0, 1, 1, 1, 1, 0, 1, 1, 0, 0, -1}},
      {"555 only", d3d::only555hardware(), {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, -1}},
  };
  for (const row &r : rows) {
    d3d::sethardware(r.hardware);
    started();
    const driverabout *a = MORVEL_about();
    for (int32_t i = 0; i < 11; i++) EXPECT_EQ(a->textureformats[i], r.table[static_cast<size_t>(i)]) << r.name << " " << i;
    reset();
  }
  // Id 3 on the 555-only card makes 555 surfaces.
  d3d::sethardware(d3d::only555hardware());
  started();
  EXPECT_NE(MORVEL_talloc(64, 64, TEXTURE_ARGB_1555, 0, 0), 0);
}

TEST_F(Lumen, TheFirstRecordAfterTheHostSelectsTheCardTheVariableNames) {
  dd::hardware h = card3d();
  h.cards.push_back({0x200, "Second Card Of Many Characters In Its Name", "card2"});
  dd::sethardware(h);
  struct row {
    const char *value;  // null: unset
    const char *card;
  } rows[] = {{"1", "Second Card Of Many Characters "}, {nullptr, "Primary Display Driver"},
              {"x", "Primary Display Driver"}, {"-1", "Primary Display Driver"}, {"10", "Primary Display Driver"}};
  for (const row &r : rows) {
    if (r.value != nullptr)
      setenv("MORVEL_DISPLAY", r.value, 1);
    else
      unsetenv("MORVEL_DISPLAY");
    const driverabout *a = connect();
    EXPECT_STREQ(a->cardname, r.card) << (r.value != nullptr ? r.value : "unset");
    EXPECT_EQ(dd::liveobjects(), 1);
    // Later records leave the choice alone.
    MORVEL_about();
    EXPECT_EQ(dd::liveobjects(), 1);
    reset();
  }
}

TEST_F(Lumen, TheRatingAndTheCards) {
  EXPECT_EQ(MORVEL_is(), 80);
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(d3d::liveobjects(), 0);
  d3d::faultswitches().create = true;
  EXPECT_EQ(MORVEL_is(), 0);
  d3d::faultswitches().create = false;
  dd::faultswitches().query = true;
  EXPECT_EQ(MORVEL_is(), 0);
  dd::faultswitches().query = false;
  dd::hardware h = card3d();
  for (uintptr_t i = 0; i < 12; i++) h.cards.push_back({0x300 + i, "card", "card"});
  dd::sethardware(h);
  EXPECT_EQ(MORVEL_init(), 10);  // at most ten
}

TEST_F(Lumen, TheStandAloneTableCountsNoVideoMemory) {
  // The enumerated 16-bit modes replace the presets; no memory figure is
  // read, so nothing fits, beside a depth buffer neither (not -1).
  const driverabout *a = connect();
  EXPECT_EQ(a->modes[1].width, 640);
  EXPECT_EQ(a->modes[1].buffers, 0);
  EXPECT_EQ(a->modes[1].depthbuffers, 0);
  EXPECT_EQ(a->modes[3].width, 1024);
  EXPECT_EQ(a->modes[3].depthbuffers, 0);
  // Texture memory and caps are the free figures.
  EXPECT_EQ(a->texturememory, static_cast<int32_t>(dd::defaulthardware().hal.videototal));
  EXPECT_EQ(a->capabilities, 0);
  reset();
  // Without 16-bit modes the presets stay, one buffer each.
  dd::hardware h = card3d();
  h.modes.clear();
  dd::sethardware(h);
  a = connect();
  EXPECT_EQ(a->modecount, 3);
  EXPECT_EQ(a->modes[1].buffers, 1);
  EXPECT_EQ(a->modes[1].depthbuffers, 1);
  EXPECT_EQ(a->modes[2].buffers, 1);
  EXPECT_EQ(a->modes[2].depthbuffers, 1);
}

// The mode table as the window thread fills it.
class LumenModes : public LumenModesFixture {
 protected:
  // The bytes of the primary surface the video memory figure adds.
  static uint32_t primarybytes() {
    dd::hardware h = card3d();
    h.memory.local = 0;
    dd::sethardware(h);
    const driverabout *a = connectthread();
    return a != nullptr ? static_cast<uint32_t>(a->texturememory) : 0;
  }
};

TEST_F(LumenModes, TheTableFromTheVideoMemory) {
  uint32_t primary = primarybytes();
  reset();
  struct row {
    const char *name;
    uint32_t local;  // 0: the query fails
    int32_t buffers, depthbuffers;
  } rows[] = {{"4 MB", 4194304, 3, 3}, {"1.5 MB", 1500000, 2, 1}, {"no answer", 0, 3, 2}};
  for (const row &r : rows) {
    dd::hardware h = card3d();
    h.memory.local = r.local - primary;
    dd::sethardware(h);
    dd::faultswitches().videomemory = r.local == 0 ? 1u : 0u;
    const driverabout *a = connectthread();
    ASSERT_NE(a, nullptr);
    // 640 x 480 x 16 from the enumeration replaces its preset.
    EXPECT_EQ(a->modes[1].width, 640) << r.name;
    EXPECT_EQ(a->modes[1].buffers, r.buffers) << r.name;
    EXPECT_EQ(a->modes[1].depthbuffers, r.depthbuffers) << r.name;
    if (r.local == 0) {
      EXPECT_EQ(a->texturememory, 2097152) << r.name;
    }
    reset();
    dd::faultswitches() = dd::faults{};
  }
}

TEST_F(LumenModes, WhichModesAreListed) {
  dd::hardware h = card3d();
  auto mode = [](int32_t w, int32_t hh, dd::pixelformat f) {
    dd::modedesc m{};
    m.width = w, m.height = hh, m.format = f;
    return m;
  };
  // No 16-bit mode of the presets' sizes, an 8-bit and a 555 mode, and more
  // 32-bit modes than the table holds.
  h.modes = {mode(640, 480, dd::format8()), mode(640, 480, dd::format32()), mode(800, 600, dd::format24()),
             mode(1024, 768, dd::format555())};
  for (int32_t i = 0; i < 40; i++) h.modes.push_back(mode(320 + 8 * i, 240, dd::format32()));
  dd::sethardware(h);
  const driverabout *a = connectthread();
  ASSERT_NE(a, nullptr);
  const int32_t *zero = words(&a->modes[0]);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(zero[i], 0) << i;
  // The presets stay as they are.
  EXPECT_EQ(a->modes[1].width, 640);
  EXPECT_EQ(a->modes[1].bitsperpixel, 16);
  EXPECT_EQ(a->modes[1].buffers, 3);
  EXPECT_EQ(a->modes[1].depthbuffers, 2);
  EXPECT_EQ(a->modes[2].width, 800);
  EXPECT_EQ(a->modes[2].buffers, 2);
  EXPECT_EQ(a->modes[2].depthbuffers, 1);
  // 640 x 480 x 32 comes first after them, the 8-bit mode is not there.
  EXPECT_EQ(a->modes[3].width, 640);
  EXPECT_EQ(a->modes[3].bitsperpixel, 32);
  EXPECT_EQ(a->modes[3].format, TEXTURE_ARGB_8888);
  EXPECT_EQ(a->modes[4].bitsperpixel, 24);
  EXPECT_EQ(a->modes[4].format, TEXTURE_RGB_888);
  EXPECT_EQ(a->modes[5].bitsperpixel, 15);
  EXPECT_EQ(a->modes[5].format, TEXTURE_ARGB_1555);
  EXPECT_EQ(a->modecount, 30);
  // The 1555 mode is set at 16 bits.
  EXPECT_EQ(MORVEL_setvideomode(5, 2, 1), 1);
  EXPECT_EQ(MORVEL_window(2), 1);
  lockrecord *l = MORVEL_lockwindow();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->format, 11);
  EXPECT_EQ(l->width, 1024);
  MORVEL_unlockwindow(l);
  // Outside the table: 0, nothing changes.
  EXPECT_EQ(MORVEL_setvideomode(-1, 2, 1), 0);
  EXPECT_EQ(MORVEL_setvideomode(30, 2, 1), 0);
  EXPECT_TRUE(host().prints.empty());
}

TEST_F(LumenModes, TheCapsWord) {
  struct row {
    const char *name;
    uint32_t fails;
    uint32_t bus;
    int32_t caps;
  } rows[] = {{"local", 0, 0, 3}, {"and bus memory", 0, 1 << 20, 0x8003}, {"bus memory only", 2, 1 << 20, 0x8000},
              {"no local texture memory", 2, 0, 0}};
  for (const row &r : rows) {
    dd::hardware h = card3d();
    h.memory.nonlocaltexture = r.bus;
    dd::sethardware(h);
    dd::faultswitches().videomemory = r.fails;
    const driverabout *a = connectthread();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->capabilities, r.caps) << r.name;
    if (r.fails == 2) {
      EXPECT_EQ(a->texturememory, 0) << r.name;
    }
    reset();
    dd::faultswitches() = dd::faults{};
  }
}

TEST_F(LumenModes, ReleaseGoesThroughTheWindowThreadAndGivesTheDisplayBack) {
  ASSERT_NE(connectthread(), nullptr);
  EXPECT_NE(displayrecord.ddobject.load(), nullptr);  // shared with the program's 2D layer
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  EXPECT_NE(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
  EXPECT_EQ(MORVEL_restore(), 1);
  EXPECT_EQ(displayrecord.ddobject.load(), nullptr);
  // The handlers were taken away with the display.
  for (uint32_t m : {MORVEL_MSG_CREATEDDRAW, MORVEL_MSG_SETMODE, MORVEL_MSG_RELEASEDDRAW})
    EXPECT_EQ(hostgetwinmessagehandler(m), nullptr) << m;
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(d3d::liveobjects(), 0);
  // The next record selects again.
  ASSERT_NE(MORVEL_about(), nullptr);
  EXPECT_EQ(dd::liveobjects(), 1);
}

TEST_F(LumenModes, TheCardIsChosenOnTheWindowThreadToo) {
  dd::hardware h = card3d();
  h.cards.push_back({0x200, "Second Card", "card2"});
  dd::sethardware(h);
  setenv("MORVEL_DISPLAY", "1", 1);
  const driverabout *a = connectthread();
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->cardname, "Second Card");
  EXPECT_NE(displayrecord.ddobject.load(), nullptr);
  EXPECT_EQ(a->modecount > 3, true);
}

TEST_F(LumenModes, AFatalErrorInAHandlerReleasesTheDisplayThere) {
  ASSERT_NE(connectthread(), nullptr);
  d3d::faultswitches().createdevice = true;
  testing::internal::CaptureStdout();
  uint32_t before = plat::currentthreadid();
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(plat::currentthreadid(), before);
  ASSERT_FALSE(host().prints.empty());
  EXPECT_EQ(host().prints[0], "D3DINIT D3D_createD3D() IDirect3D2_CreateDevice failed .\n");
  // Released on the window thread inside the handler, without a message to itself.
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(displayrecord.ddobject.load(), nullptr);
}

TEST_F(LumenModes, WithoutAMainWindowNothingIsMade) {
  static hostservices nowindow = threadhost;
  nowindow.getmainhwnd = [] { return static_cast<void *>(nullptr); };
  ASSERT_NE(connectthread(&nowindow), nullptr);
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
}

TEST_F(Lumen, TheDeviceDescriptionOfTheHardwareOrTheEmulation) {
  struct row {
    const char *name;
    d3d::hardware hardware;
    int32_t devicetype;
    std::vector<int32_t> words;  // 0, 1, 2, 6..11, 13, 14 as setstate 403 copies them
  } rows[3];
  rows[0] = {"hardware", d3d::defaulthardware(), 3, {16, 10, 1, 1, 1, 1, 1, 1, 1, 1}};
  d3d::hardware emulation = d3d::defaulthardware();
  emulation.hal.colourmodel = 0;
  rows[1] = {"emulation", emulation, 1, {16, 10, 1, 0, 0, 0, 0, 0, 0, 0}};
  d3d::hardware flat = d3d::defaulthardware();
  flat.hal.triangles.shade &= ~(d3d::shade_colourgouraudrgb | d3d::shade_colourphongrgb);
  rows[2] = {"no RGB Gouraud", flat, 3, {16, 10, 1, 1, 1, 1, 1, 0, 0, 1}};  // no additive blending either
  for (const row &r : rows) {
    d3d::sethardware(r.hardware);
    connect();
    MORVEL_setstate(state_devicetype, r.devicetype);
    ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1) << r.name;
    std::array<int32_t, 15> info;
    info.fill(-7);
    EXPECT_EQ(MORVEL_setstate(state_statistics, reinterpret_cast<intptr_t>(info.data())),
              static_cast<int32_t>(reinterpret_cast<intptr_t>(info.data())));
    std::vector<int32_t> got;
    for (int32_t w : {1, 2, 6, 7, 8, 9, 10, 11, 13, 14}) got.push_back(info[static_cast<size_t>(w)]);
    std::vector<int32_t> want = r.words;
    EXPECT_EQ(got, want) << r.name;
    EXPECT_EQ(info[0], 1) << r.name;  // hardware 3D from the display's caps
    // The words of the depth and back buffers and anti-aliasing are left alone.
    for (int32_t w : {3, 4, 5, 12}) EXPECT_EQ(info[static_cast<size_t>(w)], -7) << r.name << " " << w;
    reset();
  }
}

TEST_F(Lumen, ModeSwitches) {
  // The device is made twice (the second time with the depth buffer attached).
  d3d::setcalllog(true);
  started();
  int32_t devices = 0;
  for (const std::string &c : logged()) devices += c == "createdevice 0" ? 1 : 0;
  EXPECT_EQ(devices, 2);
  // Another mode: the textures go.
  intptr_t t = MORVEL_talloc(64, 64, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(t, 0);
  ASSERT_EQ(MORVEL_setvideomode(2, 2, 1), 1);
  EXPECT_EQ(MORVEL_settexture(t), 0);
  EXPECT_TRUE(host().prints.empty());
}

TEST_F(Lumen, WithoutDepthSupportTheModeStillWorks) {
  d3d::hardware h = d3d::defaulthardware();
  h.hal.depthdepths = 0;
  d3d::sethardware(h);
  testing::internal::CaptureStdout();
  started();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "zbuffer depth = 0\n");
  EXPECT_EQ(MORVEL_window(3), 0);
  clearto(0x00102030);
  EXPECT_EQ(MORVEL_pageflip(), 1);
}

TEST_F(Lumen, AChainThatDoesNotFitWithTwoBackBuffersTakesOne) {
  dd::hardware h = card3d();
  h.hal.videototal = 1500000;  // two pages of 640 x 480 x 16, not three
  dd::sethardware(h);
  connect();
  testing::internal::CaptureStdout();
  EXPECT_EQ(MORVEL_setvideomode(1, 3, 1), 1);
  // Nor is there room for the depth buffer then.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "There was not enough video memory to create the Z-buffer surface.\nPlease restart the program and try "
            "another fullscreen mode with less resolution or lower bit depth.\n");
  EXPECT_EQ(MORVEL_pageflip(), 1);
}

TEST_F(Lumen, AFatalErrorRestoresTheDisplayAndReportsOnce) {
  started();
  static bool second = false;
  second = false;
  host().duringprint = [] {
    // A fatal error while the first is reported is not reported again.
    MORVEL_talloc(8, 8, 9, 0, 0);
    second = true;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(MORVEL_talloc(64, 64, TEXTURE_ALPHAINTENSITY_44, 0, 0), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "D3D_talloc Tried to allocate an unsupported texture format\n\n");
  ASSERT_EQ(host().prints.size(), 1u);
  EXPECT_TRUE(second);
  EXPECT_EQ(host().prints[0], "D3D_talloc Tried to allocate an unsupported texture format\n");
  // The display was given back before the report.
  EXPECT_EQ(dd::liveobjects(), 0);
  EXPECT_EQ(d3d::liveobjects(), 0);
  // A later fatal error is reported again.
  host().duringprint = nullptr;
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
  testing::internal::CaptureStdout();
  MORVEL_talloc(8, 8, 10, 0, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(host().prints.size(), 2u);
}

TEST_F(Lumen, DeviceFailuresAreFatal) {
  struct row {
    const char *name;
    void (*arrange)();
    const char *text;
  } rows[] = {
      {"no Direct3D", [] { d3d::faultswitches().create = true; },
       "D3DINIT D3D_createD3D() Creation of IDirect3D2 failed.\nCheck DX5 installed.\n"},
      {"no device", [] { d3d::faultswitches().createdevice = true; },
       "D3DINIT D3D_createD3D() IDirect3D2_CreateDevice failed .\n"},
      {"unknown device type", [] { MORVEL_setstate(state_devicetype, 7); }, "D3D device type not recognised\n"},
  };
  for (const row &r : rows) {
    connect();
    r.arrange();
    testing::internal::CaptureStdout();
    EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0) << r.name;
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(host().prints.empty()) << r.name;
    EXPECT_EQ(host().prints[0], r.text) << r.name;
    EXPECT_EQ(dd::liveobjects(), 0) << r.name;
    host().prints.clear();
    reset();
    d3d::faultswitches() = d3d::faults{};
  }
}

}  // namespace
}  // namespace lumentest
