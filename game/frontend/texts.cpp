// The text table.  A text file is read whole: 32-bit little-endian entries,
// one a string, whose low 16 bits are the string's offset from the start of
// the file, then the zero-terminated strings.  The file has no count: entry
// 0's offset, the first string's, ends the entries.
#include "frontend/texts.h"

#include <array>
#include <cstring>

#include "bytes.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "debug.h"
#include "mem.h"

const char textfallback[] = "???";

namespace {

// The game file rows of the ten text files, by text file index.
constexpr int32_t textfilerow = 8;

struct textslot {
  const uint8_t *file = nullptr;
  int32_t size = 0;   // bytes of the file
  int32_t count = 0;  // strings, entry 0's offset / 4
};

std::array<textslot, textslots> slots{};

// The number of strings of a file of size bytes, or 0 when its entries cannot be used.
int32_t entrycount(const uint8_t *file, int32_t size) {
  if (file == nullptr || size < 4) return 0;
  const uint32_t first = get16le(file);
  if (first < 4 || first % 4 != 0 || first > static_cast<uint32_t>(size)) return 0;
  return static_cast<int32_t>(first / 4);
}

// Position letters by language in the settings' order.
constexpr std::array<const char *, 5> positionletters = {"xCLRDG", "xCVHFM", "xCLRVT", "xKVOPM", "xCGDDG"};

}  // namespace

void freetexts(int32_t slot) {
  if (slot < 0 || slot >= textslots) return;
  if (slots[slot].file != nullptr) purgememadr(const_cast<uint8_t *>(slots[slot].file));
  slots[slot] = textslot{};
}

int32_t settextfile(int32_t slot, void *block, const char *name) {
  if (slot < 0 || slot >= textslots) {
    if (block != nullptr) purgememadr(block);
    return -1;
  }
  freetexts(slot);
  if (block == nullptr) return -1;
  auto *data = static_cast<uint8_t *>(block);
  const int32_t size = getmemsize(data);
  const int32_t count = entrycount(data, size);
  if (count == 0) {
    debugprint("loadtexts - %s IS NOT A TEXT FILE.\n", name != nullptr ? name : "?");
    purgememadr(data);
    return -1;
  }
  slots[slot] = textslot{data, size, count};
  return 0;
}

int32_t loadtexts(int32_t slot, int32_t file) {
  if (slot < 0 || slot >= textslots || file < 0 || file >= textfiles) return -1;
  freetexts(slot);
  return settextfile(slot, loadgamefile(textfilerow + file, defaultmemtype), gamefiles[textfilerow + file].name);
}

gettexttraceproc gettexttrace = nullptr;

const char *gettext(int32_t slot, int32_t n) {
  if (gettexttrace != nullptr) gettexttrace(slot, n);
  if (slot < 0 || slot >= textslots) return textfallback;
  const textslot &s = slots[slot];
  if (s.file == nullptr || n < 0 || n >= s.count) return textfallback;
  const uint32_t offset = get16le(s.file + 4 * n);
  if (offset >= static_cast<uint32_t>(s.size)) return textfallback;
  const void *end = memchr(s.file + offset, 0, s.size - offset);
  if (end == nullptr) return textfallback;
  return reinterpret_cast<const char *>(s.file + offset);
}

int32_t textcount(int32_t slot) { return slot < 0 || slot >= textslots ? 0 : slots[slot].count; }

int32_t textlanguagefile(int32_t language) {
  constexpr std::array<int32_t, 5> files = {0, 3, 2, 1, 4};
  return language >= 0 && language < 5 ? files[language] : 0;
}

char positionletter(int32_t code) {
  const int32_t language = config.language >= 0 && config.language < 5 ? config.language : 0;
  if (code < 0 || code > 5) return positionletters[language][0];
  return positionletters[language][code];
}
