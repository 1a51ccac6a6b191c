// The renderer driver interface's records, the loader (names, binding,
// version check, missing entries) and the slot bank, against the fake
// driver module.
#include "morveldll.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "fakedriverhost.h"
#include "hal.h"
#include "plat/dl.h"
#include "voodoo.h"

namespace {

// Runs call with standard output captured; what it printed.
template <typename F>
std::string printed(F call) {
  // GoogleTest allows one capture of standard output at a time, so call must not start its own,
  // and the capture lasts until the text is fetched.
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

// Every entry of the live table, in slot order.
std::vector<void *> liveentries() {
  std::vector<void *> v;
// MORVEL_ENTRIES applies this macro to each entry of the interface, so the list follows the table
// by itself when an entry is added. The bytes argument is not needed here.
#define MORVEL_TAKE(name, bytes) v.push_back(reinterpret_cast<void *>(driverentries.MORVEL_##name));
  MORVEL_ENTRIES(MORVEL_TAKE)
#undef MORVEL_TAKE
  return v;
}

// The same walk over a stored slot. The module field is not an entry and is not in the list, so
// tests check it separately.
std::vector<void *> slotentries(const driverslot &s) {
  std::vector<void *> v;
#define MORVEL_TAKE(name, bytes) v.push_back(reinterpret_cast<void *>(s.MORVEL_##name));
  MORVEL_ENTRIES(MORVEL_TAKE)
#undef MORVEL_TAKE
  return v;
}

bool allnull(const std::vector<void *> &v) {
  for (void *p : v)
    if (p != nullptr) return false;
  return true;
}

// The environment variable set for one test.
struct drivername {
  // The last argument makes setenv replace an existing value. The destructor removes the variable
  // altogether, so it must go out of scope before code that expects no environment name.
  explicit drivername(const char *value) { setenv("MORVEL_DRIVERNAME", value, 1); }
  ~drivername() { unsetenv("MORVEL_DRIVERNAME"); }
};

}  // namespace

TEST(DriverRecords, CardIdsFormatNamesAndLayouts) {
  EXPECT_EQ(MORVEL_CARD_D3D, 0x44334435u);
  EXPECT_EQ(MORVEL_CARD_VOODOO2, 0x33444632u);
  EXPECT_EQ(MORVEL_CARD_RAGE, 0x52414745u);
  EXPECT_EQ(MORVEL_CARD_3DFX, 0x33444658u);
  const std::vector<std::string> names = {"TEXTURE_NA",        "TEXTURE_INDEX_4",   "TEXTURE_INDEX_8",
                                          "TEXTURE_ARGB_1555", "TEXTURE_RGB_565",   "TEXTURE_RGB_888",
                                          "TEXTURE_ARGB_8888", "TEXTURE_ARGB_4444", "TEXTURE_ALPHAINTENSITY_44",
                                          "TEXTURE_ALPHAINDEX_88", "TEXTURE_RGB_555"};
  // Ids 0 to 10 index the names directly; an id on either side of that range gets the name of id
  // 0.
  for (int32_t id = 0; id < 11; id++) EXPECT_EQ(textureformatname(id), names[id]) << id;
  EXPECT_STREQ(textureformatname(11), "TEXTURE_NA");
  EXPECT_STREQ(textureformatname(-1), "TEXTURE_NA");
  EXPECT_EQ(TEXTURE_RGB_555, 10);

  // The records without pointers keep their binary layout.
  EXPECT_EQ(sizeof(screenvertex), 32u);
  EXPECT_EQ(offsetof(screenvertex, rhw), 12u);
  EXPECT_EQ(offsetof(screenvertex, colour), 16u);
  EXPECT_EQ(offsetof(screenvertex, specular), 20u);
  EXPECT_EQ(offsetof(screenvertex, u), 24u);
  // These offsets are checked exactly because the record holds no pointers, so its size does not
  // depend on the pointer width of the build.
  EXPECT_EQ(sizeof(drivermode), 40u);
  EXPECT_EQ(offsetof(drivermode, format), 12u);
  EXPECT_EQ(offsetof(drivermode, depthbuffers), 24u);
  // The records with pointers keep their field order; the leading words keep
  // their offsets.
  EXPECT_EQ(offsetof(driverabout, version), 8u);
  EXPECT_EQ(offsetof(driverabout, texturemaxformat), 44u);
  EXPECT_LT(offsetof(driverabout, textureformats), offsetof(driverabout, palettemaxformat));
  EXPECT_LT(offsetof(driverabout, modes), offsetof(driverabout, cardname));
  EXPECT_LT(offsetof(driverabout, cardname), offsetof(driverabout, cardkind));
  EXPECT_LT(offsetof(driverabout, capabilities), offsetof(driverabout, reserved2));
  EXPECT_EQ(offsetof(lockrecord, pixels), 0u);
  EXPECT_LT(offsetof(lockrecord, pitch), offsetof(lockrecord, format));
  EXPECT_LT(offsetof(lockrecord, height), offsetof(lockrecord, buffer));
  // The record is eight pointers and nothing else, with hostquery as the last, so its size is
  // stated in pointers and not in bytes.
  EXPECT_EQ(sizeof(hostservices), 8 * sizeof(void *));
  EXPECT_EQ(offsetof(hostservices, hostquery), 7 * sizeof(void *));
}

TEST(DriverRecords, DecoratedNamesCountArgumentBytes) {
  const std::vector<std::string> expected = {
      "_MORVEL_about@0",        "_MORVEL_is@0",           "_MORVEL_init@0",         "_MORVEL_restore@0",
      "_MORVEL_selectdisplay@4", "_MORVEL_setvideomode@12", "_MORVEL_talloc@20",      "_MORVEL_tupdate@12",
      "_MORVEL_treset@0",       "_MORVEL_window@4",       "_MORVEL_clearwindow@0",  "_MORVEL_flushwindow@0",
      "_MORVEL_pageflip@0",     "_MORVEL_idle@0",         "_MORVEL_sync@4",         "_MORVEL_clip@16",
      "_MORVEL_setstate@8",     "_MORVEL_settexture@4",   "_MORVEL_lockwindow@0",   "_MORVEL_unlockwindow@4",
      "_MORVEL_readrect@20",    "_MORVEL_writerect@20",   "_MORVEL_drawquad@16",    "_MORVEL_drawquadmesh@12",
      "_MORVEL_drawtri@12",     "_MORVEL_drawtrimesh@12", "_MORVEL_drawtristrip@8", "_MORVEL_drawtrifan@8",
      "_MORVEL_drawline@8",     "_MORVEL_drawlinemesh@12", "_MORVEL_drawlinestrip@8", "_MORVEL_drawpoint@4",
      "_MORVEL_drawpointmesh@12", "_MORVEL_drawpointstrip@8"};
  // Slots count from 1 and the vector from 0. The number after @ is four bytes for each argument:
  // four integers in clip give 16, and three vertex pointers in drawtri give 12, even where
  // pointers are wider than four bytes.
  for (int32_t slot = 1; slot <= 34; slot++) EXPECT_EQ(morvelexportname(slot), expected[slot - 1]) << slot;
  EXPECT_EQ(morvelexportname(0), nullptr);
  EXPECT_EQ(morvelexportname(35), nullptr);
}

TEST(DriverLoader, EveryEntryBindsAndTheVersionIsToldFirst) {
  fakedriverhold fake;
  // The fixture already holds the module open and is part of this count, so the rise of one below
  // is the loader's own hold.
  int before = plat::openmodules();
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  EXPECT_EQ(plat::openmodules(), before + 1);
  EXPECT_EQ(driverentries.module, static_cast<void *>(fake.module));  // one module, two holders
  for (void *p : liveentries()) EXPECT_NE(p, nullptr);
  // The driver is told the interface version, 104, before it is asked about itself, so its answer
  // can depend on the version the library speaks.
  EXPECT_EQ(fake.log(), (std::vector<std::string>{"setstate 31 104", "about"}));
  EXPECT_EQ(fake.state().interfaceversion, 104);

  // The calls reach the module's own entries.
  fake.state().clearlog();
  EXPECT_EQ(MORVEL_is(), 100);
  MORVEL_clip(1, 2, 3, 4);
  // The log prints the value as unsigned decimal: 0xFFB0B0E0 is 4289769696. A signed reading would
  // give a negative number.
  MORVEL_setstate(state_fogcolour, 0xFFB0B0E0u);
  screenvertex v[4] = {{1, 2, 0.5f, 1, 0xFF000000u, 0, 0, 0}, {3, 4, 0, 1, 0, 0, 1, 0}, {5, 6, 0, 1, 0, 0, 1, 1},
                       {7, 8, 0, 1, 0, 0, 0, 1}};
  // Two triangles take 2 * 3 = 6 indices but share vertices 0 and 2, so four vertices are enough.
  const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
  MORVEL_drawtrimesh(2, v, indices);
  MORVEL_drawtri(&v[0], &v[1], &v[2]);
  EXPECT_EQ(fake.log(), (std::vector<std::string>{"is", "clip 1 2 3 4", "setstate 15 4289769696", "drawtrimesh 2",
                                                  "drawtri"}));
  // The calls are numbered from the clearlog above: is, clip, setstate, then the mesh at 3 and the
  // single triangle at 4. Another call put in before them shifts these indices.
  const fakecall &mesh = fake.state().calls[3];
  EXPECT_EQ(mesh.indices, std::vector<uint32_t>(indices, indices + 6));
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[3].x, 7.0f);
  EXPECT_EQ(fake.state().calls[4].vertices[0].colour, 0xFF000000u);
}

