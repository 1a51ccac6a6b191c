// Fuzz target: archive header parsing and look-up.  The input is an archive
// (or the start of one); byte 0 picks how much of it counts as at hand.  Every
// look-up must stay inside the bytes at hand (ASan watches) and every entry it
// answers with must lie inside the archive; a name found by position must be
// found again by name, in either case of letters.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "locatbig.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

void checkentry(bigview v, const char *name, int32_t offset, int32_t size) {
  if (name == nullptr) return;
  const char *begin = reinterpret_cast<const char *>(v.header);
  check(name >= begin && name < begin + v.length);
  check(offset >= 0 && size >= 0 && int64_t(offset) + size <= v.archivesize);
}

std::string changecase(const char *name, bool upper) {
  std::string s(name);
  for (char &c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 0x100000) return 0;
  reporterrors = 0;
  // An exact copy, so that a read past the bytes at hand is seen.
  std::vector<uint8_t> archive(data + 1, data + size);
  int32_t whole = static_cast<int32_t>(archive.size());
  // Selector: the whole archive in memory, or only its first part at hand
  // (as a header buffer holds it) with the archive's size beyond.
  int32_t athand = (data[0] & 1) != 0 ? whole : whole * (data[0] >> 1) / 127;
  if (athand > whole) athand = whole;
  std::vector<uint8_t> header(archive.begin(), archive.begin() + athand);
  bigview v{header.data(), athand, (data[0] & 1) != 0 ? whole : whole + (data[0] >> 1) * 1000};
  bigview w = wholebig(archive.data(), whole);

  typeofbigfile(v);
  bigheadersize(v);
  int32_t count = bigentrycount(v);
  std::string list;
  for (int32_t p = 0; p < 64 && p <= count; p++) {
    int32_t offset = -1, entrysize = -1;
    const char *name = findbigentry(v, nullptr, p, &offset, &entrysize);
    checkentry(v, name, offset, entrysize);
    if (name == nullptr) {
      check(offset == 0 && entrysize == 0);
      continue;
    }
    for (bool upper : {false, true}) {
      std::string variant = changecase(name, upper);
      int32_t o = 0, s = 0;
      const char *again = findbigentry(v, variant.c_str(), 0, &o, &s);
      check(again != nullptr);
      checkentry(v, again, o, s);
    }
    char small[6];
    bigentryname(v, p, small, sizeof small);
    if (list.size() < 200 && strchr(name, ',') == nullptr) list += std::string(name) + ",";
  }
  const uint8_t *slots[64];
  locatebigs(w, list.c_str(), slots, 64);
  for (const char *name : {"", "a", "ab", "abc", "abcd", "ANIMS.4DA"}) {
    int32_t o = 0, s = 0;
    checkentry(v, findbigentry(v, name, 0, &o, &s), o, s);
    const uint8_t *at = locatebig(w, name);
    check(at == nullptr || (at > w.header && at <= w.header + whole));
  }
  bigentryadr(w, static_cast<int32_t>(data[0]));
  return 0;
}
