// System information and the activation watch: free space in 64 bits, the
// joystick list, sizes on disk, and one rest and one restore of the renderer
// for each switch away and back.
#include "data/sysinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/activate.h"
#include "data/stubs.h"
#include "fakedriverhost.h"
#include "filefixture.h"
#include "graphics.h"
#include "mem.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/headless.h"
#include "plat/joystick.h"
#include "plat/ui.h"
#include "startup.h"
#include "winscript.h"

namespace {

plat::joycaps pad(const char *product, uint32_t buttons) {
  plat::joycaps c{};
  snprintf(c.product, sizeof c.product, "%s", product);
  snprintf(c.regkey, sizeof c.regkey, "%s", "rinkjoy");
  c.buttons = buttons;
  c.axes = 2;
  c.xmax = c.ymax = 65535;
  return c;
}

}  // namespace

TEST(SysInfo, FreeSpaceIsCountedIn64Bits) {
  tempdrive c;
  plat::diskgeometry g{};
  ASSERT_TRUE(plat::diskinfo("C:\\", &g));
  uint64_t cluster = uint64_t(g.bytespersector) * g.sectorspercluster;
  // A fixed room, so other programs writing to the disk change nothing
  // between the reads.
  plat::faults().filediskroom = int64_t(cluster) * 10000;
  EXPECT_EQ(diskfreekb('c'), diskfreekb('C'));
  ASSERT_TRUE(plat::diskinfo("C:\\", &g));
  EXPECT_EQ(diskfreekb('C'), g.freeclusters * g.bytespersector * g.sectorspercluster / 1024);
  EXPECT_EQ(diskfreekb('C'), cluster * 10000 / 1024);
  plat::faults().filediskroom = -1;
  // 8 GB free: a 32-bit product would read 0 here and fail the start-up check.
  EXPECT_EQ(clusterkb(2u << 20, 512, 8), 8ull << 20);
  EXPECT_EQ(clusterkb(UINT64_MAX / 8, 4096, 1), UINT64_MAX >> 10);  // saturates
  EXPECT_EQ(diskfreekb('Q'), 0u);  // no such drive
}

TEST(SysInfo, SizeOnDiskIsRoundedToWholeClusters) {
  tempdrive c;
  initmem(1 << 20);
  plat::diskgeometry g{};
  ASSERT_TRUE(plat::diskinfo("C:\\", &g));
  uint64_t cluster = uint64_t(g.bytespersector) * g.sectorspercluster;
  ASSERT_GT(cluster, 1u);
  writebytes(c.host("a.bin"), patternbytes(size_t(cluster) + 1));
  writebytes(c.host("b.bin"), patternbytes(size_t(cluster) * 2));
  EXPECT_EQ(filesizeof("C:\\A.BIN"), int32_t(cluster) + 1);
  EXPECT_EQ(filesizeondisk("C:\\A.BIN", 'c'), cluster * 2);
  EXPECT_EQ(filesizeondisk("C:\\B.BIN", 'C'), cluster * 2);
}

TEST(SysInfo, TheJoystickListHasSixEntries) {
  // The first pad's name comes from the registry, longer than an entry holds.
  registryfile reg(
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\MediaResources\\Joystick\\rinkjoy\\"
      "CurrentJoystickSettings]\n\"Joystick1OEMName\"=string:\"padkey\"\n"
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\"
      "Joystick\\OEM\\PADKEY]\n\"OEMName\"=string:\"Pad with a name that is longer than thirty-one\"\n");
  std::array<joystickinfo, joystickinfocount> list;
  list.fill(joystickinfo{});
  ASSERT_EQ(plat::plugjoystick(1, pad("Pad", 10)), 0);
  ASSERT_EQ(plat::plugjoystick(2, pad("Stick", 4)), 1);
  EXPECT_EQ(enumjoysticks(list), 0);
  EXPECT_EQ(list[0].index(), 0);
  EXPECT_STREQ(list[0].name(), "Pad with a name that is longer ");
  EXPECT_EQ(list[0].buttons(), 10);
  EXPECT_EQ(list[0].axes() & 3, 3);
  EXPECT_EQ(list[1].index(), 1);
  EXPECT_STREQ(list[1].name(), "Stick");
  EXPECT_EQ(list[1].buttons(), 4);
  for (int i = 2; i < joystickinfocount; i++) {
    EXPECT_EQ(list[i].index(), -1);
    EXPECT_STREQ(list[i].name(), "");
  }
  // Without the joystick service: all six empty and -1.
  plat::faults().nojoysticks = true;
  EXPECT_EQ(enumjoysticks(list), -1);
  for (const joystickinfo &j : list) EXPECT_EQ(j.index(), -1);
  plat::faults().nojoysticks = false;
}

