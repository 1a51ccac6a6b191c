// A match pool of animation states and a bank in memory.
#include "animfixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/gameclock.h"
#include "engine/stateblk.h"
#include "mem.h"

animfixture::animfixture(const std::vector<animkeys> &entries) {
  defaultmemtype = 1;
  initmem(1 << 22);
  clearstateblocks();
  initanimstates(62, 0);
  std::vector<uint8_t> bytes = buildanimbank(entries);
  bank = static_cast<uint8_t *>(reservememadr("test.4da", int32_t(bytes.size()), 0));
  // The block gets its own copy, because bytes dies with the constructor.
  memcpy(bank, bytes.data(), bytes.size());
  EXPECT_EQ(checkanimbank(bank, int32_t(bytes.size())), 0);
  setgameclock(0);
}

animfixture::~animfixture() {
  // States go before the bank, since requests carry pointers into it.
  freeanimstates();
  purgememadr(bank);
}

animrequest animfixture::request(int32_t index, uint16_t flags) const {
  animrequest r = animtemplate;
  r.row = -1;
  r.bank = bank;
  r.entry = animbankentry(bank, index);
  r.flags = flags;
  r.handler = -1;
  return r;
}

void animfixture::tick(int32_t *slot, int32_t ticks) const {
  // The clock jumps once and a single update follows: ticks 3 means one update after 999 units,
  // not three updates.
  advancegameclock(333 * ticks);
  updateanims(slot);
}
