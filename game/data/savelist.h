// The lists of saved games and highlights a load screen offers: the files of
// the "USER" folder by pattern, each filed by the last two digits of its
// number under the name its header carries.
#pragma once

#include <cstdint>

constexpr int32_t savelistsize = 99;
constexpr int32_t highlightlistsize = 50;
constexpr int32_t savenamesize = 13;  // 12 characters and a terminator

template <int32_t N>
struct savedfilelist {
  int32_t count;
  int32_t selection;  // -1 none
  char entries[N][savenamesize];
};
using savelisttype = savedfilelist<savelistsize>;
using highlightlisttype = savedfilelist<highlightlistsize>;

extern savelisttype savelist;
extern highlightlisttype highlightlist;

// From the files "ZEP991??.GAM".
void listsavedgames();
// From the files "ZEP99???.HLT".
void listhighlights();