TEST(SysInfo, SmallQueries) {
  int32_t platform = 0, version = 0, flags = 0;
  EXPECT_EQ(osversion(&platform, &version), 0);
  EXPECT_EQ(platform, 3);
  EXPECT_EQ(directxflags(&flags), 0);
  EXPECT_EQ(flags, 13);
  uint32_t mask = 0;
  tempdrive c;
  EXPECT_EQ(logicaldrives(&mask, 0), 0);
  EXPECT_NE(mask & (1u << 2), 0u);  // C:
  EXPECT_EQ(sysinfonop(), 0);
}

TEST(Activation, WithoutHardwareTheCheckOnlyReports) {
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  fake.state().clearlog();
  ASSERT_NE(openwindow(), nullptr);
  hookactivateapp();
  injectstep(plat::headless::scriptstep{plat::msg_activateapp, 0, 0, 0});
  syncwindow();
  EXPECT_EQ(libactive(), 0);  // the library's own handler still sees the message
  for (int poll = 0; poll < 3; poll++) EXPECT_EQ(appactivecheckfe(0), 1);
  injectstep(plat::headless::scriptstep{plat::msg_activateapp, 1, 0, 0});
  syncwindow();
  EXPECT_EQ(appactivecheckfe(0), 0);
  EXPECT_EQ(appactivecheckfe(0), 0);
  EXPECT_EQ(appeverinactive, 1);
  EXPECT_TRUE(fake.log().empty());
  closemainwindow();
}

TEST(Activation, OneRestAndOneRestoreForEachSwitch) {
  fakedriverhold fake;
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  fake.state().clearlog();
  ASSERT_NE(openwindow(), nullptr);
  hookactivateapp();
  hookactivateapp();  // hooking twice does not chain the handler to itself
  winmessagehandler handler = getwinmessagehandler(plat::msg_activateapp);
  ASSERT_NE(handler, nullptr);
  // Messages for another window, or without the display record, are not looked at.
  intptr_t result = 0;
  EXPECT_EQ(handler(nullptr, getmainhwnd(), plat::msg_activateapp, 0, 0, &result), 0);
  plat::window *other = reinterpret_cast<plat::window *>(uintptr_t(0x1000));
  EXPECT_EQ(handler(&displayrecord, other, plat::msg_activateapp, 0, 0, &result), 0);
  EXPECT_EQ(appactivecheckgame(1), 0);

  injectstep(plat::headless::scriptstep{plat::msg_activateapp, 0, 0, 0});
  syncwindow();
  for (int poll = 0; poll < 4; poll++) EXPECT_EQ(appactivecheckgame(1), 1);
  EXPECT_EQ(fake.log(), (std::vector<std::string>{"flushwindow", "treset", "setstate 108 1"}));
  fake.state().clearlog();
  injectstep(plat::headless::scriptstep{plat::msg_activateapp, 1, 0, 0});
  syncwindow();
  EXPECT_EQ(appactivecheckgame(1), 2);
  EXPECT_EQ(appactivecheckgame(1), 0);
  EXPECT_EQ(fake.log(), (std::vector<std::string>{"setstate 35 0", "setvideomode 1 2 1", "setstate 108 0"}));
  closemainwindow();
}
