// Archive kinds, header walks and look-ups by name and by position.
#include "locatbig.h"

#include <cstring>

#include "bytes.h"
#include "errors.h"

namespace {

const char locatbigmodule[] = "cmn\\locatbig";

// Before the entries come the four-byte mark, a word this code does not read, the entry count at 8
// and the header length at 12, both big-endian.
constexpr int32_t bigfentries = 16;     // first "BIGF" entry
// Here the two mark bytes are followed by a 16-bit header length at 2 and a 16-bit count at 4.
constexpr int32_t compactentries = 6;   // first compact entry

// The name points into the header bytes and is not copied, so an entry is good for as long as
// those bytes are.
struct bigentry {
  uint32_t offset;
  uint32_t size;
  const char *name;
  int32_t namelength;
  int32_t next;  // where the following entry starts
};

// The entry that starts at `at`, when its fields and its name with the
// terminating zero lie before end.
bool readentry(const uint8_t *h, int32_t end, int32_t kind, int32_t at, bigentry &e) {
  int32_t fields = kind == BIG_BIGF ? 8 : 6;
  // The first test keeps the subtraction from going negative, and subtracting avoids an overflow
  // of at + fields near the top of the range. The extra byte is the zero that even an empty name
  // has.
  if (at >= end || end - at < fields + 1) return false;
  const uint8_t *p = h + at;
  e.offset = kind == BIG_BIGF ? get32be(p) : get24be(p);
  e.size = kind == BIG_BIGF ? get32be(p + 4) : get24be(p + 3);
  const uint8_t *name = p + fields;
  const void *zero = memchr(name, 0, static_cast<size_t>(end - at - fields));
  if (zero == nullptr) return false;
  e.name = reinterpret_cast<const char *>(name);
  e.namelength = static_cast<int32_t>(static_cast<const uint8_t *>(zero) - name);
  // A BIGF entry at 16 with a name of 5 letters is followed by one at 16 + 8 + 5 + 1 = 30.
  e.next = at + fields + e.namelength + 1;
  return true;
}

char foldletter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool samename(const bigentry &e, const char *wanted, size_t wantedlength) {
  if (static_cast<size_t>(e.namelength) != wantedlength) return false;
  for (size_t i = 0; i < wantedlength; i++)
    if (foldletter(e.name[i]) != foldletter(wanted[i])) return false;
  return true;
}

// Reads four bytes, so p needs three characters and their zero at least. Setting bit 0x20 joins
// upper and lower case but also some other characters, so equal values still need samename.
uint32_t firstfour(const char *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v | 0x20202020u;
}

// The sum is made in 64 bits because two 32-bit fields could wrap. Whatever passes fits an
// int32_t, which the casts in findbigentry rely on.
bool insidearchive(const bigentry &e, int32_t archivesize) {
  return archivesize >= 0 && uint64_t(e.offset) + e.size <= uint64_t(archivesize);
}

// The entry table's end: the header's length, cut to the bytes at hand.
int32_t tableend(bigview h) {
  int32_t end = bigheadersize(h);
  return end < h.length ? end : h.length;
}

}  // namespace

int32_t typeofbigfile(bigview h) {
  if (h.header == nullptr) {
    if (reporterrors) {
      seterrorcontext(locatbigmodule, "typeofbigfile", __LINE__);
      abortmessage("typeofbigfile - NO BIG FILE SET (NULL POINTER)\n");
    }
    return 0;
  }
  // Two bytes decide this kind, four the other; a shorter header counts as unknown and gives 0, as
  // null does.
  if (h.length >= 2 && h.header[0] == 0xC0 && h.header[1] == 0xFB) return BIG_COMPACT;
  if (h.length >= 4 && memcmp(h.header, "BIGF", 4) == 0) return BIG_BIGF;
  if (reporterrors) {
    seterrorcontext(locatbigmodule, "typeofbigfile", __LINE__);
    abortmessage("typeofbigfile - FILE IS NOT A BIG FILE\n");
  }
  return 0;
}

int32_t bigheadersize(bigview h) {
  switch (typeofbigfile(h)) {
    case BIG_BIGF: {
      if (h.length < 16) return 0;
      uint32_t length = get32be(h.header + 12);
      // A length with its top bit set would turn negative as an int32_t; the largest positive
      // value lets tableend cut it to the bytes at hand.
      return length > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(length);
    }
    case BIG_COMPACT:
      // The stored length leaves out the first four bytes: a stored 32 means a header of 36.
      return h.length >= 4 ? get16be(h.header + 2) + 4 : 0;
    default:
      return 0;
  }
}

int32_t bigentrycount(bigview h) {
  switch (typeofbigfile(h)) {
    case BIG_BIGF: {
      if (h.length < 12) return 0;
      uint32_t count = get32be(h.header + 8);
      // This is the count the header claims. findbigentry does not use it: its walk ends at the
      // first entry readentry refuses.
      return count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count);
    }
    case BIG_COMPACT:
      return h.length >= 6 ? get16be(h.header + 4) : 0;
    default:
      return 0;
  }
}

