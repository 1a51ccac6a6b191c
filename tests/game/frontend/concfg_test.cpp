// The controller configuration screen's opening request.
#include "frontend/concfg.h"

#include <gtest/gtest.h>

#include "frontend/menu.h"
#include "screenfixture.h"

namespace {

void backdrop(menuword *args) { removescreenhandler(backdrop, args[0]); }

}  // namespace

TEST(ControllerConfiguration, OpenRequestEntersTheScreenWithTheRecordAndDevice) {
  screenfixture f;
  f.enter(backdrop);
  concfgopen(5, 1);
  screenhandler current = nullptr;
  ASSERT_EQ(currentscreen(&current), 1);
  EXPECT_EQ(current, concfgscreen);
  menuword a0 = -1, a1 = -1;
  screenargs(&a0, &a1, nullptr, nullptr);
  EXPECT_EQ(a0, 5);
  EXPECT_EQ(a1, 1);
}
