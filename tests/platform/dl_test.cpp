// Modules loaded by name: only plain names from the program's folder, plain
// and decorated entry names, and the fault switches.
#include "plat/dl.h"

#include <gtest/gtest.h>

TEST(PlatModules, PlainNamesOpenFromTheProgramFolder) {
  int before = plat::openmodules();
  plat::module *m = plat::openmodule("fakedrv");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(plat::openmodules(), before + 1);
  // A decorated name finds the plain C export.
  void *plain = plat::findentry(m, "MORVEL_about");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plat::findentry(m, "_MORVEL_about@0"), plain);
  EXPECT_NE(plat::findentry(m, "_MORVEL_writerect@20"), nullptr);
  EXPECT_EQ(plat::findentry(m, "_MORVEL_nosuch@4"), nullptr);
  EXPECT_EQ(plat::findentry(nullptr, "MORVEL_about"), nullptr);
  plat::closemodule(m);
  EXPECT_EQ(plat::openmodules(), before);

  // Names that are paths, carry a suffix or name no file open nothing.
  for (const char *name : {"", "../bin/fakedrv", "/tmp/fakedrv", "fakedrv.so", "fake\\drv", "nosuchmodule"})
    EXPECT_EQ(plat::openmodule(name), nullptr) << name;
  EXPECT_EQ(plat::openmodule(nullptr), nullptr);
  EXPECT_EQ(plat::openmodules(), before);
}

TEST(PlatModules, FaultSwitchesHideALibraryOrAnEntry) {
  plat::dlfaults().missinglibrary.store(true);
  EXPECT_EQ(plat::openmodule("fakedrv"), nullptr);
  plat::resetdlfaults();
  plat::module *m = plat::openmodule("fakedrv");
  ASSERT_NE(m, nullptr);
  plat::setmissingentry("MORVEL_clip");
  EXPECT_EQ(plat::findentry(m, "_MORVEL_clip@16"), nullptr);
  EXPECT_EQ(plat::findentry(m, "MORVEL_clip"), nullptr);
  EXPECT_NE(plat::findentry(m, "_MORVEL_clearwindow@0"), nullptr);
  plat::resetdlfaults();
  EXPECT_NE(plat::findentry(m, "_MORVEL_clip@16"), nullptr);
  plat::closemodule(m);
}
