// The sectioned text parser.  The text is one zero-terminated block in
// memory; the parser keeps positions into it and never copies it.
#include "frontend/parse.h"

#include <cstdio>
#include <cstring>

#include "engine/gamemem.h"
#include "errors.h"
#include "mem.h"

// Walks the text line by line and takes each line whose first character is "[" as the header of a
// section. One section at a time is current, kept as a start and a limit shared by all readers; a
// selection by name, header or index must succeed before a key is read. The readers look for the
// key, an "=" and then a value between those two positions. PARSE_Init also builds a table of all
// sections, which the selection by name needs. The positions point into the caller's text, so the
// text must stay in place while they are used.
const char *PARSE_CurrentSectionPos = nullptr;
const char *PARSE_CurrentSectionEnd = nullptr;
int32_t PARSE_SectionCount = 0;

namespace {

constexpr int32_t headerlength = 20;  // 19 characters and the zero
constexpr int32_t tokenlength = 259;  // tokens of at most 258 characters

// A failed check ends the program; false when the abort hook returns.
bool parseassert(bool holds, const char *expression, const char *function, int32_t line) {
  if (holds) return true;
  seterrorcontext("..\\parse.c", function, line);
  abortmessage("Assertion failed: %s, file ..\\parse.c, line %d\n", expression, static_cast<int>(line));
  return false;
}

bool isblank(char c) { return c == ' ' || c == '\t'; }
bool islineend(char c) { return c == '\r' || c == '\n'; }
// What may follow a key: a blank, a tab, a line end or "=".
bool endskey(char c) { return isblank(c) || islineend(c) || c == '='; }

// With both positions null, the next read of a key fails its check instead of reading from the
// section selected before.
void clearcurrent() {
  PARSE_CurrentSectionPos = nullptr;
  PARSE_CurrentSectionEnd = nullptr;
}

// Makes the body at start current: its search limit is the line after the
// next header line, or the end of the text.
void makecurrent(const char *start, const char *textend) {
  PARSE_CurrentSectionPos = start;
  // A header on the last line of the text has no body, and then there is no current section at
  // all.
  if (start == nullptr) {
    PARSE_CurrentSectionEnd = nullptr;
    return;
  }
  const char *next = PARSE_NextSection(start);
  // A caller that already knows the end of the text passes it in, which saves measuring the text
  // again for each section.
  PARSE_CurrentSectionEnd = next != nullptr ? next : (textend != nullptr ? textend : PARSE_EndOfText(start));
}

// Copies the header of the header line at line (after its "[") up to the
// first blank, tab, line end or "]", at most size - 1 characters.
void copyheader(const char *line, char *buffer, int32_t size) {
  // "[item3]" gives "item3", and "[main menu]" gives "main", because a blank ends the copy.
  const char *p = line + 1;
  int32_t n = 0;
  while (n < size - 1 && p[n] != 0 && !isblank(p[n]) && !islineend(p[n]) && p[n] != ']') {
    buffer[n] = p[n];
    n++;
  }
  buffer[n] = 0;
}

// Whether the header line at line has exactly the header given: its
// characters follow the "[" and a "]" or the line's end follows them.
bool headerequals(const char *line, const char *header) {
  const char *p = line + 1;
  // The whole header must match: "item1" does not match "[item12]", since a "2" follows it, nor
  // "[item1 x]". At the end of the text the zero differs from the header's next character, so the
  // loop stops there.
  size_t n = strlen(header);
  for (size_t i = 0; i < n; i++)
    if (p[i] != header[i]) return false;
  char after = p[n];
  return after == ']' || after == 0 || islineend(after);
}

// The n-th header line (from 0), or null.
const char *headerline(const char *text, int32_t n) {
  if (n < 0) return nullptr;
  for (const char *line = text; line != nullptr; line = PARSE_NextLine(line)) {
    if (*line != '[') continue;
    // The count goes down on header lines alone, so n = 0 answers the first header. A text with
    // too few headers gives null.
    if (n-- == 0) return line;
  }
  return nullptr;
}

// A decimal number: leading blanks, an optional sign, digits up to the first
// other character; no digits give 0.  Overlong numbers wrap.
int32_t decimal(const char *s) {
  while (isblank(*s)) s++;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  // The sum is unsigned because signed overflow would be undefined: "4294967297" wraps to 1.
  // "-12abc" gives -12.
  uint32_t value = 0;
  while (*s >= '0' && *s <= '9') value = value * 10u + static_cast<uint32_t>(*s++ - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The current section checked before a key is read from it.
bool currentsection(const char *function, int32_t line) {
  // The caller's function name and line are passed on, so a failure is reported where the key was
  // asked for.
  return parseassert(PARSE_CurrentSectionPos != nullptr, "PARSE_CurrentSectionPos", function, line) &&
         parseassert(PARSE_CurrentSectionEnd != nullptr, "PARSE_CurrentSectionEnd", function, line);
}

// From position within the current section: the position after the first
// occurrence of key followed by the token "=", or null.
const char *findassignment(const char *position, const char *key) {
  const char *limit = PARSE_CurrentSectionEnd;
  char token[tokenlength];
  // In "name other = 1" the key "name" is followed by the token "other", so the search goes on
  // behind it. In "name = 5" the token is "=", and the answer is the position just after it. Each
  // round moves forward, which ends the loop.
  while (position != nullptr && position < limit) {
    position = PARSE_FindKey(position, limit, key);
    if (position == nullptr) return nullptr;
    if (PARSE_GetToken(&position, limit, token, tokenlength) == 1 && strcmp(token, "=") == 0) return position;
  }
  return nullptr;
}

}  // namespace

int32_t PARSE_Init(const char *text, layoutsection **ppSectionLUT) {
  if (!parseassert(text != nullptr, "text", "PARSE_Init", __LINE__)) return 0;
  if (!parseassert(ppSectionLUT != nullptr, "ppSectionLUT", "PARSE_Init", __LINE__)) return 0;
  // The caller's pointer must be null on entry, so that a table still held is not overwritten and
  // lost.
  if (!parseassert(*ppSectionLUT == nullptr, "*ppSectionLUT == NULL", "PARSE_Init", __LINE__)) return 0;
  int32_t count = PARSE_CountSections(text);
  // The count stays 0 until the table is complete. A text without sections returns 0 and leaves
  // the pointer null, which PARSE_Free does not accept, so free only after a count above 0.
  PARSE_SectionCount = 0;
  if (count == 0) return 0;
  auto *table = static_cast<layoutsection *>(
      reservegamemem("PARSE", count * static_cast<int32_t>(sizeof(layoutsection)), defaultmemtype));
  if (!parseassert(table != nullptr, "*ppSectionLUT", "PARSE_Init", __LINE__)) return 0;
  // One walk over the header lines, making each section current in turn as
  // a selection by index would.
  const char *textend = PARSE_EndOfText(text);
  int32_t i = 0;
  for (const char *line = text; line != nullptr && i < count; line = PARSE_NextLine(line)) {
    if (*line != '[') continue;
    layoutsection &s = table[i++];
    // The name stays empty for a section without a usable "name" key, because PARSE_GetString
    // leaves its buffer alone when it finds nothing.
    memset(&s, 0, sizeof(s));
    copyheader(line, s.header, headerlength);
    // Each section has to be current before its name is read, as PARSE_GetString looks there and
    // not in the text it is given. After the walk the last section is the current one.
    makecurrent(PARSE_NextLine(line), textend);
    if (PARSE_CurrentSectionPos != nullptr) PARSE_GetString(text, "name", s.name, headerlength);
    // Null for a header with nothing after it; PARSE_SetSectionByName treats such an entry as not
    // found.
    s.start = PARSE_CurrentSectionPos;
  }
  *ppSectionLUT = table;
  PARSE_SectionCount = count;
  return count;
}

void PARSE_Free(layoutsection **ppSectionLUT) {
  if (!parseassert(ppSectionLUT != nullptr, "ppSectionLUT", "PARSE_Free", __LINE__)) return;
  if (!parseassert(*ppSectionLUT != nullptr, "*ppSectionLUT", "PARSE_Free", __LINE__)) return;
  purgememadr(*ppSectionLUT);
  *ppSectionLUT = nullptr;
  // Clearing the count keeps a later search by name from walking the freed table. The current
  // section is left as it is, for it points into the text and not into the table.
  PARSE_SectionCount = 0;
}

int32_t PARSE_SetSectionByName(const layoutsection *table, const char *name) {
  if (!parseassert(table != nullptr, "pSectionLUT", "PARSE_SetSectionByName", __LINE__)) return 0;
  if (!parseassert(name != nullptr, "sectionName", "PARSE_SetSectionByName", __LINE__)) return 0;
  // The length of the table is the shared count, so the table must be the one built by the latest
  // PARSE_Init. The comparison is with the value of the "name" key, not the header in brackets,
  // and the first match wins.
  for (int32_t i = 0; i < PARSE_SectionCount; i++) {
    if (strncmp(table[i].name, name, sizeof(table[i].name)) != 0) continue;
    if (table[i].start == nullptr) break;
    makecurrent(table[i].start, nullptr);
    return 1;
  }
  clearcurrent();
  return 0;
}

int32_t PARSE_SetSection(const char *text, const char *header) {
  if (!parseassert(text != nullptr && header != nullptr, "text && header", "PARSE_SetSection", __LINE__)) return 0;
  // Searches the text itself and needs no table. A header that ends the text has no body and
  // counts as not found.
  const char *start = PARSE_FindSection(text, header);
  if (start == nullptr) {
    clearcurrent();
    return 0;
  }
  makecurrent(start, nullptr);
  return 1;
}

int32_t PARSE_SetSectionByIndex(const char *text, int32_t n, char *buffer, int32_t size) {
  // The header is copied before the body is looked for, so the buffer can be filled even when the
  // answer is 0 because the last section has no body.
  const char *start = PARSE_FindSectionByIndex(text, n, buffer, size);
  if (start == nullptr) {
    clearcurrent();
    return 0;
  }
  makecurrent(start, nullptr);
  return 1;
}

const char *PARSE_FindSection(const char *text, const char *header) {
  if (!parseassert(text != nullptr && header != nullptr, "text && header", "PARSE_FindSection", __LINE__))
    return nullptr;
  // With duplicate headers the first one is taken. The answer is the line after the header, not
  // the header itself.
  for (const char *line = text; line != nullptr; line = PARSE_NextLine(line))
    if (*line == '[' && headerequals(line, header)) return PARSE_NextLine(line);
  return nullptr;
}

const char *PARSE_FindSectionByIndex(const char *text, int32_t n, char *buffer, int32_t size) {
  if (!parseassert(text != nullptr && buffer != nullptr, "text && buffer", "PARSE_FindSectionByIndex", __LINE__))
    return nullptr;
  if (!parseassert(size >= 1, "maxstrlength >= 1", "PARSE_FindSectionByIndex", __LINE__)) return nullptr;
  const char *line = headerline(text, n);
  if (line == nullptr) return nullptr;
  copyheader(line, buffer, size);
  return PARSE_NextLine(line);
}

const char *PARSE_NextSection(const char *position) {
  if (!parseassert(position != nullptr, "filePos", "PARSE_NextSection", __LINE__)) return nullptr;
  // The line at position is tested too, so pass the start of a body, not its header line, to reach
  // the following section.
  for (const char *line = position; line != nullptr; line = PARSE_NextLine(line))
    if (*line == '[') return PARSE_NextLine(line);
  return nullptr;
}

const char *PARSE_NextLine(const char *position) {
  if (!parseassert(position != nullptr, "filePos", "PARSE_NextLine", __LINE__)) return nullptr;
  // Skips the whole run of line-end characters, so "\r\n" counts as one break and empty lines are
  // passed over: from "a\r\n\r\n[b]" it goes straight to "[b]". Null means that no further text
  // follows.
  const char *p = position;
  while (*p != 0 && !islineend(*p)) p++;
  if (*p == 0) return nullptr;
  while (islineend(*p)) p++;
  return *p != 0 ? p : nullptr;
}

const char *PARSE_EndOfText(const char *position) {
  if (!parseassert(position != nullptr, "filePos", "PARSE_EndOfText", __LINE__)) return nullptr;
  return position + strlen(position);
}

int32_t PARSE_CountSections(const char *text) {
  if (!parseassert(text != nullptr, "text", "PARSE_CountSections", __LINE__)) return 0;
  // Must recognise headers by the same test as the walk in PARSE_Init, since this count sizes the
  // table filled there.
  int32_t count = 0;
  for (const char *line = text; line != nullptr; line = PARSE_NextLine(line))
    if (*line == '[') count++;
  return count;
}

const char *PARSE_SkipBlanks(const char *position) {
  if (!parseassert(position != nullptr, "filePos", "PARSE_SkipBlanks", __LINE__)) return nullptr;
  while (isblank(*position)) position++;
  return position;
}

const char *PARSE_FindKey(const char *position, const char *SearchLimit, const char *key) {
  if (!parseassert(position != nullptr, "filePos", "PARSE_FindKey", __LINE__)) return nullptr;
  if (!parseassert(SearchLimit != nullptr, "SearchLimit", "PARSE_FindKey", __LINE__)) return nullptr;
  if (!parseassert(key != nullptr && *key != 0, "key", "PARSE_FindKey", __LINE__)) return nullptr;
  if (!parseassert(position <= SearchLimit, "filePos <= SearchLimit", "PARSE_FindKey", __LINE__)) return nullptr;
  // Counts how many characters of the key have matched so far; the test for the key's end is made
  // on the character behind it. For "id" in "idle id=3", the "l" after the first "id" resets the
  // count, and the second "id" is accepted at the "=", whose position is returned. Case matters.
  size_t matched = 0;
  const char *p = position;
  while (p < SearchLimit && *p != 0) {
    if (key[matched] == 0) {
      if (endskey(*p)) return p;
      matched = 0;  // the key ends inside a longer word: go on after it
    } else if (*p == key[matched]) {
      matched++;
    } else {
      matched = 0;
    }
    p++;
  }
  return nullptr;
}

int32_t PARSE_GetToken(const char **position, const char *SearchLimit, char *buffer, int32_t maxstrlength) {
  if (!parseassert(position != nullptr && *position != nullptr, "filePos", "PARSE_GetToken", __LINE__)) return 0;
  if (!parseassert(SearchLimit != nullptr, "SearchLimit", "PARSE_GetToken", __LINE__)) return 0;
  if (!parseassert(buffer != nullptr, "buffer", "PARSE_GetToken", __LINE__)) return 0;
  if (!parseassert(maxstrlength >= 1, "maxstrlength >= 1", "PARSE_GetToken", __LINE__)) return 0;
  const char *p = *position;
  while (p < SearchLimit && isblank(*p)) p++;
  *position = p;
  // The caller's position has already moved past the blanks, even when 0 is returned. A line end
  // is not stepped over, so a token is not taken from the next line.
  if (p >= SearchLimit || *p == 0 || islineend(*p)) return 0;
  // "=" is a token by itself and also ends a word, so "a=5" reads as "a", "=" and "5" without
  // needing blanks.
  if (*p == '=') {
    if (!parseassert(maxstrlength > 1, "bytesWritten < maxstrlength", "PARSE_GetToken", __LINE__)) {
      buffer[0] = 0;
      return 0;
    }
    buffer[0] = '=';
    buffer[1] = 0;
    *position = p + 1;
    return 1;
  }
  int32_t bytesWritten = 0;
  while (p < SearchLimit && *p != 0 && !isblank(*p) && !islineend(*p) && *p != '=') {
    buffer[bytesWritten++] = *p++;
    // Checked after each character so that one place is left for the zero. With a size of 4,
    // "abcdef" fails at its fourth character and leaves "abc" in the buffer.
    if (!parseassert(bytesWritten < maxstrlength, "bytesWritten < maxstrlength", "PARSE_GetToken", __LINE__)) {
      buffer[maxstrlength - 1] = 0;
      *position = p;
      return 0;
    }
  }
  buffer[bytesWritten] = 0;
  *position = p;
  return 1;
}

int32_t PARSE_KeyExists(const char *text, const char *key) {
  if (!parseassert(text != nullptr && key != nullptr, "text && key", "PARSE_KeyExists", __LINE__)) return 0;
  if (!currentsection("PARSE_KeyExists", __LINE__)) return 0;
  // The search covers the current section; text is merely checked for null.
  return findassignment(PARSE_CurrentSectionPos, key) != nullptr ? 1 : 0;
}

int32_t PARSE_GetInt(const char *text, const char *key, int32_t *value) {
  if (!parseassert(text != nullptr && key != nullptr && value != nullptr, "text && key && value", "PARSE_GetInt",
                   __LINE__))
    return 0;
  if (!currentsection("PARSE_GetInt", __LINE__)) return 0;
  const char *limit = PARSE_CurrentSectionEnd;
  char token[tokenlength];
  const char *p = PARSE_CurrentSectionPos;
  // An assignment with nothing after its "=" is passed over, and a later one of the same key can
  // still answer.
  while ((p = findassignment(p, key)) != nullptr) {
    if (PARSE_GetToken(&p, limit, token, tokenlength) == 1) {
      *value = decimal(token);
      // The answer is the number itself, so a stored 0 and a missing key look alike here. When the
      // key is missing, *value is not written, so a caller can set a default beforehand.
      return *value;
    }
  }
  return 0;
}

int32_t PARSE_GetString(const char *text, const char *key, char *buffer, int32_t maxstrlength) {
  if (!parseassert(text != nullptr && key != nullptr && buffer != nullptr, "text && key && buffer",
                   "PARSE_GetString", __LINE__))
    return 0;
  if (!parseassert(maxstrlength >= 1, "maxstrlength >= 1", "PARSE_GetString", __LINE__)) return 0;
  if (!currentsection("PARSE_GetString", __LINE__)) return 0;
  // The value is gathered in a copy first, so that the caller's buffer changes only once a
  // complete value that fits has been read.
  auto *copy = static_cast<char *>(reservegamemem("PARSE", maxstrlength, defaultmemtype));
  if (!parseassert(copy != nullptr, "tempString", "PARSE_GetString", __LINE__)) return 0;
  int32_t stored = 0;
  const char *p = PARSE_CurrentSectionPos;
  // 1: the key and "="; 2: blanks and a double quote; 3: the value.
  while ((p = findassignment(p, key)) != nullptr) {
    p = PARSE_SkipBlanks(p);
    // A value that does not start with a double quote is ignored, and the search goes on from
    // there.
    if (*p != '"') continue;
    p++;
    // The value runs to the next double quote, so it can contain blanks and "=". With a
    // maxstrlength of 4, "abc" fits beside its zero, while "abcd" brings n to 4 and is rejected.
    int32_t n = 0;
    while (*p != 0 && *p != '"' && n < maxstrlength) copy[n++] = *p++;
    if (*p == 0) break;  // unterminated at the end of the text
    if (n == maxstrlength) continue;  // too long: skipped, the search goes on
    copy[n] = 0;
    memcpy(buffer, copy, static_cast<size_t>(n) + 1);
    stored = 1;
    break;
  }
  // The loop is left by break or by its condition, not by a return, so that the copy is freed on
  // all of those paths.
  purgememadr(copy);
  return stored;
}

int32_t PARSE_FindObject(const char *text, const char *objectname, char *section, int32_t size) {
  if (!parseassert(text != nullptr && objectname != nullptr && section != nullptr,
                   "text && objectname && section", "PARSE_FindObject", __LINE__))
    return 0;
  if (!parseassert(size >= 1, "maxstrlength >= 1", "PARSE_FindObject", __LINE__)) return 0;
  int32_t count = PARSE_CountSections(text);
  // Tries "item1" up to the number of all sections. Gaps in the numbering are skipped, but in a
  // text of five sections an "item7" would not be reached.
  for (int32_t i = 1; i <= count; i++) {
    char header[headerlength];
    snprintf(header, sizeof(header), "item%d", static_cast<int>(i));
    // The order matters: a failed selection clears the current section, and PARSE_KeyExists would
    // then fail its check.
    if (PARSE_SetSection(text, header) == 0 || PARSE_KeyExists(text, "objectname") == 0) continue;
    // Starts empty because PARSE_GetString leaves it untouched when the value has no quotes or is
    // too long.
    char value[tokenlength] = "";
    PARSE_GetString(text, "objectname", value, tokenlength);
    if (strcmp(value, objectname) != 0) continue;
    // The zero needs room as well: "item12" takes a size of at least 7.
    if (!parseassert(strlen(header) < static_cast<size_t>(size), "FALSE", "PARSE_FindObject", __LINE__)) return 0;
    memcpy(section, header, strlen(header) + 1);
    // The section found stays current, so its other keys can be read straight away.
    return 1;
  }
  return 0;
}

// Forgets the current section and the count without freeing a table; that remains the work of
// PARSE_Free.
void PARSE_Reset() {
  clearcurrent();
  PARSE_SectionCount = 0;
}
