// The game's main: the start-up checks and their messages, the order of the
// start-up, and the settings written at quit.  Every run of gamemain ends the
// process, so each runs as a death test; what is checked inside the ending
// process is printed to stderr and matched there.
#include "engine/gamemain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "dbwriter.h"
#include "graphics.h"
#include "installtree.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

namespace fs = std::filesystem;

namespace {

// Folders of the ending process, removed by its exit.
std::vector<std::string> &leftovers() {
  static std::vector<std::string> paths;
  return paths;
}
void removeleftovers() {
  std::error_code ignored;
  for (const std::string &p : leftovers()) fs::remove_all(p, ignored);
}

// One start of the program: an installation on C: with database file 1, a
// settings file of its own, its own single-instance folder (tests run side by
// side) and the hand-driven clock.
struct startfixture {
  installtree tree;
  registryfile reg{""};
  std::string runtime;

  explicit startfixture(bool database = true) {
    std::random_device random;
    runtime = (fs::path(testtempfolder()) / ("runtime-" + std::to_string(random()) + std::to_string(random()))).string();
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    plat::setenvironment("XDG_RUNTIME_DIR", runtime.c_str());
    if (database) tree.database(1, dbfileplan{1, "", {}});
    plat::setmanualclock(true);
  }

  // Called in the ending process: its folders go at exit.
  void cleanupatexit() {
    leftovers() = {runtime, tree.game.root, tree.cd.root, reg.path};
    atexit(removeleftovers);
  }
};

// The trace of the start-up steps, printed when the settings have been written.
std::string steps;
void recordstep(const char *step, int64_t value) {
  std::string name = step;
  char extra[128] = {};
  if (name == "singleinstance") snprintf(extra, sizeof extra, "=%s", getappname());
  if (name == "initmem") snprintf(extra, sizeof extra, "=%d", static_cast<int>(getmaxfreemem() + 176));
  if (name == "initlib") snprintf(extra, sizeof extra, "@%d", static_cast<int>(timerfrequency.load()));
  steps.append(name).append(extra);
  if (value != 0 || name == "hardwareacceleration" || name == "writeconfig") {
    snprintf(extra, sizeof extra, ":%lld", static_cast<long long>(value));
    steps.append(extra);
  }
  steps.append(" ");
  if (name == "writeconfig") {
    int32_t stored = -1;
    regreaddword(&stored, "Hardware Acceleration");
    fprintf(stderr, "TRACE %s\nSTORED HWA %d\n", steps.c_str(), static_cast<int>(stored));
  }
}

// Ends the process at the step named, with code 7: the checks before it passed.
const char *stopstep = nullptr;
void stopat(const char *step, int64_t) {
  if (stopstep != nullptr && std::string(step) == stopstep) _Exit(7);
}

int rungame() {
  char name[] = "rinkgame";
  char *argv[] = {name, nullptr};
  return gamemain(1, argv);
}

// The first box's text, printed by the ending process.
void printbox() {
  if (plat::boxcount() > 0) {
    plat::boxrecord b = plat::getbox(0);
    fprintf(stderr, "BOX[%s|%u]\n", b.caption, static_cast<unsigned>(b.style));
  }
}

}  // namespace

// The fixture's installation holds database file 1 alone, so the front end
// cannot open the database and the program ends after its start-up.
TEST(GameMainDeathTest, StartsUpInOrderAndEndsWhenTheFrontEndCannotOpenTheDatabase) {
  startfixture f;
  EXPECT_EXIT(
      {
        f.cleanupatexit();
        gamemaintrace = recordstep;
        exit(rungame());
      },
      testing::ExitedWithCode(1),
      "TRACE srand singleinstance=ZEP 99 cpuidentify defaultmemtype:1 displayflags:69 diskfreekb:[0-9]+ "
      "initmem=17825792:17825792 detectdirectx readconfig installation hardwareacceleration:0 inittimer:120 "
      "initlib@120:1 sndcaps loadtableinit titlesequence writeconfig:0 \nSTORED HWA 0\n"
      "ZEP 99: the database file C:\\\\DB\\\\ZEP99000\\.DBF \\(/[^ ]*/DB/ZEP99000\\.DBF\\) is not there\\.");
}

