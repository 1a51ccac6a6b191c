// Joysticks over the stand-in's slots: counted versus plugged in, names from
// the registry's OEM keys, axis flags, centred positions and the hat.
#include "joystick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/faults.h"
#include "plat/joystick.h"
#include "winscript.h"

namespace {

// Checks joystick reading against simulated devices: padcaps describes a device, plugjoystick puts
// it in one of 16 slots, and getjoystickinfo and readjoystick are asked about that slot. The first
// of these gives the name, button count and axis flags, the second the current position; both take
// null for values that are not wanted and return 0 for a slot with nothing plugged in. Names come
// from a scripted registry, where the device's regkey leads to its settings and from there to an
// OEM key. Slots belong to device ids, so plugging an id in again gives it its old slot.
plat::joycaps padcaps(const char *product, uint32_t axes, bool pov, uint32_t buttons = 8) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "%s", product);
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = buttons;
  c.axes = axes;
  uint32_t *maxes[6] = {&c.xmax, &c.ymax, &c.zmax, &c.rmax, &c.umax, &c.vmax};
  // Axes are granted in the order x, y, z, r, u, v. The minimums stay 0 from the initialisation,
  // so each granted axis ranges from 0 to 65535.
  for (uint32_t a = 0; a < axes && a < 6; a++) *maxes[a] = 65535;
  // x and y have no capability flag, so their maximum alone tells whether they exist; a count of 4
  // sets the flags for z and r.
  c.hasz = axes > 2;
  c.hasr = axes > 3;
  c.hasu = axes > 4;
  c.hasv = axes > 5;
  c.haspov = pov;
  return c;
}

// The key above the settings must match the regkey that padcaps fills in, or the OEM look-up finds
// nothing.
const char *const settingspath =
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\MediaResources\\Joystick\\rinkjoy\\"
    "CurrentJoystickSettings]\n";
// Left open at the end: each test adds its own key name and the closing bracket.
const char *const oempath =
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\Joystick\\OEM\\";

}  // namespace