TEST(DriverLoader, ANullRecordIsSuccess) {
  fakedriverhold fake;
  // A driver that answers about with a null record gives no version to compare, so the check is
  // passed over and the module stays bound.
  fake.state().aboutnull = true;
  EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
  EXPECT_NE(driverentries.module, nullptr);
}

TEST(DriverLoader, AnotherVersionIsReportedAndLeftUnbound) {
  fakedriverhold fake;
  fake.state().about.version = 103;
  int before = plat::openmodules();
  // The result starts at -1, which the loader does not return here, so a 0 below comes from the
  // call.
  int32_t result = -1;
  std::string out = printed([&] { result = MORVEL_opendll("fakedrv"); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out,
            "MORVEL_opendll - DRIVER VERSION MISMATCH.\nLIBRARY WANTS 104. YOUR MODULE IS 103.\nUSING 103 WILL WORK "
            "EXCEPT FOR ABOUTDISPLAYMODES\n");
  EXPECT_EQ(driverentries.module, nullptr);
  EXPECT_TRUE(allnull(liveentries()));
  // The module was opened and called before its version was known; refusing it must also release
  // it, or the open count would be one higher.
  EXPECT_EQ(plat::openmodules(), before);
  EXPECT_EQ(fake.log(), (std::vector<std::string>{"setstate 31 104", "about"}));
}

TEST(DriverLoader, RefusedAndMissingNamesGiveZeroAndPrintNothing) {
  fakedriverhold fake;
  struct refused {
    const char *name;
    bool missinglibrary;
  };
  // Names with a dot, slash or space, empty names and names that are too long, such as the 17
  // letters of fakedrv_long_name, fail the name check. The last row has a good name and fails
  // because the library is made to look missing.
  const refused cases[] = {
      {nullptr, false},        {"", false},          {"../fakedrv", false},     {"fakedrv.so", false},
      {"bin/fakedrv", false},  {"fake drv", false},  {"fakedrv_long_name", false}, {"nosuchdriver", false},
      {"fakedrv", true},
  };
  int before = plat::openmodules();
  for (const refused &c : cases) {
    // The fault is stored anew for each row, so it is on only for the row that asks for it.
    plat::dlfaults().missinglibrary.store(c.missinglibrary);
    int32_t result = -1;
    std::string out = printed([&] { result = MORVEL_opendll(c.name); });
    EXPECT_EQ(result, 0) << (c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(out, "");
    EXPECT_EQ(driverentries.module, nullptr);
    EXPECT_TRUE(allnull(liveentries()));
  }
  plat::resetdlfaults();
  EXPECT_EQ(plat::openmodules(), before);
  // No driver entry may have run for any of these names, not even the version call.
  EXPECT_TRUE(fake.log().empty());
}

TEST(DriverLoader, TheSecondNameHasAnAAppended) {
  fakedriverhold fake;  // puts the loader back at the end
  // "fakealt" is missing; "fakealta" is the module.
  EXPECT_EQ(MORVEL_opendll("fakealt"), 1);
  // Opening a module that is already loaded gives the same handle and one more hold. The test
  // needs the handle only to compare it and has to give its hold back.
  plat::module *alt = plat::openmodule("fakealta");
  ASSERT_NE(alt, nullptr);
  EXPECT_EQ(driverentries.module, static_cast<void *>(alt));
  plat::closemodule(alt);
  MORVEL_closedll();
  // The second name is allowed one character more than the first: a 15-letter
  // name's second try has 16, a 16-letter name is refused outright.
  EXPECT_TRUE(checkmodulename("abcdefghijklmno"));
  EXPECT_FALSE(checkmodulename("abcdefghijklmnop"));
  EXPECT_TRUE(checkmodulename("abcdefghijklmnop", modulenamelength + 1));
  // This name has 15 letters, so it passes the first check, and its second try, with the added
  // letter, has 16. Both are looked for and neither exists.
  EXPECT_EQ(MORVEL_opendll("fakealt_padding"), 0);
}

TEST(DriverLoader, AMissingEntryAnswersZeroAndReportsOnce) {
  fakedriverhold fake;
  // The fault has to be set before opening, because entries are looked up while the module is
  // bound. Clearing it afterwards does not bring the entry back.
  plat::setmissingentry("MORVEL_clip");
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  plat::resetdlfaults();
  ASSERT_NE(driverentries.MORVEL_clip, nullptr);
  int32_t first = -1, second = -1;
  std::string out = printed([&] {
    first = MORVEL_clip(0, 0, 10, 10);
    second = MORVEL_clip(0, 0, 20, 20);
  });
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(out, "MORVEL_opendll - DRIVER MODULE HAS NO ENTRY _MORVEL_clip@16.\n");
  EXPECT_EQ(fake.log({"clip"}), std::vector<std::string>{});
  MORVEL_closedll();

  // The idle and about entries stay null when missing: their callers test them.
  plat::setmissingentry("MORVEL_idle");
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  EXPECT_EQ(driverentries.MORVEL_idle, nullptr);
  MORVEL_closedll();
  plat::setmissingentry("MORVEL_about");
  fake.state().clearlog();
  // Without an about entry there is no version to check, so opening succeeds and the log holds
  // only the version call.
  EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
  EXPECT_EQ(driverentries.MORVEL_about, nullptr);
  EXPECT_EQ(fake.log(), std::vector<std::string>{"setstate 31 104"});
  plat::resetdlfaults();
}

TEST(DriverLoader, SetDriverTakesABangNameOrTheEnvironment) {
  fakedriverhold fake;
  {
    // "!" drops itself and beats the environment.
    drivername env("nosuchdriver");
    EXPECT_EQ(MORVEL_setdriver("!fakedrv"), 1);
    EXPECT_EQ(driverentries.module, static_cast<void *>(fake.module));
    EXPECT_EQ(getdriverslot(), 1);  // slot 0 became 1
    // Without "!" the environment's name replaces the one given.
    EXPECT_EQ(MORVEL_setdriver("fakedrv"), 0);
    EXPECT_EQ(driverentries.module, nullptr);  // the bound module was closed first
  }
  {
    drivername env("fakealt");  // and its second name is the environment's + "a"
    int before = plat::openmodules();
    // The argument is ignored in favour of fakealt, which is missing, so the loader goes on to
    // fakealta.
    EXPECT_EQ(MORVEL_setdriver("fakedrv"), 1);
    EXPECT_EQ(plat::openmodules(), before + 1);
    plat::module *alt = plat::openmodule("fakealta");
    EXPECT_EQ(driverentries.module, static_cast<void *>(alt));
    plat::closemodule(alt);
    // Binding again closes the bound module first: one module stays bound.
    EXPECT_EQ(MORVEL_setdriver("!fakedrv"), 1);
    EXPECT_EQ(plat::openmodules(), before + 1);
    EXPECT_EQ(driverentries.module, static_cast<void *>(fake.module));
  }
  // "!" alone and a refused name fail like a missing module.
  EXPECT_EQ(MORVEL_setdriver("!"), 0);
  EXPECT_EQ(MORVEL_setdriver("!fake/drv"), 0);
}

TEST(DriverSlots, TheBankAndItsNumbers) {
  EXPECT_EQ(numdriverslots(), 8);
  // The test relies on slot 0 being current and empty at the start, so tests that ran earlier must
  // have put the loader back.
  EXPECT_EQ(getdriverslot(), 0);
  EXPECT_TRUE(allnull(slotentries(driverslots[0])));
  // Slot 1 is the built-in driver: no module, no idle entry.
  EXPECT_EQ(driverslots[1].module, nullptr);
  EXPECT_EQ(driverslots[1].MORVEL_idle, nullptr);
  EXPECT_EQ(driverslots[1].MORVEL_about, &VOODOO_about);
  EXPECT_EQ(driverslots[1].MORVEL_drawpointstrip, &VOODOO_drawpointstrip);
  for (int32_t s = 2; s < 8; s++) EXPECT_TRUE(allnull(slotentries(driverslots[s]))) << s;

  // Numbers outside 0..7 mean slot 0.
  selectdriverslot(1);
  EXPECT_EQ(getdriverslot(), 1);
  EXPECT_EQ(driverentries.MORVEL_about, &VOODOO_about);
  selectdriverslot(9);
  EXPECT_EQ(getdriverslot(), 0);
  EXPECT_TRUE(allnull(liveentries()));
  selectdriverslot(1);
  // Storing goes the other way, from the live table into the slot, and -1 is taken as slot 0 as
  // well.
  storedriverslot(-1);
  EXPECT_EQ(driverslots[0].MORVEL_is, &VOODOO_is);
  storedriverslot(5);
  EXPECT_EQ(driverslots[5].MORVEL_tupdate, &VOODOO_tupdate);

  // Closing with nothing bound still empties the current slot and makes 0 current.
  driverslots[0] = driverslot{};
  selectdriverslot(5);
  MORVEL_closedll();
  EXPECT_EQ(getdriverslot(), 0);
  EXPECT_TRUE(allnull(slotentries(driverslots[5])));
  EXPECT_TRUE(allnull(liveentries()));
  // Puts the built-in driver back in slot 1 and empties the others, so the bank is as the next
  // test expects it.
  resetdriverslots();
  EXPECT_EQ(driverslots[0].MORVEL_is, nullptr);
  EXPECT_EQ(driverslots[1].MORVEL_is, &VOODOO_is);
}

TEST(DriverSlots, AClosedModuleLeavesItsSlotEmpty) {
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_setdriver("!fakedrv"), 1);
  ASSERT_EQ(getdriverslot(), 1);
  // The bound driver is copied into the bank, so the module's addresses now exist in two places.
  // Closing has to clear both, or a later select would bring back pointers into an unloaded
  // module.
  storedriverslot(1);
  EXPECT_EQ(driverslots[1].module, static_cast<void *>(fake.module));
  MORVEL_closedll();
  EXPECT_EQ(getdriverslot(), 0);
  EXPECT_EQ(driverslots[1].module, nullptr);
  EXPECT_TRUE(allnull(slotentries(driverslots[1])));
  // Unbound entries answer 0 instead of being called.
  EXPECT_EQ(MORVEL_is(), 0);
  // An entry that returns a pointer answers null when it is unbound, the counterpart of the 0
  // above.
  EXPECT_EQ(MORVEL_lockwindow(), nullptr);
}
