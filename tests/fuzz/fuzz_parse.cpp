// Fuzz target: sectioned texts.  The input, zero-terminated, is indexed and
// every section is selected by index and by name and read through every
// getter; a failed check of the parser (an over-long token) returns through
// the abort hook and ends the input cleanly.
#include <cstring>
#include <string>

#include "frontend/parse.h"
#include "fuzzmain.h"
#include "fuzzparse.h"
#include "laywriter.h"
#include "mem.h"

void fuzzsetup() { parsefuzzsetup(); }

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  auto add = [&](const std::string &t) { seeds.emplace_back(t.begin(), t.end()); };
  add(buildlay({layat("EXH", 10, 20, 100, 30), layat("LEVL", 5, 6), {"bare", "", {{"direction", 1}}}}));
  layplan tight;
  tight.items = {layat("A", -1, 2), layat("A", 3, 4)};
  tight.spaced = false;
  tight.lineend = "\n";
  add(buildlay(tight));
  add("[item1]\r\nobjectname = \"Net\"\r\n[ odd]\r\nwidth " + laytoken(300) + "\r\n");
  return seeds;
}

namespace {

const char *const keys[] = {"name", "xposition", "yposition", "width", "height", "direction", "objectname"};

// Reads every key of the current section; false once the parser has failed.
bool readall(const char *text) {
  if (PARSE_CurrentSectionPos == nullptr) return true;
  for (const char *key : keys) {
    int32_t value = 0;
    char small[4];
    char large[64];
    PARSE_GetInt(text, key, &value);
    PARSE_GetString(text, key, small, sizeof(small));
    PARSE_GetString(text, key, large, sizeof(large));
    PARSE_KeyExists(text, key);
    if (parsefailed) return false;
    const char *p = PARSE_CurrentSectionPos;
    char token[16];
    for (int i = 0; i < 64 && PARSE_GetToken(&p, PARSE_CurrentSectionEnd, token, sizeof(token)) == 1; i++)
      fuzzcheck(strlen(token) < sizeof(token));
    if (parsefailed) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  const char *t = text.c_str();
  parsefailed = false;
  layoutsection *table = nullptr;
  int32_t count = PARSE_Init(t, &table);
  if (!parsefailed) {
    fuzzcheck(count == PARSE_CountSections(t));
    fuzzcheck((count == 0) == (table == nullptr));
    for (int32_t i = 0; i < count && i < 256; i++) {
      fuzzcheck(memchr(table[i].header, 0, sizeof(table[i].header)) != nullptr);
      fuzzcheck(memchr(table[i].name, 0, sizeof(table[i].name)) != nullptr);
      char header[20];
      PARSE_SetSectionByIndex(t, i, header, sizeof(header));
      if (!readall(t)) break;
      if (PARSE_SetSectionByName(table, table[i].name) == 1) {
        fuzzcheck(PARSE_CurrentSectionPos >= t && PARSE_CurrentSectionEnd <= t + size);
        if (!readall(t)) break;
      }
      if (PARSE_SetSection(t, header) == 1 && !readall(t)) break;
    }
    char section[8];
    if (!parsefailed) PARSE_FindObject(t, "Net", section, sizeof(section));
  }
  if (table != nullptr) PARSE_Free(&table);
  PARSE_Reset();
  parsefailed = false;
  return 0;
}
