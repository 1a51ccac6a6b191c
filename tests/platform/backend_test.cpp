// The choice of back end: named by $RINKGAME_BACKEND, else by the display the
// environment names; a name that is none, or sdl where no display can be
// opened, ends the program with a message that says what to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "plat/ui.h"

namespace {

// Keeps the variables the choice reads and puts them back, with the headless
// back end, whatever the test did.
class BackEndChoice : public testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : names) {
      const char *v = getenv(name);
      saved.push_back(v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < names.size(); i++) {
      if (saved[i])
        setenv(names[i], saved[i]->c_str(), 1);
      else
        unsetenv(names[i]);
    }
    plat::setbackend(plat::backendkind::headless);
  }
  static void nodisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
  }

  std::vector<const char *> names{"RINKGAME_BACKEND", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::optional<std::string>> saved;
};

// The death tests run their child as a fresh process: a forked child would
// inherit the SDL owner an earlier test left running (its thread is gone in
// the child, its "video is up" state is not), and would find a display.
class BackEndChoiceDeathTest : public BackEndChoice {
 protected:
  void SetUp() override {
    BackEndChoice::SetUp();
    style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override {
    GTEST_FLAG_SET(death_test_style, style);
    BackEndChoice::TearDown();
  }
  std::string style;
};

}  // namespace

TEST_F(BackEndChoice, HeadlessWhenNamedOrWhenNoDisplayIsNamed) {
  nodisplay();
  setenv("RINKGAME_BACKEND", "headless", 1);
  plat::forgetbackend();
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
  unsetenv("RINKGAME_BACKEND");
  plat::forgetbackend();
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
  setenv("RINKGAME_BACKEND", "", 1);  // empty counts as unset
  plat::forgetbackend();
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
}

TEST_F(BackEndChoice, RunningHeadlessUnaskedSaysSoOnceAndHowToChoose) {
  nodisplay();
  unsetenv("RINKGAME_BACKEND");
  plat::forgetbackend();
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told,
            "rinkgame: no display is named ($DISPLAY and $WAYLAND_DISPLAY are empty); running headless, without a "
            "window (RINKGAME_BACKEND=sdl or RINKGAME_BACKEND=headless chooses).\n");
  // Asked for, headless says nothing.
  setenv("RINKGAME_BACKEND", "headless", 1);
  plat::forgetbackend();
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::backend(), plat::backendkind::headless);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BackEndChoiceDeathTest, AnUnknownNameIsRefusedWithTheList) {
  struct row {
    const char *value;
  };
  for (row r : {row{"SDL"}, row{"x11"}, row{"headless "}, row{"%s%n"}}) {
    EXPECT_EXIT(
        {
          setenv("RINKGAME_BACKEND", r.value, 1);
          plat::forgetbackend();
          plat::backend();
          exit(0);
        },
        testing::ExitedWithCode(2), "is not a back end; use one of: sdl, headless")
        << r.value;
  }
}

TEST_F(BackEndChoiceDeathTest, SdlWithoutADisplayEndsWithAMessage) {
  EXPECT_EXIT(
      {
        nodisplay();
        setenv("RINKGAME_BACKEND", "sdl", 1);
        plat::forgetbackend();
        plat::backend();
        exit(0);
      },
      testing::ExitedWithCode(1), "RINKGAME_BACKEND=sdl cannot run here: SDL could open no display.*\n.*"
                                  "RINKGAME_BACKEND=headless");
}
