// The controller configuration dialog: what it shows on opening, binding a
// key or a pad button through the capture box, a refused key, OK's checks
// and its question, leaving without saving, a pad without buttons, and the
// mode toggle.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ctrlartwriter.h"
#include "data/userfile.h"
#include "democoncfg.h"
#include "engine/setupcmd.h"
#include "frontend/concfg.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/lists.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/texts.h"
#include "fshwriter.h"
#include "keyboard.h"
#include "plat/joystick.h"
#include "screenfixture.h"
#include "shape.h"
#include "userlogwriter.h"

namespace {

// The screen the dialog is opened from and goes back to.
void backdrop(menuword *args) { removescreenhandler(backdrop, args[0]); }

// "CONCFG.FSH": a 60 x 20 box and frame, and the two icons, each a plain
// 16-bit picture.
std::vector<uint8_t> concfgshapes() {
  fshfile f;
  auto shape = [](const char *tag, uint16_t w, uint16_t h, uint16_t colour) {
    fshshape s;
    s.tag = tag;
    s.type = 0x78;  // 5-6-5
    s.width = w;
    s.height = h;
    for (int32_t i = 0; i < w * h; i++) {
      s.pixels.push_back(uint8_t(colour & 0xFF));
      s.pixels.push_back(uint8_t(colour >> 8));
    }
    return s;
  };
  f.shapes = {shape("BOXB", 60, 20, 0x2104), shape("BOXR", 60, 20, 0xFFE0), shape("CJOY", 30, 20, 0x001F),
              shape("CKEY", 30, 20, 0xF800)};
  return buildfsh(f);
}

// A record to open: its index, device and bindings (the defaults unless
// changed); the other default users fill the file up to it.
struct user {
  int32_t index;
  int16_t device;
  std::vector<std::pair<int32_t, int16_t>> keys = {};  // (row, code)
};

void writeusers(screenfixture &f, const user &u) {
  userlogdesc d;
  userrecorddesc blank;
  blank.used = 2;
  d.records.push_back(blank);
  for (int32_t i = 1; i <= u.index; i++) {
    userrecorddesc r;
    r.index = i;
    r.name = "Player " + std::to_string(i);
    r.device = int16_t(i == 1 ? 0 : i <= 7 ? i - 1 : u.device);
    if (i == u.index) {
      r.device = u.device;
      for (const auto &[row, code] : u.keys) r.keys[size_t(row)] = code;
    }
    d.records.push_back(r);
  }
  f.shell.tree.db.tree.file("USER", "USER.LOG", userlogbytes(d));
}

plat::joycaps padcaps(uint32_t buttons) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "%s", "Pad");
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = buttons;
  c.axes = 2;
  c.xmax = c.ymax = 65535;
  return c;
}

// A pad plugged in (when it has buttons) and the engine's joystick records
// made for it; both go at the end.
struct plugged {
  explicit plugged(uint32_t buttons) : slot(buttons > 0 ? plat::plugjoystick(700, padcaps(buttons)) : -1) {
    initjoysticks();
  }
  ~plugged() {
    freejoysticks();
    if (slot >= 0) plat::unplugjoystick(slot);
  }
  void hold(uint32_t buttons) {
    plat::joyraw r{};
    r.axis[0] = r.axis[1] = 32767;
    r.buttons = buttons;
    plat::setjoystickstate(slot, r);
  }
  int slot;
};

int32_t typed = 0;
int32_t typedkey() {
  const int32_t k = typed;
  typed = 0;
  return k;
}

