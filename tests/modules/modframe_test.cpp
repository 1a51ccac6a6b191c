// The module frame as the Direct3D module carries it: the 34 entries bound
// by their decorated names in ordinal order, the library entry, the version
// record and the states every module answers with 0.
#include <gtest/gtest.h>

#include <cstring>

#include "lumenfixture.h"
#include "modframe.h"

namespace lumentest {
namespace {

plat::module *bound() { return static_cast<plat::module *>(driverentries.module); }

TEST_F(Lumen, EveryEntryBindsByItsDecoratedNameInOrdinalOrder) {
  const auto *info = static_cast<const moduleversion *>(plat::findentry(bound(), "moduleinfo"));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->exportcount, 34);
  // Alphabetical, but drawpointstrip is ordinal 8 and drawpointmesh 9.
  EXPECT_STREQ(info->exports[7], "_MORVEL_drawpointstrip@8");
  EXPECT_STREQ(info->exports[8], "_MORVEL_drawpointmesh@12");
  for (int32_t i = 0; i < 34; i++) {
    EXPECT_NE(plat::findentry(bound(), info->exports[i]), nullptr) << info->exports[i];
    if (i > 0 && i != 7 && i != 8 && i != 9) {
      EXPECT_LT(strcmp(info->exports[i - 1], info->exports[i]), 0) << i;
    }
  }
  // The same set as the loader's slot table.
  for (int32_t slot = 1; slot <= MORVEL_ENTRYCOUNT; slot++) {
    bool found = false;
    for (int32_t i = 0; i < 34; i++) found = found || strcmp(info->exports[i], morvelexportname(slot)) == 0;
    EXPECT_TRUE(found) << morvelexportname(slot);
  }
}

TEST_F(Lumen, TheLibraryEntryAnswersOneForEveryReason) {
  auto *entry = reinterpret_cast<int32_t (*)(void *, uint32_t, void *)>(plat::findentry(bound(), "LibMain"));
  ASSERT_NE(entry, nullptr);
  for (uint32_t reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(entry(nullptr, reason, nullptr), 1) << reason;
  EXPECT_EQ(dd::liveobjects(), 0);  // nothing is started at load
}

TEST_F(Lumen, TheVersionRecord) {
  const auto *info = static_cast<const moduleversion *>(plat::findentry(bound(), "moduleinfo"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->language, 0x0409);
  EXPECT_EQ(info->codepage, 1200);
  EXPECT_STREQ(info->internalname, "D3D");
  EXPECT_STREQ(info->fileversion, "1998.08.12.1521");
  EXPECT_STREQ(info->filename, "lumen.dll");
  EXPECT_NE(strstr(info->description, "Module"), nullptr);
  EXPECT_STREQ(info->productname, "");
  EXPECT_STREQ(info->productversion, "");
}

TEST_F(Lumen, StatesOfOtherModulesAnswerZero) {
  started();
  for (int32_t id : {31, 103, 108, 206, 301, 302, 706, 5, 8, 11, 12, 26, 27, 28, 101, 102, 107, 402, 406, -1})
    EXPECT_EQ(MORVEL_setstate(id, 1), 0) << id;
}

}  // namespace
}  // namespace lumentest
