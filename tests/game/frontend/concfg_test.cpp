// The controller configuration screen's opening request, and the bindings
// it edits: the situations' rows, key names, the items offered, binding a key
// or a pad button, the rows OK requires, keeping and the mode toggle.
#include "frontend/concfg.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "screenfixture.h"
#include "shellfixture.h"

namespace {

// Checks the configuration screen's logic without its dialog. The first test follows a request
// into the menu's current screen and arguments. The others build a concfgstate from default
// bindings, then change it by binding, toggling or running a capture step, and compare its tables
// and row names. A row holding -1 is unbound, and its name is then empty. Key capture also reads
// the process-wide key reader and key table, so small scoped types set those and put them back.
void backdrop(menuword *args) { removescreenhandler(backdrop, args[0]); }

}  // namespace

TEST(ControllerConfiguration, OpenRequestEntersTheScreenWithTheRecordAndDevice) {
  screenfixture f;
  f.enter(backdrop);
  concfgopen(5, 1);
  screenhandler current = nullptr;
  ASSERT_EQ(currentscreen(&current), 1);
  EXPECT_EQ(current, concfgscreen);
  // Both start at -1 so that an argument left unwritten cannot pass for the record index or the
  // device.
  menuword a0 = -1, a1 = -1;
  screenargs(&a0, &a1, nullptr, nullptr);
  EXPECT_EQ(a0, 5);
  EXPECT_EQ(a1, 1);
}

// ---- the bindings being edited -----------------------------------------------------

namespace {

// The front end started with texts "T<n>" up to 599: the keys from code 81
// on have no text.
fetreedesc shorttexts() {
  fetreedesc d;
  // A key's name is text 519 + its code, so 600 texts end at code 80 (519 + 80 = 599); code 100
  // would need text 619.
  d.textcount = 600;
  return d;
}

// The shell fixture f is built before the constructor body opens the database and starts the front
// end, and it is destroyed only after frontendexit has run.
struct bindingsfixture {
  bindingsfixture() : f(shorttexts()) {
    EXPECT_TRUE(frontendopendb());
    frontendstart();
  }
  ~bindingsfixture() { frontendexit(); }
  // Builds a record holding the default keys and pad masks as little-endian 16-bit values, two
  // bytes per row, and starts an edit on it. The index is passed separately because it decides
  // whether the mode toggle is allowed.
  concfgstate start(int32_t index, int32_t device, int32_t buttons) {
    userrecord r{};
    for (int32_t row = 0; row < userrows; row++) {
      put16le(r.b + ur_keyboard + 2 * row, uint16_t(defaultkeys[size_t(row)]));
      put16le(r.b + ur_pad + 2 * row, uint16_t(defaultpads[size_t(row)]));
    }
    concfgstate s{};
    concfgstart(s, r, index, device, buttons);
    return s;
  }
  shellfixture f;
};

}  // namespace

TEST(ControllerBindings, TheSituationsShowTheirRows) {
  const std::vector<std::vector<int32_t>> rows = {{5, 4, 6, 7}, {5, 6, 4, 7}, {5, 4, 7},
                                                  {4, 6, 7},    {5, 6},       {4, 5, 6, 7},
                                                  {9, 10, 11},  {13, 12, 16, 17, 14, 18, 15, 8, 19},
                                                  {0, 3, 1, 2}};
  const int32_t titles[] = {1331, 1332, 1333, 1334, 1261, 24, 1279, 1280, 1353};
  for (size_t i = 0; i < rows.size(); i++) {
    SCOPED_TRACE(i + 1);
    const concfgsituation &s = concfgsituations[i];
    EXPECT_EQ(s.title, titles[i]);
    // Stops here on a wrong count, since the loop below indexes the expected rows by it. The order
    // matters as well as the set.
    ASSERT_EQ(s.count, int32_t(rows[i].size()));
    for (int32_t k = 0; k < s.count; k++) EXPECT_EQ(s.rows[size_t(k)], rows[i][size_t(k)]);
  }
}

TEST(ControllerBindings, KeyNamesAndRefusals) {
  bindingsfixture t;
  char name[concfgnamesize];
  // Code 0 has a text of its own, 211, outside the 519 + code rule that gives code 30 its text
  // 549.
  EXPECT_TRUE(concfgkeyname(0, name));
  EXPECT_STREQ(name, gettext(0, 211));
  EXPECT_TRUE(concfgkeyname(30, name));
  EXPECT_STREQ(name, gettext(0, 549));
  for (int32_t code : {71, 73, 79, 81, 82, 83, 128, 300, -1}) {
    EXPECT_FALSE(concfgkeyname(code, name)) << code;
    EXPECT_STREQ(name, "");
  }
  // A code whose text the table lacks has no name.
  EXPECT_TRUE(concfgkeyname(80, name));
  EXPECT_FALSE(concfgkeyname(81 + 1, name));
  EXPECT_FALSE(concfgkeyname(100, name));
}