struct cfgfixture {
  // The dialog opened for the user over the backdrop; pad: the buttons of
  // the pad plugged in first (0 for none).
  explicit cfgfixture(const user &u, uint32_t padbuttons = 0, bool demo = false) {
    pad = std::make_unique<plugged>(padbuttons);
    f.shell.tree.db.tree.archive("GUI", "MISC.VIV",
                                 {{"CTRL.FSH", buildctrlshapes()}, {"CONCFG.FSH", demo ? democoncfgshapes() : concfgshapes()}});
    writeusers(f, u);
    setkeyreader(typedkey);
    f.enter(backdrop);
    menuleave();
    gotoscreen(concfgscreen, u.index, u.device, 0, 0);
    f.passes(3);
  }
  ~cfgfixture() {
    f.leave();
    pad.reset();
    setkeyreader(stdkeyreader);
    typed = 0;
  }
  FEcontrol *control(int32_t n) { return &concfgshown.controls[n]; }
  FEcontrol *button(int32_t k) { return control(concfgcbuttons + k); }
  const char *name(int32_t k) { return button(k)->elements[3].txt.text; }
  bool open() {
    screenhandler h = nullptr;
    return currentscreen(&h) != 0 && h == concfgscreen && concfgshown.edit != nullptr;
  }
  bool backonbackdrop() {
    screenhandler h = nullptr;
    return currentscreen(&h) != 0 && h == backdrop && concfgshown.edit == nullptr;
  }
  // The first line of the open dialog's message.
  std::string message() {
    FEcontrol *box = menutopcontrols();
    if (box == nullptr || box->elements == nullptr || elementchildcount(&box->elements[0]) == 0) return "";
    return box->elements[0].children[0].txt.text;
  }
  // Clicks a binding button where it stands.
  void click(int32_t k) {
    FEcontrol *b = button(k);
    f.script.click(b->boxx + 5, b->boxy + 5);
    f.passes(3);
  }
  // Answers the open dialog with the button whose byte is choice.
  void answer(int32_t choice) {
    FEcontrol *box = menutopcontrols();
    ASSERT_NE(box, nullptr);
    for (int32_t i = 0; i < controlchildcount(box); i++) {
      FEcontrol *b = &box->children[i];
      if (controlbyte(b) != choice) continue;
      b->user(b, fechosen);
      f.passes(3);
      return;
    }
    FAIL() << "no button " << choice;
  }
  void choose(int32_t n) {
    FEcontrol *c = control(n);
    c->user(c, fechosen);
    f.passes(3);
  }
  // The record as the file holds it now.
  userrecord ondisk(int32_t index) {
    userrecord r{};
    EXPECT_NE(userread(index, r.b), nullptr);
    return r;
  }

  screenfixture f;
  std::unique_ptr<plugged> pad;
};

std::string text(int32_t n) { return gettext(0, n); }

}  // namespace

TEST(ControllerDialog, OpensWithTheRecordsBindingsInTheFirstSituation) {
  cfgfixture t({3, 0});
  ASSERT_TRUE(t.open());
  EXPECT_EQ(menucontrolcount(), concfgcontrolcount);
  FEcontrol *box = t.control(concfgcbox);
  EXPECT_EQ(box->x, 50);
  EXPECT_EQ(box->y, 50);
  // The title tab stands out 10 pixels left and 20 above the box.
  EXPECT_EQ(box->boxx, 40);
  EXPECT_EQ(box->boxy, 30);
  EXPECT_EQ(box->boxwidth, 520);
  EXPECT_EQ(concfgshown.item, 1);
  // Item 1 shows rows 5, 4, 6, 7 in a column from (40, 90) of the dialog,
  // each named after its key and labelled.
  const int32_t rows[] = {5, 4, 6, 7};
  for (int32_t k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    FEcontrol *b = t.button(k);
    EXPECT_NE(b->flags & fevisible, 0u);
    EXPECT_EQ(b->x, 50 + 40);
    EXPECT_EQ(b->y, 50 + 90 + 30 * k);
    EXPECT_EQ(t.name(k), text(519 + userdefaultkeys[size_t(rows[k])]));
    FEcontrol *label = t.control(concfgclabels + k);
    EXPECT_EQ(label->x, 50 + 190);
    EXPECT_EQ(std::string(label->elements[0].txt.text), text(concfgrowlabels[size_t(rows[k])]));
  }
  for (int32_t k = 4; k < 9; k++) EXPECT_EQ(t.button(k)->flags & fevisible, 0u) << k;
  // The keyboard icon, the user's name; no mode toggle for a default user.
  EXPECT_NE(t.control(concfgckeyicon)->flags & fevisible, 0u);
  EXPECT_EQ(t.control(concfgcpadicon)->flags & fevisible, 0u);
  EXPECT_EQ(std::string(t.control(concfgcname)->elements[0].txt.text), "Player 3");
  EXPECT_EQ(t.control(concfgctoggle)->flags & (fevisible | feenabled), 0u);
  const dropdowndata *items = dropdownof(t.control(concfgcselector));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->count, 9);
}

