// Roads through the whole front end, run headless with the pointer and the
// keys scripted from inside its loop.
#include <gtest/gtest.h>

#include "events/gsndchan.h"
#include "frontend/feature.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "shellfixture.h"

namespace {

int32_t keywaiting = 0;
int32_t onekey() {
  const int32_t k = keywaiting;
  keywaiting = 0;
  return k;
}

// The middle of a control's box on the screen.
void middle(const FEcontrol *c, int32_t *x, int32_t *y) {
  *x = c->boxx + c->boxwidth / 2;
  *y = c->boxy + c->boxheight / 2;
}

}  // namespace

TEST(FrontEndRoad, QuitThroughTheConfirmationAndTheFeatureScreenAnswers0) {
  shellfixture f;
  setkeyreader(onekey);
  keywaiting = 0;
  // The steps, each taken once the one before it has shown its effect.
  int32_t step = 0, at = 0;
  bool sawfeature = false;
  int32_t lastpass = 0;
  const int32_t answer = f.run([&](int32_t pass) {
    lastpass = pass;
    switch (step) {
      case 0:  // the first screen is up: ask to quit, as the exhibition's LOAD does
        if (pass < 20) return;
        quitconfirm();
        step = 1;
        at = pass;
        return;
      case 1: {  // point at the quit text and press
        if (pass < at + 5 || menulayer() != 1) return;
        int32_t x = 0, y = 0;
        middle(&menutopcontrols()->children[0], &x, &y);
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
  const gsndchancall *fade = f.soundcall("GSNDstreamvol", 0);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->a, 0);
  EXPECT_EQ(fade->b, 50);
  EXPECT_NE(f.soundcall("GSNDstreamclose"), nullptr);
  EXPECT_EQ(textcount(0), 0);
}
