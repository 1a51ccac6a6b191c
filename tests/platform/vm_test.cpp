// Address-space reservations: reserve, commit, release and the size switch.
#include "plat/vm.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Reservations : public testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a limit set there cannot carry over into the
  // next test.
  void TearDown() override { plat::vm::setreservelimit(0); }
};

TEST_F(Reservations, CommittedPiecesAreWritableAndReleaseGivesAllBack) {
  auto *base = static_cast<uint8_t *>(plat::vm::reserve(1 << 20));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(plat::vm::reservedsize(base), size_t(1) << 20);
  // Bytes 100 to 5099: neither end lies on a page boundary, so commit has to accept unaligned
  // ranges.
  ASSERT_TRUE(plat::vm::commit(base + 100, 5000));
  std::memset(base + 100, 0x5A, 5000);
  ASSERT_TRUE(plat::vm::commit(base + (1 << 20) - 16, 16));  // the last bytes
  base[(1 << 20) - 1] = 1;
  EXPECT_FALSE(plat::vm::commit(base + (1 << 20) - 16, 17));  // past the end
  EXPECT_FALSE(plat::vm::commit(base - 4096, 16));
  EXPECT_FALSE(plat::vm::commit(nullptr, 16));
  EXPECT_FALSE(plat::vm::release(base + 4096));
  EXPECT_TRUE(plat::vm::release(base));
  // The address serves only as a lookup key here; it must not be dereferenced after the release.
  EXPECT_EQ(plat::vm::reservedsize(base), 0u);
  EXPECT_FALSE(plat::vm::release(base));
}

TEST_F(Reservations, TheLimitRefusesLargerReservations) {
  plat::vm::setreservelimit(0x10000);
  // The limit is inclusive: 0x10000 itself passes, one byte more is refused.
  EXPECT_EQ(plat::vm::reserve(0x10001), nullptr);
  void *p = plat::vm::reserve(0x10000);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(plat::vm::release(p));
  EXPECT_EQ(plat::vm::reserve(0), nullptr);
  plat::vm::setreservelimit(0);
  // Sixteen times the earlier limit, so this succeeds only if 0 has lifted it.
  p = plat::vm::reserve(0x100000);
  ASSERT_NE(p, nullptr);
  plat::vm::release(p);
}

}  // namespace