TEST(ControllerDialog, TheDirectionsStandAsACross) {
  cfgfixture t({3, 0});
  concfgshowitem(9);
  const int32_t places[4][2] = {{170, 140}, {240, 200}, {170, 260}, {90, 200}};
  const int32_t rows[] = {0, 3, 1, 2};
  for (int32_t k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(t.button(k)->x, 50 + places[k][0]);
    EXPECT_EQ(t.button(k)->y, 50 + places[k][1]);
    // 30 pixels right of the 60-pixel box.
    EXPECT_EQ(t.control(concfgclabels + k)->x, 50 + places[k][0] + 60 + 30);
    EXPECT_EQ(t.name(k), text(519 + userdefaultkeys[size_t(rows[k])]));
  }
  EXPECT_EQ(dropdownof(t.control(concfgcselector))->index, 8);
}

TEST(ControllerDialog, AKeyIsBoundThroughTheCaptureBox) {
  cfgfixture t({3, 0});
  // Row 4 (second in item 1) holds the space bar; Q goes to row 5 (first),
  // then the space bar to row 5 clears row 4.
  t.click(0);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(t.message(), text(concfgkeyboxtext));
  t.f.passes(5);
  EXPECT_EQ(menulayer(), 1) << "the box waits for a key";
  typed = 'q';
  t.f.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(concfgshown.edit->keys[5], asciitoscan('q'));
  EXPECT_EQ(t.name(0), text(519 + asciitoscan('q')));

  t.click(0);
  typed = ' ';
  t.f.passes(2);
  EXPECT_EQ(concfgshown.edit->keys[5], 0x39);
  EXPECT_EQ(concfgshown.edit->keys[4], -1);
  EXPECT_STREQ(t.name(1), "");
}

TEST(ControllerDialog, EscapeAndRefusedKeysLeaveTheBindings) {
  cfgfixture t({3, 0});
  const auto before = concfgshown.edit->keys;
  t.click(1);
  typed = 27;
  t.f.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(concfgshown.edit->keys, before);
  // The keypad's Home key has no name: the box goes and message 609 says so.
  t.click(1);
  typed = 0x4700;
  t.f.passes(2);
  EXPECT_EQ(concfgshown.edit->keys, before);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(t.message(), text(concfgrefusedtext));
  t.answer(dialogconfirmed);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_TRUE(t.open());
}

TEST(ControllerDialog, APadButtonIsBoundAndAKeyEndsThePadCapture) {
  cfgfixture t({2, 1}, 10);
  ASSERT_TRUE(t.open());
  EXPECT_EQ(concfgshown.edit->padmode, 1);
  EXPECT_EQ(concfgshown.edit->buttons, 10);
  EXPECT_NE(t.control(concfgcpadicon)->flags & fevisible, 0u);
  EXPECT_EQ(dropdownof(t.control(concfgcselector))->count, 8);
  t.click(0);  // row 5
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(t.message(), text(concfgpadboxtext));
  t.pad->hold(0x30);
  t.f.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(concfgshown.edit->pads[5], 0x10);
  EXPECT_STREQ(t.name(0), "5");
  t.pad->hold(0);

  const auto before = concfgshown.edit->pads;
  t.click(1);
  typed = 'a';
  t.f.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(concfgshown.edit->pads, before);
}

TEST(ControllerDialog, APadWithoutButtonsGivesUpAtOnce) {
  // No pad at all for device 1, then a pad the engine does not take (one
  // button): both read as a pad without buttons.
  for (uint32_t buttons : {0u, 1u}) {
    SCOPED_TRACE(buttons);
    cfgfixture t({2, 1}, buttons);
    EXPECT_TRUE(t.backonbackdrop());
  }
}

