// Fuzz target: the user records file.  The input is the whole of USER.LOG.
// Whatever it holds, listing, reading every index, finding by name and the
// next of that name stay inside the file and never give a record that fails
// its checks; the file itself is never changed by reading it.
#include <cstring>
#include <filesystem>

#include "data/config.h"
#include "data/userfile.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"
#include "userlogwriter.h"

namespace {

installtree *tree = nullptr;

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(16 << 20);
  tree = new installtree;
  std::filesystem::create_directories(tree->host("USER", ""));
  config.language = lang_english;
}

std::vector<fuzzbytes> fuzzseeds() {
  userlogdesc fresh = freshuserlog();
  userlogdesc scrambled = fresh;
  for (userrecorddesc &r : scrambled.records) r.scrambled = true;
  userlogdesc flipped = scrambled;
  flipped.records[3].flipbit = 1000;
  return {userlogbytes(fresh), userlogbytes(scrambled), userlogbytes(flipped)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  fuzzbytes file(data, data + size);
  std::string host = tree->host("USER", "USER.LOG");
  writebytes(host, file);
  int32_t before = blocksinuse();
  int32_t count = 0;
  userlistentry *list = userlist(&count);
  fuzzcheck((list == nullptr) == (count == 0) || list != nullptr);
  for (int32_t i = 0; i < count; i++) fuzzcheck(strnlen(list[i].name(), 16) < 16 && list[i].device() >= -1 && list[i].device() <= 6);
  if (list != nullptr) purgememadr(list);
  uint8_t buffer[296];
  int32_t readable = 0;
  for (int32_t n = -1; n < 12; n++) {  // each read opens the file: a dozen indices
    if (userread(n, buffer) == nullptr) continue;
    readable++;
    userrecord r;
    memcpy(r.b, buffer, 296);
    fuzzcheck(r.index() == n && r.used() == 1 && r.b[23] == 0 && r.device() >= -1 && r.device() <= 6);
  }
  userrecord r;
  char name[9] = "Keyboard";
  if (size > 8) memcpy(name, data + size - 8, 8);  // the last 8 bytes as a name
  int32_t found = userfind(name, &r);
  for (int guard = 0; found >= 0 && guard < 12; guard++) {
    int32_t next = userfindnext(&r);
    fuzzcheck(next < 0 || next > found);
    found = next;
  }
  // Reading never repairs or replaces the file (unless there was none).
  if (size > 0) fuzzcheck(readbytes(host) == file);
  fuzzcheck(blocksinuse() == before);
  return 0;
}
