// Exit routines.
#include "startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <utility>

using ::testing::ExitedWithCode;

namespace {
void r0() {}
void one() { fputs("one\n", stderr); }
void two() { fputs("two\n", stderr); }
void three() { fputs("three\n", stderr); }
template <int N>
void numbered() {}
// Every N makes numbered<N> a function with its own address, so the pack registers that many
// different routines; the fold counts the calls that returned 0.
template <int... N>
int addmany(std::integer_sequence<int, N...>) {
  return (0 + ... + (addexitroutine(numbered<N>) == 0 ? 1 : 0));
}
}  // namespace

TEST(ExitRoutines, ThirtyTwoPlacesThenMinusOne) {
  EXPECT_EQ(addmany(std::make_integer_sequence<int, 32>{}), 32);
  // r0 is a 33rd routine and finds no place.
  EXPECT_EQ(addexitroutine(r0), -1);
  EXPECT_EQ(addexitroutine(numbered<3>), 0);  // already there: moves, takes no place
  EXPECT_EQ(addexitroutine(nullptr), -1);
}

TEST(ExitRoutinesDeath, RunLastRegisteredFirstOnce) {
  // The statement runs in a child process, so neither block sees the other's registrations. The
  // closing $ means nothing may be printed after the last routine.
  EXPECT_EXIT(
      {
        addexitroutine(one);
        addexitroutine(two);
        addexitroutine(three);
        libexit();
      },
      ExitedWithCode(0), "three\ntwo\none\n$");
  EXPECT_EXIT(
      {
        addexitroutine(one);
        addexitroutine(two);
        addexitroutine(one);  // registered again: now the newest
        libexit();
      },
      ExitedWithCode(0), "one\ntwo\n$");
}