TEST(ControllerDialog, OkWithARequiredRowUnsetShowsTheMessageAndItemOne) {
  cfgfixture t({3, 0, {{2, -1}}});
  concfgshowitem(7);
  t.choose(concfgcok);
  ASSERT_EQ(menulayer(), 1);
  EXPECT_EQ(t.message(), text(concfgunsettext));
  EXPECT_EQ(concfgshown.item, 1);
  t.answer(dialogconfirmed);
  EXPECT_TRUE(t.open());
}

TEST(ControllerDialog, OkAsksOnlyAfterAChangeAndYesWritesTheRecord) {
  struct answercase {
    int32_t choice;
    bool written, left;
  };
  for (const answercase &a : {answercase{dialogfirstchoice, true, true}, answercase{dialogsecondchoice, false, true},
                              answercase{dialogcancelled, false, false}}) {
    SCOPED_TRACE(a.choice);
    cfgfixture t({3, 0});
    ASSERT_TRUE(concfgbindkey(*concfgshown.edit, 19, 0x10));
    t.choose(concfgcok);
    ASSERT_EQ(menulayer(), 1);
    t.answer(a.choice);
    EXPECT_EQ(t.ondisk(3).key(19), a.written ? 0x10 : userdefaultkeys[19]);
    EXPECT_EQ(t.backonbackdrop(), a.left);
    EXPECT_EQ(t.open(), !a.left);
  }
  // Without a change OK leaves at once.
  cfgfixture t({3, 0});
  t.choose(concfgcok);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_TRUE(t.backonbackdrop());
}

TEST(ControllerDialog, BackLeavesWithoutSaving) {
  cfgfixture t({3, 0});
  ASSERT_TRUE(concfgbindkey(*concfgshown.edit, 19, 0x10));
  t.choose(concfgcback);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_TRUE(t.backonbackdrop());
  EXPECT_EQ(t.ondisk(3).key(19), userdefaultkeys[19]);
}

TEST(ControllerDialog, TheModeToggleBeyondTheDefaultUsers) {
  cfgfixture t({8, 0}, 4);
  FEcontrol *toggle = t.control(concfgctoggle);
  ASSERT_EQ(toggle->flags & (fevisible | feenabled), fevisible | feenabled);
  concfgshowitem(9);
  toggle->user(toggle, fechosen);
  t.f.passes(2);
  EXPECT_EQ(concfgshown.edit->padmode, 1);
  EXPECT_NE(t.control(concfgcpadicon)->flags & fevisible, 0u);
  EXPECT_EQ(t.control(concfgckeyicon)->flags & fevisible, 0u);
  // The keyboard's user edits the pad table with the directions left out:
  // item 9 falls back to item 1, which shows the pad's button numbers.
  EXPECT_EQ(dropdownof(t.control(concfgcselector))->count, 8);
  EXPECT_EQ(concfgshown.item, 1);
  EXPECT_STREQ(t.name(0), "2");  // row 5: mask 2
  toggle->user(toggle, fechosen);
  t.f.passes(2);
  EXPECT_EQ(concfgshown.edit->padmode, 0);
  EXPECT_EQ(dropdownof(t.control(concfgcselector))->count, 9);
  EXPECT_EQ(t.name(0), text(519 + userdefaultkeys[5]));
}

TEST(ControllerDialog, TheDemoPicturesGiveEveryShapeTheDialogNames) {
  cfgfixture t({3, 0}, 0, true);
  ASSERT_NE(concfgshown.shapes, nullptr);
  for (const char *name : {"BOXB", "BOXR", "CJOY", "CKEY"})
    EXPECT_NE(trylocateshape(concfgshown.shapes, name), nullptr) << name;
  // The directions' cross leaves room for a label between the left box and
  // the right one.
  const void *box = trylocateshape(concfgshown.shapes, "BOXB");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(t.button(0)->elements[0].rct.width, shapewidth(box));
  EXPECT_LE(90 + shapewidth(box) + 30 + 40, 240);
}
