// The camera keys and the developer keys, through the headless window and the
// engine's key table.
#include "present/devkeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "ctrlfixture.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "keyboard.h"
#include "plat/ui.h"
#include "present/camera.h"
#include "present/director.h"
#include "present/dirshots.h"
#include "present/params.h"
#include "winscript.h"

namespace {

struct camkeys : ctrltest {
  void SetUp() override {
    ctrltest::SetUp();
    keptflags = puckactor->flags;
    puckactor->flags = uint8_t(puckactor->flags & ~1u);
    viewendflip = 0;
    developerswitch = 0;
    ctrlinit();
    ctrlsethandlers(1);
  }
  void TearDown() override {
    puckactor->flags = keptflags;
    viewendflip = 0;
    developerswitch = 0;
    ctrltest::TearDown();
  }
  decltype(actor::flags) keptflags{};
};

// What a key spy saw.
std::vector<int32_t> seenkeys;
void spykey(int32_t key) { seenkeys.push_back(key); }

// The handler bound to a key now (put back as it was).
ctrlkeyhandler boundto(int32_t key) {
  ctrlkeyhandler h = bindkey(key, spykey, 1);
  bindkey(key, h, 1);
  return h;
}

}  // namespace

TEST_F(camkeys, CtrlF1ToF8GiveKindsTwoToNineUnlessThePuckFlagOrReplayScreen) {
  struct row {
    int32_t key, puckflag, kind;
  };
  for (const row &r : std::vector<row>{{0x5E00, 0, 2}, {0x6100, 0, 5}, {0x6500, 0, 9},  // Ctrl+F1, F4, F8
                                       {0x6600, 0, 10}, {0x6700, 0, 11},                // Ctrl+F9, F10 (developer)
                                       {0x8B00, 0, -1},                                 // Alt+F11
                                       {0x5D00, 0, -1},                                 // below Ctrl+F1
                                       {0x5E00, 1, -1}, {0x6500, 1, -1}}) {            // the puck's flag
    puckactor->flags = uint8_t(r.puckflag != 0 ? puckactor->flags | 1u : puckactor->flags & ~1u);
    EXPECT_EQ(usercamkeykind(r.key), r.kind) << std::hex << r.key;
  }
}

TEST_F(camkeys, ANormalRunBindsOnlyTheCameraKeysAndTab) {
  registerdebugkeys();
  for (int32_t k = 0; k < 8; k++) EXPECT_EQ(boundto(0x5E00 + 0x100 * k), usercamkey) << k;
  EXPECT_EQ(boundto(9), flipviewkey);
  // Every developer key stays unbound.
  for (int32_t key : {0x6600, 0x6700, 0x8B00, int32_t('\\'), 1, 2, int32_t('a'), int32_t('q'), 0x7800, 0x8100,
                      0x8D00, 0x4900, 0x5100, int32_t('B'), int32_t('x'), int32_t('s'), int32_t('y')})
    EXPECT_EQ(boundto(key), nullptr) << std::hex << key;
  // With the switch on (never in the game) the developer keys bind.
  developerswitch = 1;
  registerdebugkeys();
  EXPECT_EQ(boundto(0x6600), usercamkey);
  EXPECT_EQ(boundto(int32_t('B')), devinfokey);
  EXPECT_EQ(boundto(0x7800), devswitchkeys);
}

TEST_F(camkeys, TheWindowsCtrlFunctionKeysReachTheCameraKeySlots) {
  ASSERT_NE(openwindow(), nullptr);
  initkeyboard();
  setkeyqueuesize(32);
  registerdebugkeys();
  // A spy in the camera keys' and Tab's slots sees the codes the window makes.
  for (int32_t k = 0; k < 8; k++) bindkey(0x5E00 + 0x100 * k, spykey, 1);
  bindkey(9, spykey, 1);
  seenkeys.clear();
  injectstep(keystep(plat::vk_control, 29, false));
  for (uint32_t k = 0; k < 8; k++) {
    injectstep(keystep(plat::vk_f1 + k, 59 + k, false));
    injectstep(keystep(plat::vk_f1 + k, 59 + k, true));
  }
  // The ring's codes are made as they are read, with the modifiers held then.
  syncwindow();
  for (int32_t i = 0; i < 4; i++) ctrlkeytask(0, 0);
  injectstep(keystep(plat::vk_control, 29, true));
  injectstep(keystep(plat::vk_tab, 15, false));
  injectstep(keystep(plat::vk_tab, 15, true));
  syncwindow();
  ctrlkeytask(0, 0);
  std::vector<int32_t> wanted;
  for (int32_t k = 0; k < 8; k++) wanted.push_back(0x5E00 + 0x100 * k);
  wanted.push_back(9);
  EXPECT_EQ(seenkeys, wanted);
  closekeyboard();
}

TEST_F(camkeys, TabWithoutTheUserCameraAndTheDeveloperHandlersDoNothingHarmful) {
  initcameras();
  flipviewkey(9);
  EXPECT_EQ(viewendflip, 0);  // no user camera active
  presswitches.debugfirst = 0;
  presswitches.debugsecond = 1;
  initdebugtoggles();
  EXPECT_EQ(presswitches.debugfirst, 1);
  EXPECT_EQ(presswitches.debugsecond, 0);
  devarenaswitchkey1(0x4900);
  EXPECT_EQ(presswitches.debugsecond, 1);
  devarenaswitchkey2(0x5100);
  EXPECT_EQ(presswitches.debugfirst, 0);
  initdebugtoggles();
  camerarestart();
}

// With a human's user camera on, Tab turns the view to the other end and a
// camera key chooses its kind through the director.
TEST_F(camkeys, TheKeysReachTheDirectorsUserCamera) {
  initcameras();
  const int32_t keptusercam = director.usercam, keptkind = usercamkind;
  director.usercam = 1;
  flipviewkey(9);
  EXPECT_EQ(viewendflip, 1);
  flipviewkey(9);
  EXPECT_EQ(viewendflip, 0);
  usercamkey(0x6000);  // Ctrl+F3
  EXPECT_EQ(usercamkind, 4);
  // Without the user camera the key changes nothing.
  director.usercam = 0;
  usercamkey(0x5E00);
  EXPECT_EQ(usercamkind, 4);
  director.usercam = keptusercam;
  usercamkind = keptkind;
}
