// The saved-game and highlight lists.
#include "data/savelist.h"

#include <cstdio>
#include <cstring>

#include "data/gamefile.h"
#include "data/texthelp.h"
#include "file.h"

savelisttype savelist;
highlightlisttype highlightlist;

namespace {

// The slot of a file: the two digits at position 6 of its name, -1 when they
// are not digits or the slot is past the list.
int32_t slotof(const char *path, int32_t size) {
  const char *name = path;
  for (const char *p = path; *p != 0; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  if (strlen(name) < 8 || name[6] < '0' || name[6] > '9' || name[7] < '0' || name[7] > '9') return -1;
  int32_t slot = (name[6] - '0') * 10 + (name[7] - '0');
  return slot < size ? slot : -1;
}

template <int32_t N>
void fill(savedfilelist<N> &list, const char *pattern, uint32_t magic) {
  memset(&list, 0, sizeof list);
  list.selection = -1;
  char wildcard[300];
  if (makedatapath(wildcard, sizeof wildcard, df_user, 0) != 0) return;
  size_t used = strlen(wildcard);
  if (used + strlen(pattern) + 1 > sizeof wildcard) return;
  memcpy(wildcard + used, pattern, strlen(pattern) + 1);
  int32_t count = 0;
  for (const char *path = findfirstfile(wildcard); path != nullptr; path = findnextfile()) {
    int32_t slot = slotof(path, N);
    if (slot < 0) continue;
    uint8_t header[saveheadersize];
    if (readsaveheader(path, header) != magic) continue;
    // The header's name: its first 12 characters.
    memcpy(list.entries[slot], header + 12, savenamesize - 1);
    list.entries[slot][savenamesize - 1] = 0;
    count++;
  }
  list.count = count;
}

}  // namespace

void listsavedgames() { fill(savelist, "ZEP991??.GAM", savegamemagic); }

void listhighlights() { fill(highlightlist, "ZEP99???.HLT", highlightmagic); }