TEST(ControllerBindings, OfferedItemsByModeAndPad) {
  bindingsfixture t;
  struct row {
    int32_t device, buttons, offered, nine;
  };
  // A pad with 3 or 4 buttons gets six items, and one with 5 or 10 gets eight. An item beyond
  // those offered falls back to item 1, not to the last one.
  for (const row &r : {row{0, 100, 9, 9}, row{1, 4, 6, 1}, row{1, 3, 6, 1}, row{2, 5, 8, 1}, row{1, 10, 8, 1}}) {
    SCOPED_TRACE(r.buttons);
    const concfgstate s = t.start(3, r.device, r.buttons);
    EXPECT_EQ(concfgoffered(s), r.offered);
    EXPECT_EQ(concfgshownitem(s, 9), r.nine);
    EXPECT_EQ(concfgshownitem(s, 6), 6);
    EXPECT_EQ(concfgshownitem(s, 0), 1);
  }
}

TEST(ControllerBindings, AKeyBoundElsewhereClearsTheOtherRow) {
  bindingsfixture t;
  concfgstate s = t.start(3, 0, 100);
  const int16_t taken = s.keys[4];
  // Row 4 must hold a real key by default, or there would be nothing to take away from it.
  ASSERT_GE(taken, 0);
  EXPECT_STRNE(s.names[4].data(), "");
  EXPECT_TRUE(concfgbindkey(s, 9, taken));
  EXPECT_EQ(s.keys[9], taken);
  EXPECT_EQ(s.keys[4], -1);
  EXPECT_STREQ(s.names[4].data(), "");
  EXPECT_STREQ(s.names[9].data(), gettext(0, 519 + taken));
  // A refused key changes nothing.
  const concfgstate before = s;
  EXPECT_FALSE(concfgbindkey(s, 2, 71));
  EXPECT_EQ(s.keys, before.keys);
  EXPECT_TRUE(concfgchanged(s));
}

TEST(ControllerBindings, APadButtonStoresItsMaskAndShowsItsNumber) {
  bindingsfixture t;
  concfgstate s = t.start(3, 1, 10);
  EXPECT_STREQ(s.names[6].data(), "3");  // mask 4
  concfgbindpad(s, 8, 4);
  EXPECT_EQ(s.pads[8], 4);
  EXPECT_STREQ(s.names[8].data(), "3");
  EXPECT_EQ(s.pads[6], -1);
  EXPECT_STREQ(s.names[6].data(), "");
  // The number shown is the mask's bit position plus one: 0x200 is bit 9, so "10".
  concfgbindpad(s, 9, 0x200);
  EXPECT_STREQ(s.names[9].data(), "10");
}

TEST(ControllerBindings, RequiredRowsByModeAndPad) {
  bindingsfixture t;
  struct row {
    int32_t device, buttons, cleared;
    bool unset;
  };
  // A cleared value of -1 leaves the defaults whole. Row 0 is required for the keyboard but not
  // for a pad, and row 7 is required with 10 buttons but not with 3.
  const row rows[] = {
      {0, 100, -1, false}, {0, 100, 0, true},  {0, 100, 7, true},  {0, 100, 8, false},
      {1, 10, -1, false},  {1, 10, 0, false},  {1, 10, 7, true},   {1, 10, 4, true},
      {1, 3, 6, false},    {1, 3, 7, false},   {1, 3, 5, true},    {1, 3, 4, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.device << " " << r.buttons << " " << r.cleared);
    concfgstate s = t.start(3, r.device, r.buttons);
    if (r.cleared >= 0) {
      if (r.device == 0)
        s.keys[size_t(r.cleared)] = -1;
      else
        s.pads[size_t(r.cleared)] = -1;
    }
    EXPECT_EQ(concfgrequiredunset(s), r.unset);
  }
}