// A damaged database: the installation's box, then stderr names the file and
// what is wrong with it, and the program ends with code 1.
TEST(GameMainDeathTest, ADamagedDatabaseFileIsNamedWithItsFaultAndEndsWithCode1) {
  struct row {
    const char *name;
    int64_t keep;  // bytes of file 1 kept (-1: all)
    int64_t chunkcount;
    const char *why;
  };
  const row rows[] = {
      {"cut in half", -2, -1, "holds [0-9]+ bytes, but its chunk [0-9]+ runs to byte [0-9]+: it is cut short or damaged"},
      {"cut inside its chunk table", 300, -1, "holds 300 bytes, fewer than its header and chunk table \\(560 bytes\\)"},
      {"too many chunks named", -1, 40, "names 40 chunks in its header, more than 16: it is damaged"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    startfixture f(false);
    f.tree.database(0, dbfileplan{0, "", {dbchunk(0, 4)}});
    dbfileplan one{1, "", {dbchunk(1, 60), dbchunk(2, 60), dbchunk(11, 1)}};
    one.chunkcountfield = r.chunkcount;
    f.tree.database(1, one);
    const std::string file = f.tree.host("DB", dbfilename(1));
    const auto size = static_cast<int64_t>(fs::file_size(file));
    if (r.keep != -1) fs::resize_file(file, static_cast<uintmax_t>(r.keep == -2 ? size / 2 : r.keep));
    EXPECT_EXIT(
        {
          f.cleanupatexit();
          rungame();
        },
        testing::ExitedWithCode(1),
        std::string("The game is not properly installed(.|\n)*ZEP 99: the database file C:\\\\DB\\\\ZEP99001\\.DBF "
                    "\\(/[^ ]*/DB/ZEP99001\\.DBF\\) ") +
            r.why);
  }
}

TEST(GameMainDeathTest, HardwareAccelerationWithoutALoadableModuleIsWrittenBackOff) {
  startfixture f;
  int32_t on = 1;
  ASSERT_EQ(regwritedword(&on, "Hardware Acceleration"), 1);
  ASSERT_EQ(regwritestring("nomodule", "Morvel Driver"), 1);
  EXPECT_EXIT(
      {
        f.cleanupatexit();
        gamemaintrace = recordstep;
        exit(rungame());
      },
      testing::ExitedWithCode(1), "hardwareacceleration:0 .*writeconfig:0 \nSTORED HWA 0");
}

TEST(GameMainDeathTest, DiskSpaceCheckAtTheLimit) {
  struct row {
    int64_t freebytes;
    int code;
    const char *output;
  };
  const row rows[] = {
      {30720LL * 1024, 7, ""},  // exactly enough: the check passes
      {30720LL * 1024 + 4096 * 3, 7, ""},
      {30719LL * 1024, 1, "There is not enough space on your hard drive to run\nthe game\\.  Please free"},
      {0, 1, "There is not enough space"},  // a full disk is no failed query
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.freebytes);
    startfixture f;
    EXPECT_EXIT(
        {
          f.cleanupatexit();
          plat::faults().filediskroom.store(r.freebytes);
          stopstep = "initmem";
          gamemaintrace = stopat;
          int code = rungame();
          printbox();
          exit(code);
        },
        testing::ExitedWithCode(r.code), r.output);
  }
}

TEST(GameMainDeathTest, BrokenInstallationShowsTheMessageInTheConfiguredLanguage) {
  struct row {
    bool database;
    bool readonly;
    bool readfault;  // the platform's read fault: the check goes through its files
    const char *language;
    const char *output;
    const char *why;
  };
  const row rows[] = {
      {false, false, false, nullptr, "The game is not properly installed on the \nhard drive\\.  Please reinstall",
       "is not there"},
      {true, true, false, nullptr, "The game is not properly installed", "is read-only"},
      {false, false, false, "german", "ZEP 99 ist nicht richtig", "is not there"},
      {true, true, false, "swedish", "inte korrekt installerat", "is read-only"},
      {true, false, true, nullptr, "The game is not properly installed", "cannot be read"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.language != nullptr ? r.language : "english");
    startfixture f(r.database);
    if (r.readonly) fs::permissions(f.tree.host("DB", dbfilename(1)), fs::perms::owner_read | fs::perms::group_read);
    if (r.language != nullptr) {
      ASSERT_EQ(regwritestring(r.language, "Language"), 1);
    }
    // The debug output and stderr name the file looked for, its place on the
    // disk (the ending process makes a game folder of its own), and the
    // variable that names the game folder.
    std::string told = std::string("ZEP 99: the database file C:\\\\DB\\\\ZEP99001\\.DBF was looked for at /") +
                       "[^ ]*/DB/ZEP99001\\.DBF and " + r.why +
                       "\\.\nZEP 99: RINKGAME_DIR names the game folder[^\n]*drive C: is now /";
    EXPECT_EXIT(
        {
          f.cleanupatexit();
          atexit(printbox);
          if (r.readfault) plat::faults().fileioerror.store(true);
          rungame();
        },
        testing::ExitedWithCode(1), told + "(.|\n)*" + std::string(r.output).append("(.|\n)*BOX\\[ZEP 99\\|64\\]"));
  }
}

TEST(GameMainDeathTest, WithoutADisplayTheProgramEndsWithAFailure) {
  startfixture f;
  EXPECT_EXIT(
      {
        f.cleanupatexit();
        plat::faults().createwindow.store(true);
        rungame();
      },
      // The sound query comes first and needs the main window.
      testing::ExitedWithCode(3), "SNDcaps - MAIN WINDOW HANDLE IS INVALID");
}

TEST(GameMain, StartupMessagesByLanguage) {
  const char *english = startupmessage(msg_installation, 0);
  EXPECT_STREQ(english, "The game is not properly installed on the \nhard drive.  Please reinstall and try again.\n");
  EXPECT_STREQ(startupmessage(msg_directx, 0),
               "This game requires DirectX 6.0 drivers to run.\nThese drivers could not be found\ninstalled on your "
               "system.\nPlease run the setup program to install the\nDirectX drivers.\n\n");
  for (int32_t language : {-1, 5, 7, 255}) EXPECT_EQ(startupmessage(msg_installation, language), english);
  for (int32_t message = 0; message < 3; message++) {
    for (int32_t language = 1; language < 5; language++) {
      std::string text = startupmessage(message, language);
      EXPECT_NE(text, startupmessage(message, 0)) << message << " " << language;
      if (message == msg_installation && language != 4) {
        EXPECT_EQ(text.rfind("ZEP 99 ", 0), 0u) << language;
      }
    }
  }
}

TEST(GameMain, SystemTimeIsThePlatformClock) {
  plat::setmanualclock(true);
  plat::setclock(123456);
  EXPECT_EQ(systemtime(), 123456u);
  plat::setmanualclock(false);  // later tests wait on the real clock
}