TEST(Joystick, EverySlotIsCountedAndOnlyPluggedOnesAnswer) {
  // Nothing is plugged in yet, so the count is the number of slots and not of devices.
  EXPECT_EQ(countjoysticks(), 16);
  EXPECT_EQ(joystickcounted, 1);
  EXPECT_EQ(readjoystick(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  char name[joynamesize];
  EXPECT_EQ(getjoystickinfo(0, name, nullptr, nullptr), 0);
  int slot = plat::plugjoystick(1, padcaps("Pad", 2, false));
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(readjoystick(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  int32_t buttons = 0;
  EXPECT_EQ(getjoystickinfo(0, name, &buttons, nullptr), 1);
  EXPECT_EQ(buttons, 8);
  plat::unplugjoystick(0);
  EXPECT_EQ(getjoystickinfo(0, name, nullptr, nullptr), 0);
  // 16 is the first number past the last slot; the negative and the large one must be turned away
  // as well.
  for (int n : {16, -1, 1000}) {
    EXPECT_EQ(readjoystick(n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(getjoystickinfo(n, nullptr, nullptr, nullptr), 0);
  }
}

TEST(Joystick, WithoutTheServiceThereAreNone) {
  plat::faults().nojoysticks.store(true);
  EXPECT_EQ(countjoysticks(), 0);
  EXPECT_EQ(getjoystickinfo(0, nullptr, nullptr, nullptr), 0);
  // The fault is global and would otherwise hide the joysticks from later tests.
  plat::faults().nojoysticks.store(false);
}

TEST(Joystick, TheNameIsTheOemNameFromTheRegistryElseTheProductName) {
  // Value names count from 1, so Joystick1OEMName belongs to slot 0 and the third one to slot 2.
  // The mixed case of the value name and of padkey shows that the look-up ignores case.
  registryfile reg(std::string(settingspath) + "\"Joystick1OEMName\"=string:\"padkey\"\n" +
                   "\"joystick3oemname\"=string:\"..\\\\..\\\\evil\"\n" + oempath + "PADKEY]\n" +
                   "\"OEMName\"=string:\"Super Pad 2000\"\n");
  plat::plugjoystick(1, padcaps("Driver Pad", 2, false));
  plat::plugjoystick(2, padcaps("Second Pad", 2, false));
  plat::plugjoystick(3, padcaps("Third Pad", 2, false));
  char name[joynamesize];
  ASSERT_EQ(getjoystickinfo(0, name, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "Super Pad 2000");
  ASSERT_EQ(getjoystickinfo(1, name, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "Second Pad");  // no OEM entry
  ASSERT_EQ(getjoystickinfo(2, name, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "Third Pad");  // an OEM name that leaves the OEM key is not followed
}

TEST(Joystick, AnOemNameFillsTheBufferAtMostAndALongerOneIsNotTaken) {
  // The first length fills the buffer exactly, with one byte left for the terminator; the second
  // is far too long.
  for (size_t length : {size_t{joynamesize - 1}, size_t{400}}) {
    std::string oem(length, 'n');
    registryfile reg(std::string(settingspath) + "\"Joystick1OEMName\"=string:\"k\"\n" + oempath + "k]\n" +
                     "\"OEMName\"=string:\"" + oem + "\"\n");
    plat::plugjoystick(1, padcaps("Pad", 2, false));
    // The 16 extra bytes, filled with a marker, reveal a write past the size the function may use.
    char name[joynamesize + 16];
    memset(name, 'x', sizeof name);
    ASSERT_EQ(getjoystickinfo(0, name, nullptr, nullptr), 1);
    // A name that is too long is not cut short: the product name is used in its place.
    EXPECT_EQ(std::string(name), length < joynamesize ? oem : std::string("Pad"));
    EXPECT_EQ(name[joynamesize], 'x');  // nothing written past the buffer
  }
}

TEST(Joystick, AxisFlagsFollowTheRangesAndCapabilities) {
  struct flagcase {
    plat::joycaps caps;
    int32_t flags;
  };
  plat::joycaps flatx = padcaps("Flat", 2, false);
  // The maximum equals the minimum, so X has no travel and loses its flag while Y keeps its own.
  flatx.xmax = flatx.xmin = 500;  // an empty X range
  // "Six" expects 0x3F, one bit for each of the six axes and none for the hat.
  flagcase cases[] = {
      {padcaps("Two", 2, false), joyaxis_x | joyaxis_y},
      {flatx, joyaxis_y},
      {padcaps("Four", 4, true), joyaxis_x | joyaxis_y | joyaxis_z | joyaxis_r | joyaxis_pov},
      {padcaps("Six", 6, false), 0x3F},
      {padcaps("None", 0, false), 0},
  };
  int i = 0;
  for (const flagcase &c : cases) {
    // Each case gets its own device id and so a slot of its own.
    int slot = plat::plugjoystick(100 + i++, c.caps);
    ASSERT_GE(slot, 0);
    int32_t flags = -1;
    ASSERT_EQ(getjoystickinfo(slot, nullptr, nullptr, &flags), 1);
    EXPECT_EQ(flags, c.flags) << c.caps.product;
  }
}

TEST(Joystick, PositionsAreCentredWithADeadZoneAndTheHatRestsCentred) {
  int slot = plat::plugjoystick(1, padcaps("Pad", 3, true));
  // Starting values differ from the expected ones, so a value left unfilled fails the checks.
  uint32_t b = 99, x = 0, y = 0, z = 0, r = 12345, pov = 0;
  ASSERT_EQ(readjoystick(slot, &b, &x, &y, &z, nullptr, nullptr, nullptr, &pov), 1);
  // The middle of 0 to 65535, rounded down.
  EXPECT_EQ(x, 32767u);
  EXPECT_EQ(y, 32767u);
  EXPECT_EQ(pov, 0xFFFFu);
  EXPECT_EQ(b, 0u);
  struct axiscase {
    uint32_t raw, read;
  };
  // Readings up to and including joydeadzone away from the centre become 32767. One step further
  // the raw value passes through as it is, without rescaling, so the reading jumps at the edge.
  const axiscase cases[] = {
      {32767 + 100, 32767},                       // inside the dead zone
      {32767 - plat::joydeadzone, 32767},         // its edge
      {32767 + plat::joydeadzone + 1, 32767 + plat::joydeadzone + 1},
      {0, 0},
      {65535, 65535},
  };
  for (const axiscase &c : cases) {
    // Only x varies between the cases. 0x5 sets button bits 0 and 2, and 9000 is passed on
    // unchanged as the hat's value.
    plat::setjoystickstate(slot, plat::joyraw{{c.raw, 40000, 1000, 0, 0, 0}, 0x5, 9000});
    ASSERT_EQ(readjoystick(slot, &b, &x, &y, &z, nullptr, nullptr, nullptr, &pov), 1);
    EXPECT_EQ(x, c.read) << c.raw;
    EXPECT_EQ(y, 40000u);
    EXPECT_EQ(z, 1000u);
    EXPECT_EQ(b, 5u);
    EXPECT_EQ(pov, 9000u);
  }
  // Only the values asked for are filled.
  ASSERT_EQ(readjoystick(slot, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(r, 32767u);  // an axis the device lacks reads centred
}

TEST(Joystick, ADeviceKeepsItsSlotAcrossUnplugging) {
  EXPECT_EQ(plat::plugjoystick(0xA, padcaps("A", 2, false)), 0);
  EXPECT_EQ(plat::plugjoystick(0xB, padcaps("B", 2, false)), 1);
  plat::unplugjoystick(0);
  EXPECT_EQ(plat::plugjoystick(0xC, padcaps("C", 2, false)), 2);  // A's slot stays A's while another is free
  // Device A finds its old slot 0 again, although B and C were plugged in meanwhile.
  EXPECT_EQ(plat::plugjoystick(0xA, padcaps("A", 2, false)), 0);
  // Fills slots 3 to 15, so with A, B and C all 16 are taken and one more device gets -1.
  for (int i = 3; i < 16; i++) EXPECT_EQ(plat::plugjoystick(0x100 + i, padcaps("N", 2, false)), i);
  EXPECT_EQ(plat::plugjoystick(0x200, padcaps("X", 2, false)), -1);
}