// Searches by name when one is given and by position otherwise. Both outputs are zeroed first, so
// a miss leaves 0 in them. The result points into the header.
const char *findbigentry(bigview h, const char *name, int32_t position, int32_t *offset, int32_t *size) {
  if (offset != nullptr) *offset = 0;
  if (size != nullptr) *size = 0;
  int32_t kind = typeofbigfile(h);
  if (kind == 0) return nullptr;
  int32_t end = tableend(h);
  size_t wantedlength = name != nullptr ? strlen(name) : 0;
  // The compact kind first compares four bytes with bit 0x20 set in each: for
  // names of three characters or more that keeps every entry a full
  // comparison would take.
  bool quick = kind == BIG_COMPACT && name != nullptr && wantedlength >= 3;
  uint32_t wantedfour = quick ? firstfour(name) : 0;
  bigentry e;
  for (int32_t at = kind == BIG_BIGF ? bigfentries : compactentries, index = 0; readentry(h.header, end, kind, at, e);
       at = e.next, index++) {
    bool taken;
    if (name == nullptr) {
      if (index != position) continue;
      taken = insidearchive(e, h.archivesize);
      // No other entry has this index, so one that reaches past the archive ends the search.
      if (!taken) return nullptr;
    } else {
      // An entry name under three characters cannot match here, and testing that first keeps
      // firstfour within the name and its zero.
      if (quick && (e.namelength < 3 || firstfour(e.name) != wantedfour)) continue;
      taken = samename(e, name, wantedlength) && insidearchive(e, h.archivesize);
      // A name match outside the archive is passed over, so a later entry of the same name can
      // still be taken.
      if (!taken) continue;
    }
    if (offset != nullptr) *offset = static_cast<int32_t>(e.offset);
    if (size != nullptr) *size = static_cast<int32_t>(e.size);
    return e.name;
  }
  return nullptr;
}

const char *locatebigentry(bigview h, const char *name, int32_t position, int32_t *offset, int32_t *size) {
  const char *found = findbigentry(h, name, position, offset, size);
  if (found == nullptr && reporterrors) {
    seterrorcontext(locatbigmodule, "locatebigentry", __LINE__);
    if (name != nullptr)
      abortmessage("locatebigentry: ENTRY \"%s\" NOT FOUND\n", name);
    else
      abortmessage("locatebigentry: ENTRY #%d NOT FOUND\n", position);
  }
  return found;
}

// Size of the entry locatebigoffset looked up last, 0 after a miss; a null name leaves it as it
// was.
int32_t bigsizeword = 0;

int32_t locatebigoffset(bigview h, const char *name) {
  if (name == nullptr) return 0;
  int32_t offset = 0;
  locatebigentry(h, name, 0, &offset, &bigsizeword);
  return offset;
}

// The size word is the current archive's, written under its lock: a look-up in
// an archive of the caller's own leaves it alone.
const uint8_t *locatebig(bigview archive, const char *name) {
  int32_t offset = 0;
  if (name != nullptr) locatebigentry(archive, name, 0, &offset, nullptr);
  // Offset 0 stands for a miss. The offset counts from the archive's start, so header must point
  // at the whole archive in memory, not at a copy of its header.
  return offset != 0 ? archive.header + offset : nullptr;
}

const uint8_t *bigentryadr(bigview archive, int32_t position) {
  int32_t offset = 0;
  locatebigentry(archive, nullptr, position, &offset, nullptr);
  return offset != 0 ? archive.header + offset : nullptr;
}

char *bigentryname(bigview h, int32_t position, char *buffer, int32_t buffersize) {
  if (buffer == nullptr || buffersize <= 0) return nullptr;
  buffer[0] = 0;
  const char *name = findbigentry(h, nullptr, position, nullptr, nullptr);
  if (name == nullptr) return nullptr;
  size_t length = strlen(name);  // ends inside the header: findbigentry saw its zero
  // A name that does not fit is refused, not cut: a buffer of 8 takes 7 characters. The buffer
  // then holds the empty string set above.
  if (length >= static_cast<size_t>(buffersize)) return nullptr;
  memcpy(buffer, name, length + 1);
  return buffer;
}

// Takes names parted by commas and fills one slot for each, null for a miss. Slots past the end of
// the list keep their old contents.
void locatebigs(bigview archive, const char *list, const uint8_t **array, int32_t slots) {
  if (list == nullptr || array == nullptr) return;
  char name[256];
  const char *p = list;
  for (int32_t slot = 0; slot < slots; slot++) {
    const char *comma = strchr(p, ',');
    size_t length = comma != nullptr ? static_cast<size_t>(comma - p) : strlen(p);
    const uint8_t *found = nullptr;
    if (length < sizeof name) {
      memcpy(name, p, length);
      name[length] = 0;
      found = locatebig(archive, name);
    } else {
      // A name of 256 characters or more is not looked up; its first 255 are kept for the message
      // alone.
      snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof name - 1), p);
    }
    array[slot] = found;
    if (found == nullptr && reporterrors) {
      seterrorcontext(locatbigmodule, "locatebigs", __LINE__);
      abortmessage("locatebigs - FILE NOT FOUND '%s'\n", name);
    }
    if (comma == nullptr) break;
    p = comma + 1;
  }
}
