// The Voodoo2 and Rage modules as the program runs them: the mode switch on
// the main window thread through the program's own services, and the
// Voodoo2 module's import of the board library, found beside the module or
// not at all, and the same picture from both.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cindrafixture.h"
#include "coronafixture.h"
#include "graphics.h"
#include "inithal.h"
#include "mem.h"
#include "plat/dl.h"
#include "plat/glide3.h"
#include "startup.h"

extern char **environ;

namespace {

// The program's own services with a display lock that counts.
int32_t countinglock(int32_t flag) { return coronatest::hostlock(flag); }
const hostservices threadhost = {hosttasks,      hostgetmainhwnd, hostsetwinmessagehandler, hostgetwinmessagehandler,
                                 hostddrawshare, countinglock,    nullptr,                  hostquery};

bool openwindow() {
  initmem(1 << 22);
  return openmainwindow(320, 200, 0) != 0;
}

using CoronaThread = coronatest::Corona;
using CindraThread = cindratest::Cindra;

TEST_F(CoronaThread, TheWindowOpensOnTheWindowThread) {
  ASSERT_TRUE(openwindow());
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&threadhost));
  ASSERT_EQ(MORVEL_init(), 1);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  EXPECT_TRUE(plat::glide::windowopen());
  EXPECT_NE(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
  // A window that cannot open is reported through the same path.
  plat::glide::faultswitches().winopenfails = 2;
  EXPECT_EQ(MORVEL_setvideomode(2, 2, 1), 0);
  EXPECT_FALSE(plat::glide::windowopen());
  EXPECT_EQ(MORVEL_restore(), 1);
  // The handler goes with the module's services.
  EXPECT_EQ(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
}

TEST_F(CindraThread, TheModeSwitchRunsOnTheWindowThread) {
  ASSERT_TRUE(openwindow());
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&threadhost));
  ASSERT_EQ(MORVEL_init(), 1);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  EXPECT_EQ(plat::cif::livecontexts(), 1);
  EXPECT_TRUE(plat::cif::rendering());
  // A switch that fails on the window thread answers 0.
  plat::cif::faultswitches().contextfails = true;
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  EXPECT_EQ(MORVEL_restore(), 1);
  EXPECT_EQ(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
  EXPECT_EQ(plat::dd::liveobjects(), 0);
}

// ---- the import of the board library ----------------------------------------------------

namespace fs = std::filesystem;

// Run in a process of its own by the test below: loads the module the
// variable names and exits 0 when it loaded, 3 when it did not.
TEST(CoronaImport, LoadInThisProcess) {
  const char *path = std::getenv("RINK_CORONA_LOAD");
  if (path == nullptr) GTEST_SKIP() << "only run by CoronaImport.FoundBesideTheModuleOrNotAtAll";
  std::exit(dlopen(path, RTLD_NOW | RTLD_LOCAL) != nullptr ? 0 : 3);
}

int32_t loadinchild(const std::string &module, const std::string &librarypath) {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string load = "RINK_CORONA_LOAD=" + module;
  std::string search = "LD_LIBRARY_PATH=" + librarypath;
  std::string filter = "--gtest_filter=CoronaImport.LoadInThisProcess";
  char *argv[] = {self.data(), filter.data(), nullptr};
  char *envp[] = {load.data(), search.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CoronaImport, FoundBesideTheModuleOrNotAtAll) {
  fs::path bin = plat::programfolder();
  fs::path folder = fs::temp_directory_path() / ("rinkcorona" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(bin / "corona.so", folder / "corona.so", fs::copy_options::overwrite_existing);
  fs::copy_file(bin / "librinkplat.so", folder / "librinkplat.so", fs::copy_options::overwrite_existing);
  // The system's search naming the build's folder does not stand in for the
  // library beside the module.
  EXPECT_EQ(loadinchild((folder / "corona.so").string(), bin.string()), 3);
  fs::copy_file(bin / "glide3x.so", folder / "glide3x.so", fs::copy_options::overwrite_existing);
  EXPECT_EQ(loadinchild((folder / "corona.so").string(), bin.string()), 0);
  fs::remove_all(folder);
}

}  // namespace

// ---- the same picture from both modules -------------------------------------------------

namespace {

const char *silentprint(int32_t, const char *) { return nullptr; }
const hostservices soupfhost = {nullptr, nullptr, nullptr, nullptr, nullptr, countinglock, silentprint, nullptr};

// Untextured triangles of one colour each, of both windings, some crossing
// the screen's edges, drawn in 640 x 480 5:6:5 with culling 1 and no
// dithering; the back buffer read back.
std::vector<uint16_t> soup() {
  MORVEL_setstate(state_culling, 1);
  MORVEL_setstate(state_dither, 0);
  MORVEL_setstate(state_depthbuffer, 0);
  MORVEL_setstate(state_clearcolour, 0xFF000000);
  MORVEL_window(2);
  MORVEL_clearwindow();
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int32_t i = 0; i < 200; i++) {
    uint32_t colour = 0xFF000000u | (next() << 8) | (next() & 0xFF);
    screenvertex v[3];
    for (screenvertex &p : v)
      p = screenvertex{float(next() % 760) - 60.0f, float(next() % 600) - 60.0f, 0.5f, 1.0f, colour, 0, 0, 0};
    MORVEL_drawtri(&v[0], &v[1], &v[2]);
  }
  MORVEL_flushwindow();
  std::vector<uint16_t> pixels(640 * 480);
  for (int32_t y = 0; y < 480; y++) EXPECT_EQ(MORVEL_readrect(0, y, 640, 1, pixels.data() + y * 640), 1);
  return pixels;
}

TEST(RenderModules, AFlatTriangleSoupIsTheSamePictureInBothModules) {
  plat::glide3::reset();
  ASSERT_EQ(MORVEL_opendll("corona"), 1);
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&soupfhost));
  ASSERT_EQ(MORVEL_init(), 1);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  std::vector<uint16_t> corona = soup();
  MORVEL_restore();
  resetdriverslots();
  plat::glide3::reset();

  cindratest::Cindra::five6fivefolder();
  plat::cif::reset();
  plat::dd::reset();
  ASSERT_EQ(MORVEL_opendll("cindra"), 1);
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&soupfhost));
  ASSERT_EQ(MORVEL_init(), 1);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  std::vector<uint16_t> cindra = soup();
  MORVEL_restore();
  resetdriverslots();
  plat::cif::reset();
  plat::dd::reset();
  plat::setinifolder(nullptr);

  size_t lit = 0, differ = 0;
  for (size_t i = 0; i < corona.size(); i++) {
    lit += corona[i] != 0 ? 1 : 0;
    differ += corona[i] != cindra[i] ? 1 : 0;
  }
  EXPECT_GT(lit, 100000u);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
