// The Direct3D module as its tests drive it: loaded by name as the program
// loads it, put back as loaded around every test, a host of its own that
// keeps what the module prints and counts the display lock, and helpers for
// vertices, pixels and starting a display mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvel.h"
#include "morveldll.h"
#include "plat/d3d.h"
#include "plat/dd.h"
#include "plat/dl.h"

namespace lumentest {

namespace dd = plat::dd;
namespace d3d = plat::d3d;

// What the host saw.
struct hostlog {
  std::vector<std::string> prints;  // the texts of print type 0
  int32_t lockdepth = 0;
  int32_t mostlocks = 0;
  void (*duringprint)() = nullptr;  // run inside a fatal report
};
inline hostlog &host() {
  static hostlog h;
  return h;
}
inline const char *hostprint(int32_t kind, const char *text) {
  if (kind == 0) {
    host().prints.emplace_back(text != nullptr ? text : "");
    if (host().duringprint != nullptr) host().duringprint();
  }
  return nullptr;
}
inline int32_t hostlock(int32_t flag) {
  host().lockdepth += flag != 0 ? 1 : -1;
  if (host().lockdepth > host().mostlocks) host().mostlocks = host().lockdepth;
  return flag;
}
// A host without the main-window service: the module works on the caller's
// thread (the stand-alone path).
inline const hostservices standalonehost = {nullptr, nullptr, nullptr, nullptr, nullptr, hostlock, hostprint, nullptr};
inline void *const fakewindow = reinterpret_cast<void *>(uintptr_t{0x5A5A0});

// A card with 3D acceleration and video memory.
inline dd::hardware card3d() {
  dd::hardware h = dd::defaulthardware();
  h.hal.flags |= dd::cap_3d;
  return h;
}

inline screenvertex sv(float x, float y, uint32_t colour = 0xFFFFFFFF, float z = 0.5f, float u = 0.0f, float v = 0.0f,
                       float rhw = 1.0f) {
  return screenvertex{x, y, z, rhw, colour, 0, u, v};
}

class Lumen : public testing::Test {
 protected:
  void SetUp() override {
    d3d::reset();
    dd::reset();
    dd::sethardware(card3d());
    host() = hostlog{};
    ASSERT_EQ(MORVEL_opendll("lumen"), 1);
    reset = reinterpret_cast<void (*)()>(plat::findentry(static_cast<plat::module *>(driverentries.module), "lumenreset"));
    ASSERT_NE(reset, nullptr);
    reset();
  }
  void TearDown() override {
    if (reset != nullptr) reset();
    resetdriverslots();
    d3d::reset();
    dd::reset();
    unsetenv("MORVEL_DISPLAY");
    unsetenv("MORVEL_D3DDEVICETYPE");
    host() = hostlog{};
  }
  // The host's states as the program gives them, then the capability record
  // (which selects the card and makes DirectDraw).
  static const driverabout *connect(int32_t windowed = 0) {
    MORVEL_setstate(state_windowed, windowed);
    MORVEL_setstate(state_mainwindow, reinterpret_cast<intptr_t>(fakewindow));
    MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
    return MORVEL_about();
  }
  // Connected and in mode 1 (640 x 480 x 16), drawing into the back buffer.
  static void started(int32_t windowed = 0, int32_t mode = 1, int32_t buffers = 2) {
    connect(windowed);
    ASSERT_EQ(MORVEL_setvideomode(mode, buffers, 1), 1);
    ASSERT_EQ(MORVEL_window(2), 1);
  }
  // One 16-bit pixel of the current buffer.
  static uint16_t pixel(int32_t x, int32_t y) {
    uint16_t p = 0xDEAD;
    EXPECT_EQ(MORVEL_readrect(x, y, 1, 1, &p), 1);
    return p;
  }
  static void clearto(uint32_t colour) {
    MORVEL_setstate(state_clearcolour, colour);
    ASSERT_EQ(MORVEL_clearwindow(), 1);
  }
  static std::vector<std::string> logged() {
    std::vector<std::string> l = d3d::calllog();
    d3d::clearcalllog();
    return l;
  }
  void (*reset)() = nullptr;
};

}  // namespace lumentest

// ---- the program's window thread as the host ----------------------------------------
#include "graphics.h"
#include "inithal.h"
#include "mem.h"
#include "startup.h"

namespace lumentest {

// The program's own services with this test's print and lock.
inline const hostservices threadhost = {hosttasks,      hostgetmainhwnd, hostsetwinmessagehandler, hostgetwinmessagehandler,
                                        hostddrawshare, lumentest::hostlock, lumentest::hostprint, hostquery};

// The main window open on its thread, the host connected, the record read.
inline const driverabout *connectthread(const hostservices *services = &threadhost, int32_t windowed = 0) {
  initmem(1 << 22);
  if (openmainwindow(320, 200, 0) == 0) return nullptr;
  MORVEL_setstate(state_windowed, windowed);
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(services));
  return MORVEL_about();
}

// A test whose host is the program's window thread.
using LumenModesFixture = Lumen;

}  // namespace lumentest
