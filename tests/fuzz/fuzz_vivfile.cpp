// Fuzz target: archive headers read from a file.  The input is the archive
// "C:\FUZZ.VIV"; its header is loaded on its own and as the current archive,
// and every entry the look-up answers with lies inside the file and loads
// through the file layer's fall-back into the archive with its own bytes.
#include <cstring>
#include <string>

#include "errors.h"
#include "fuzzmain.h"
#include "loadfile.h"
#include "locatbig.h"
#include "mem.h"
#include "setbig.h"
#include "vivwriter.h"

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(8 << 20);
  fuzzdrive();
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<vivfile> files = numberedfiles(3, 6);
  vivoptions compact;
  compact.kind = 1;
  return {buildviv(files), buildviv(files, compact), buildviv(numberedfiles(40, 1)),
          buildviv({{"ANIMS.4DA", {1, 2, 3, 4}}, {"drill01.bin", {9, 8, 7}}})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 18)) return 0;
  fuzzbytes file(data, data + size);
  writebytes(fuzzdrive().host("FUZZ.VIV"), file);
  void *header = quietly([] { return loadbigfileheader("C:\\FUZZ.VIV", 0); });
  std::vector<std::string> names;
  if (header != nullptr) {
    // A heap copy of exactly the header's size, so that a read past it shows.
    int32_t length = getmemsize(header);
    fuzzbytes copy(static_cast<uint8_t *>(header), static_cast<uint8_t *>(header) + length);
    purgememadr(header);
    bigview v{copy.data(), length, int32_t(size)};
    int32_t count = bigentrycount(v);
    for (int32_t p = 0; p < count && p < 64; p++) {
      int32_t offset = 0, entrysize = 0;
      const char *name = findbigentry(v, nullptr, p, &offset, &entrysize);
      if (name == nullptr) continue;
      fuzzcheck(offset >= 0 && entrysize >= 0 && int64_t(offset) + entrysize <= int64_t(size));
      if (names.size() < 8) names.emplace_back(name);
    }
  }
  setbig("C:\\FUZZ.VIV");
  for (const std::string &name : names) {
    int32_t offset = 0, entrysize = 0;
    if (getbigentry(name.c_str(), &offset, &entrysize) == 0) continue;
    fuzzcheck(offset >= 0 && entrysize >= 0 && int64_t(offset) + entrysize <= int64_t(size));
    void *entry = quietly([&] { return tryloadfileadr(name.c_str(), 0); });
    if (entry == nullptr) continue;
    // A name that is also a file of the folder loads from the folder.
    if (name != "FUZZ.VIV" && entrysize > 0 && getmemsize(entry) == entrysize)
      fuzzcheck(memcmp(entry, file.data() + offset, size_t(entrysize)) == 0);
    purgememadr(entry);
  }
  getbigentry("no such entry", nullptr, nullptr);
  setbig(nullptr);
  return 0;
}