TEST(ControllerBindings, ChangesKeptAndTheToggleBeyondTheDefaultUsers) {
  bindingsfixture t;
  concfgstate s = t.start(7, 0, 100);
  EXPECT_FALSE(concfgchanged(s));
  EXPECT_FALSE(concfgcantoggle(s));
  // Called although toggling is not allowed for record 7, to show that the toggle itself refuses;
  // record 8 below is the first allowed.
  concfgtoggle(s);
  EXPECT_EQ(s.padmode, 0);
  ASSERT_TRUE(concfgbindkey(s, 19, 0x20));
  EXPECT_TRUE(concfgchanged(s));
  // Keeping copies the edited tables into the state's own record, which is what the change test
  // compares against.
  concfgkeep(s);
  EXPECT_FALSE(concfgchanged(s));
  EXPECT_EQ(s.record.key(19), 0x20);

  concfgstate u = t.start(8, 0, 100);
  EXPECT_TRUE(concfgcantoggle(u));
  concfgtoggle(u);
  EXPECT_EQ(u.padmode, 1);
  // The toggle rebuilds the names from the pad table, where row 0, a direction, has no button to
  // show.
  EXPECT_STREQ(u.names[4].data(), "1");
  EXPECT_STREQ(u.names[0].data(), "");
}

namespace {

int32_t typed = 0;
// Hands over the typed key once and then gives 0, no key, so one key press ends only one capture
// pass.
int32_t typedkey() {
  const int32_t k = typed;
  typed = 0;
  return k;
}

// Also drops an unread key on the way out, so that it cannot reach the next test.
struct typing {
  typing() { setkeyreader(typedkey); }
  ~typing() {
    setkeyreader(stdkeyreader);
    typed = 0;
  }
};

// Marks a key as down in the shared table for one scope; scan is kept so that the same entry is
// released.
struct holding {
  explicit holding(int32_t s) : scan(s) { keydowntable[size_t(s)].store(1); }
  ~holding() { keydowntable[size_t(scan)].store(0); }
  int32_t scan;
};

}  // namespace

TEST(ControllerBindings, KeyCaptureOnePassAtATime) {
  bindingsfixture t;
  typing keys;
  concfgstate s = t.start(3, 0, 100);
  EXPECT_EQ(concfgkeystep(s, 12), concfgwaiting);
  // Escape changes nothing.
  const concfgstate before = s;
  typed = 27;
  EXPECT_EQ(concfgkeystep(s, 12), concfgcancelled);
  EXPECT_EQ(s.keys, before.keys);
  // A typed character is taken as its key's scan code.
  typed = 'q';
  EXPECT_EQ(concfgkeystep(s, 12), concfgbound);
  EXPECT_EQ(s.keys[12], asciitoscan('q'));
  // The modifiers count while held, by scan code.
  for (int32_t code : {58, 54, 42, 56, 29, 74}) {
    SCOPED_TRACE(code);
    // No character is waiting here, so only the held key can bind. It is released at the end of
    // each turn, before the next code is tried.
    holding h(code);
    EXPECT_EQ(concfgkeystep(s, 13), concfgbound);
    EXPECT_EQ(s.keys[13], code);
  }
}

TEST(ControllerBindings, KeyCaptureRefusesKeysWithoutAName) {
  bindingsfixture t;
  typing keys;
  concfgstate s = t.start(3, 0, 100);
  const concfgstate before = s;
  // Home (scan 71) and Delete (83) of the keypad have no name.
  for (int32_t code : {0x4700, 0x5300}) {
    // These keys carry their scan code in the high byte: 0x4700 >> 8 is 71.
    ASSERT_EQ(asciitoscan(code), code >> 8);
    typed = code;
    EXPECT_EQ(concfgkeystep(s, 12), concfgrefused) << code;
  }
  // A character no key gives.
  for (int32_t c = 1; c < 256; c++)
    if (asciitoscan(c) == 0) {
      typed = c;
      EXPECT_EQ(concfgkeystep(s, 12), concfgrefused) << c;
      break;
    }
  EXPECT_EQ(s.keys, before.keys);
}

TEST(ControllerBindings, PadCaptureTakesTheLowestButtonAndAKeyEndsIt) {
  bindingsfixture t;
  concfgstate s = t.start(3, 1, 10);
  const concfgstate before = s;
  EXPECT_EQ(concfgpadstep(s, 9, 0, 0), concfgwaiting);
  // The key wins over buttons held in the same pass, so nothing is bound.
  EXPECT_EQ(concfgpadstep(s, 9, 0x30, 'a'), concfgcancelled);
  EXPECT_EQ(s.pads, before.pads);
  EXPECT_EQ(concfgpadstep(s, 9, 0x30, 0), concfgbound);
  // 0x30 is 0x10 and 0x20 together; the lower bit, bit 4, is taken and shows as "5".
  EXPECT_EQ(s.pads[9], 0x10);
  EXPECT_STREQ(s.names[9].data(), "5");
  EXPECT_EQ(s.pads[10], -1);  // held 0x10 before
}
