// The shadows on the ice of the 16-bit software path: the nets' shadows and
// the boards' shadow part darken what is under them through the current
// colour ramp.  The arena makes its own shadow ramp current for them, so a
// shadow shades the same whatever ramp the frame before left set (the light
// glass brightens, a ramp never set blacks out).
#include "present/arenalight.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "frontend/dispman.h"
#include "graphics.h"
#include "pixtab.h"
#include "present/arena.h"
#include "present/scene.h"
#include "presentdriver.h"

namespace {

struct channels {
  int32_t r, g, b;
};
channels split565(uint16_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }

}  // namespace

TEST(ArenaShadowRamp, ShadowsShadeAlikeWhateverRampWasLeftSetAndDarkenAsTheEightBitTableDoes) {
  const int32_t keptdepth = displaydepth.load();
  displaydepth.store(16);
  presentdriver r;
  r.setup.soft16 = 1;
  r.open();
  resetarenalight();
  const std::array<uint8_t, 256> keptfade = dman.shadow;
  makearenapalettes(0);
  ASSERT_NE(arenatables.ramp[at_shadow], nullptr);
  const colourramp never{};
  struct left {
    const char *what;
    const uint16_t *ramp;
  };
  const left cases[] = {{"none ever set", never.data()},
                        {"light glass", arenatabledata.lightglassramp.data()},
                        {"spot", arenatabledata.spotramp.data()},
                        {"back faces", arenatabledata.backfaceramp.data()}};
  // White ice, a pale blue-grey and a dark board colour under the shadow.
  const uint16_t under[] = {0xFFFF, 0xE77F, 0x4208};
  for (const left &c : cases) {
    SCOPED_TRACE(c.what);
    setspantable(c.ramp);
    arenaremap();
    colourramp now{};
    getspantable(now.data());
    EXPECT_EQ(now, arenatabledata.shadowramp);
    for (uint16_t p : under) {
      const channels before = split565(p), after = split565(applyramp565(now.data(), p));
      // About 0.92 of each channel, within a step of the ramp's rounding.
      EXPECT_NEAR(after.r, before.r * 0.92, 1.01) << std::hex << p;
      EXPECT_NEAR(after.g, before.g * 0.92, 1.01) << std::hex << p;
      EXPECT_NEAR(after.b, before.b * 0.92, 1.01) << std::hex << p;
    }
  }
  // The boards' shadow part selects the same ramp.
  EXPECT_EQ(arenatables.ramp[at_shadow], arenatabledata.shadowramp.data());
  resetarenalight();
  dman.shadow = keptfade;
  displaydepth.store(keptdepth);
}
