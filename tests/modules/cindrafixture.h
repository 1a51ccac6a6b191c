// The Rage module as its tests drive it: loaded by name as the program loads
// it, put back as loaded around every test, over a board and display the test
// shapes, a settings folder of its own, and a host that counts the display lock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "filefixture.h"
#include "lockhost.h"
#include "morvel.h"
#include "morveldll.h"
#include "plat/cif.h"
#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/ini.h"

namespace cindratest {

namespace cif = plat::cif;
namespace dd = plat::dd;

using lockhost::hostlock;
using lockhost::lockdepth;
using lockhost::standalonehost;

inline screenvertex sv(float x, float y, uint32_t colour = 0xFFFFFFFF, float z = 0.5f, float u = 0.0f, float v = 0.0f) {
  return screenvertex{x, y, z, 1.0f, colour, 0, u, v};
}

// The words of a texture handle the tests read.
struct texturewords {
  uint32_t magic;
  std::array<dd::surface *, 12> levels;
};
inline const texturewords &texture(intptr_t handle) { return *reinterpret_cast<const texturewords *>(handle); }

class Cindra : public testing::Test {
 public:
  // A settings folder of its own whose system.ini makes the 16-bit modes
  // 5:6:5, for tests outside this fixture.
  static void five6fivefolder() {
    static tempdrive folder{'Q'};
    std::ofstream(folder.host("system.ini"), std::ios::binary) << "[display]\nFive6Five=1\n";
    plat::setinifolder(folder.root.c_str());
  }

 protected:
  void SetUp() override {
    cif::reset();
    dd::reset();
    plat::setinifolder(settings.root.c_str());
    lockdepth() = 0;
    unsetenv("RAGE_IS");
    ASSERT_EQ(MORVEL_opendll("cindra"), 1);
    reset = reinterpret_cast<void (*)()>(plat::findentry(static_cast<plat::module *>(driverentries.module), "cindrareset"));
    ASSERT_NE(reset, nullptr);
    reset();
  }
  void TearDown() override {
    if (reset != nullptr) reset();
    resetdriverslots();
    plat::resetdlfaults();
    cif::reset();
    dd::reset();
    plat::setinifolder(nullptr);
    unsetenv("RAGE_IS");
    lockdepth() = 0;
  }
  void five6five(const char *value) {
    std::ofstream out(settings.host("system.ini"), std::ios::binary);
    out << "[display]\nFive6Five=" << value << "\n";
  }
  // The host's states, init and a mode; drawing into the back buffer.
  static void started(int32_t mode = 1, int32_t buffers = 2, int32_t depth = 1, int32_t windowed = 0) {
    MORVEL_setstate(state_windowed, windowed);
    MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
    ASSERT_EQ(MORVEL_init(), 1);
    ASSERT_EQ(MORVEL_setvideomode(mode, buffers, depth), 1);
    cif::setcalllog(true);
    cif::clearcalllog();
  }
  static std::vector<std::string> logged() {
    std::vector<std::string> l = cif::calllog();
    cif::clearcalllog();
    return l;
  }
  static std::vector<std::string> calls(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : logged())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  // The context the module drew with last.
  static cif::handle context() {
    for (cif::handle h = 0x1000; h < 0x1100; h++)
      if (cif::statepointer(h, cif::st_drawaddress) != 0) return h;
    return 0;
  }
  static uint16_t pixel(int32_t x, int32_t y) {
    uint16_t p = 0xDEAD;
    EXPECT_EQ(MORVEL_readrect(x, y, 1, 1, &p), 1);
    return p;
  }
  tempdrive settings{'R'};
  void (*reset)() = nullptr;
};

}  // namespace cindratest
