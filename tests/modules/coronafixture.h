// The Voodoo2 module as its tests drive it: loaded by name as the program
// loads it, put back as loaded around every test, over a board the test
// shapes, with a host that counts the display lock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lockhost.h"
#include "morvel.h"
#include "morveldll.h"
#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/glide.h"
#include "plat/glide3.h"

namespace coronatest {

namespace gl = plat::glide3;
namespace g2 = plat::glide;

using lockhost::hostlock;
using lockhost::lockdepth;
using lockhost::standalonehost;

inline screenvertex sv(float x, float y, uint32_t colour = 0xFFFFFFFF, float z = 0.5f, float u = 0.0f, float v = 0.0f,
                       float rhw = 1.0f) {
  return screenvertex{x, y, z, rhw, colour, 0, u, v};
}

// The words of a texture handle: the board's description, then the start
// address and the even/odd mask.
struct texturewords {
  gl::texinfo info;
  int32_t start;
  int32_t evenodd;
};
inline const texturewords &texture(intptr_t handle) { return *reinterpret_cast<const texturewords *>(handle); }

class Corona : public testing::Test {
 protected:
  void SetUp() override {
    gl::reset();
    plat::dd::reset();
    lockdepth() = 0;
    unsetenv("VOODOO2_IS");
    ASSERT_EQ(MORVEL_opendll("corona"), 1);
    reset = reinterpret_cast<void (*)()>(plat::findentry(static_cast<plat::module *>(driverentries.module), "coronareset"));
    ASSERT_NE(reset, nullptr);
    reset();
  }
  void TearDown() override {
    if (reset != nullptr) reset();
    resetdriverslots();
    plat::resetdlfaults();
    gl::reset();
    plat::dd::reset();
    unsetenv("VOODOO2_IS");
    lockdepth() = 0;
  }
  // The host's states, then init.
  static int32_t connect() {
    MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
    return MORVEL_init();
  }
  // Started in a mode, drawing into the back buffer, the log on and empty.
  static void started(int32_t mode = 1, int32_t buffers = 2, int32_t depth = 1) {
    ASSERT_GE(connect(), 1);
    ASSERT_EQ(MORVEL_setvideomode(mode, buffers, depth), 1);
    ASSERT_EQ(MORVEL_window(2), 1);
    g2::setcalllog(true);
    g2::clearcalllog();
  }
  static std::vector<std::string> logged() {
    std::vector<std::string> l = g2::calllog();
    g2::clearcalllog();
    return l;
  }
  // The log without the board's queries of texture memory.
  static std::vector<std::string> calls(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : logged())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  static uint16_t pixel(int32_t x, int32_t y, int32_t which = 1) {
    const uint16_t *p = g2::buffer(which);
    return p != nullptr ? p[static_cast<size_t>(y) * g2::screenwidth() + x] : 0xDEAD;
  }
  void (*reset)() = nullptr;
};

}  // namespace coronatest
