// Roads through the whole front end, run headless with the pointer and the
// keys scripted from inside its loop.
#include <gtest/gtest.h>

#include "ctrlartwriter.h"
#include "engine/gamedata.h"
#include "frontend/buttons.h"
#include "frontend/consetup.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "roadscript.h"
#include "shellfixture.h"

namespace {

int32_t keywaiting = 0;
int32_t onekey() {
  const int32_t k = keywaiting;
  keywaiting = 0;
  return k;
}

// The installation both roads start from: an exhibition of teams 4 and 8
// with the look's art.
fetreedesc roadtree() {
  settingsplan settings;
  settings.home = 4;
  settings.away = 8;
  fetreedesc d;
  d.stock.teams = 27;
  d.settings = buildsettings(settings);
  d.art = true;
  return d;
}

// A click on a control spread over passes of the loop: move, press, release,
// each a few passes after the one before.  true once released.
struct clicker {
  int32_t stage = 0, at = 0;
  bool click(menuscript &script, const FEcontrol *c, int32_t pass) {
    if (stage > 0 && pass < at + 4) return false;
    at = pass;
    switch (stage++) {
      case 0: {
        int32_t x = 0, y = 0;
        pointon(c, &x, &y);
        script.move(x, y);
        return false;
      }
      case 1:
        script.press();
        return false;
      default:
        script.release();
        stage = 0;
        return true;
    }
  }
};

}  // namespace

TEST(FrontEndRoad, ExhibitionControllerSetUpRightArrowAndPlayAnswers1) {
  shellfixture f(roadtree());
  f.tree.db.tree.archive("GUI", "MISC.VIV", {{"CTRL.FSH", buildctrlshapes()}});
  int32_t step = 0, at = 0, lastpass = 0;
  clicker clicks;
  const int32_t answer = f.run([&](int32_t pass) {
    lastpass = pass;
    screenhandler screen = nullptr;
    currentscreen(&screen);
    switch (step) {
      case 0:  // the exhibition is up: on to the controller set-up
        if (screen != exbasescreen || menucontrolcount() != exbasecontrolcount || pass < 10) return;
        if (FEcontrol *on = controlwithhelp(gettext(0, 1531)); on != nullptr && clicks.click(f.script, on, pass))
          step = 1;
        return;
      case 1:  // the set-up is up: the right arrow pushes the keyboard to the away side
        if (menucontrolcount() != consetcontrolcount || controlwithhelp(gettext(0, 1532)) == nullptr) return;
        f.script.hold({77});
        step = 2;
        at = pass;
        return;
      case 2:
        if (pass < at + 6) return;
        f.script.hold({});
        step = 3;
        at = pass;
        return;
      case 3:  // "play"
        if (pass < at + 6) return;
        if (clicks.click(f.script, controlwithhelp(gettext(0, 1532)), pass)) step = 4;
        return;
      default:
        return;
    }
  });
  EXPECT_EQ(step, 4);
  EXPECT_LT(lastpass, 15000);  // ended by "play", not by the run's limit
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(frontendexitcode, 1);
  EXPECT_EQ(gdget8(gd_gamekind), 0);
  EXPECT_EQ(gdget8(gd_homeid), 4);
  EXPECT_EQ(gdget8(gd_awayid), 8);
  int32_t away = 0;
  for (int32_t k = 6; k < 12; k++) away += gdget8(gd_controllers + k) != 0 ? 1 : 0;
  EXPECT_EQ(away, 1);
  EXPECT_EQ(gdget8(gd_controllers + 6), 1);  // the keyboard in the away side's first slot
  const std::vector<uint8_t> disk = f.tree.settingsondisk();
  ASSERT_EQ(disk.size(), 44u);
  const settingsplan stored = parsesettings(disk);
  EXPECT_EQ(stored.home, 4);
  EXPECT_EQ(stored.away, 8);
  EXPECT_EQ(stored.controllers[6], 1);
  EXPECT_EQ(textcount(0), 0);
}

TEST(FrontEndRoad, LoadConfirmFeatureScreenAndAKeyAnswers0) {
  shellfixture f(roadtree());
  livesound sound(f, false);
  setkeyreader(onekey);
  keywaiting = 0;
  // The steps, each taken once the one before it has shown its effect.
  int32_t step = 0, at = 0;
  bool sawfeature = false;
  int32_t lastpass = 0;
  clicker clicks;
  const int32_t answer = f.run([&](int32_t pass) {
    lastpass = pass;
    screenhandler screen = nullptr;
    currentscreen(&screen);
    switch (step) {
      case 0: {  // the exhibition is up: LOAD asks to quit
        if (screen != exbasescreen || menucontrolcount() != exbasecontrolcount || pass < 10) return;
        FEcontrol *load = nullptr;
        for (int32_t i = 0; i < menucontrolcount(); i++)
          if (menucontrols()[i].look == idlebuttonlook) load = &menucontrols()[i];
        if (load != nullptr && clicks.click(f.script, load, pass)) {
          step = 1;
          at = pass;
        }
        return;
      }
      case 1: {  // point at the quit text and press
        if (pass < at + 5 || menulayer() != 1) return;
        int32_t x = 0, y = 0;
        pointon(&menutopcontrols()->children[0], &x, &y);
        f.script.move(x, y);
        step = 2;
        at = pass;
        return;
      }
      case 2:
        if (pass < at + 5) return;
        f.script.press();
        step = 3;
        at = pass;
        return;
      case 3:
        if (pass < at + 5) return;
        f.script.release();
        step = 4;
        return;
      case 4:  // the feature screen: a key ends it
        if (menucontrolcount() != featurelines || currentmenu->screenhandlers[0] == nullptr) return;
        sawfeature = true;
        keywaiting = 0x3920;
        step = 5;
        return;
      default:
        return;
    }
  });
  setkeyreader(stdkeyreader);
  EXPECT_TRUE(sawfeature);
  EXPECT_EQ(step, 5);
  EXPECT_EQ(keywaiting, 0);
  EXPECT_LT(lastpass, 2000);  // ended by the key, not by the run's limit
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(frontendexitcode, 2);
  // The music faded out on the way.
  const std::vector<sndcall> fades = f.sound.named("SNDstreamautovol");
  ASSERT_FALSE(fades.empty());
  EXPECT_EQ(fades.back().args, (std::vector<int32_t>{50, 0}));
  EXPECT_EQ(f.sound.count("SNDstreampurge"), 1u);
  EXPECT_EQ(textcount(0), 0);
}
