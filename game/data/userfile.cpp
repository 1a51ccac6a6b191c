// The user records file.
#include "data/userfile.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "data/config.h"
#include "data/filewrap.h"
#include "data/gamefile.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "mem.h"

// One key per binding row, -1 for a row without one. Values must stay within -1..127, or plausible
// marks every record that got these defaults as damaged on the next load.
const std::array<int16_t, userrows> defaultkeys = {0x48, 0x50, 0x4B, 0x4D, 0x39, 0x2E, 0x2D, 0x2C, -1, -1,
                                                   -1,   -1,   -1,   -1,   0x2F, 0x30, -1,   -1,   -1, 0x1E};
// Parallel to defaultkeys, row by row. Each value is 0, -1 or a single bit, the only forms
// plausible accepts.
const std::array<int16_t, userrows> defaultpads = {0,     0,    0,     0,     1,  2,    4,  8,  0x400, 0x40,
                                                   0x10,  0x200, 0x800, -1,   0x20, 0x80, -1, -1, -1,    -1};

void decodeuserheader(const uint8_t *p, userfileheader *h) {
  h->magic = get32le(p);
  h->magic2 = get32le(p + 4);
  h->recordcount = get32le(p + 8);
  h->usedcount = get32le(p + 12);
  memcpy(h->zero, p + 16, sizeof h->zero);
}

void encodeuserheader(const userfileheader &h, uint8_t *p) {
  put32le(p, h.magic);
  put32le(p + 4, h.magic2);
  put32le(p + 8, h.recordcount);
  put32le(p + 12, h.usedcount);
  memcpy(p + 16, h.zero, sizeof h.zero);
}

namespace {

constexpr size_t pathsize = 260;

// The file's path (row 136) and the temporary file beside it.
bool userpaths(char *path, char *temp) {
  if (makefilepath(path, pathsize, 136) != gf_loose) return false;
  size_t n = strlen(path);
  if (n < 3 || n + 1 > pathsize) return false;
  memcpy(temp, path, n + 1);
  memcpy(temp + n - 3, "TMP", 3);  // "USER.TMP"
  return true;
}

bool exists(const char *path) {
  int32_t h = fileopen(path, fa_read | fa_shareread | fa_sharewrite);
  if (h == badfilehandle) return false;
  fileclose(h);
  return true;
}

// Adds the bytes before ur_check and keeps the low 16 bits. The stored sum lies outside the range,
// so it never counts itself.
uint16_t checksum(const userrecord &r) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < ur_check; i++) sum += r.b[i];
  return static_cast<uint16_t>(sum);
}

// A record as read: in its place, its fields within their ranges.
bool plausible(const userrecord &r, int32_t position) {
  if (r.index() != position || r.used() > 2 || r.device() < -1 || r.device() > 6) return false;
  for (int32_t row = 0; row < userrows; row++) {
    int16_t k = r.key(row);
    if (k < -1 || k > 127) return false;
    uint16_t m = static_cast<uint16_t>(r.pad(row));
    // Clearing the lowest set bit must leave nothing, so only one button bit passes: 0x400 & 0x3FF
    // is 0, while 3 & 2 is 2 and fails.
    if (m != 0 && m != 0xFFFF && (m & (m - 1)) != 0) return false;
  }
  return true;
}

// The whole file in memory.
struct userimage {
  userfileheader header;
  std::vector<userrecord> records;
};

// Reads the whole file (created first when there is none).  Every record is
// unscrambled and checked; a failed one carries the damaged flag.
bool loadimage(userimage &image) {
  int32_t h = userfileopen(&image.header);
  if (h == badfilehandle) return false;
  // The count can be used as a size because userfileopen has checked it against the length of the
  // file.
  image.records.resize(image.header.recordcount);
  bool ok = true;
  for (uint32_t n = 0; n < image.header.recordcount && ok; n++) {
    userrecord &r = image.records[n];
    ok = userreadnext(&r, h) == 0;
    // Ends the name inside its 16 bytes, which the string comparisons rely on. It comes after
    // userreadnext has verified the checksum, so it cannot upset that test.
    r.b[ur_name + 15] = 0;
    if (ok && !plausible(r, static_cast<int32_t>(n))) r.b[ur_flags] |= uf_damaged;
    if (ok && (r.b[ur_flags] & uf_damaged))
      debugprint("USER.LOG: record %u is damaged and is not used\n", static_cast<unsigned>(n));
  }
  fileclose(h);
  return ok;
}

// Writes the whole image to the temporary file and puts it over the old one.
int32_t saveimage(const userimage &image) {
  char path[pathsize], temp[pathsize];
  if (!userpaths(path, temp)) return -1;
  std::vector<uint8_t> bytes(userheadersize + userrecbytes * image.records.size());
  encodeuserheader(image.header, bytes.data());
  for (size_t n = 0; n < image.records.size(); n++) {
    userrecord r = image.records[n];
    r.b[ur_flags] &= static_cast<uint8_t>(~uf_damaged);
    memcpy(bytes.data() + userheadersize + userrecbytes * n, r.b, userrecbytes);
  }
  int32_t h = filecreate(temp, fa_write);
  if (h == badfilehandle) return -1;
  uint32_t put = 0;
  bool ok = filewrite(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &put) == fr_ok && put == bytes.size() &&
            fileflush(h) == fr_ok;
  // Closes first and tests ok second, so the handle is released even after a failed write.
  ok = fileclose(h) == fr_ok && ok;
  if (!ok || filemove(temp, path, 1) != fr_ok) {
    filedelete(temp);
    return -1;
  }
  return 0;
}

bool sameletters(const char *a, const char *b) {
  for (;; a++, b++) {
    // tolower is defined only for unsigned char values and EOF, so accented letters, negative in a
    // signed char, have to be converted first.
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (tolower(x) != tolower(y)) return false;
    if (x == 0) return true;
  }
}

// The name kept by userfind.
char findname[16];

void defaultbindings(userrecord &r) {
  for (int32_t row = 0; row < userrows; row++) {
    put16le(r.b + ur_keyboard + 2 * row, static_cast<uint16_t>(defaultkeys[row]));
    put16le(r.b + ur_pad + 2 * row, static_cast<uint16_t>(defaultpads[row]));
  }
}

struct devicenames {
  const char *keyboard, *pad;
};
// Indexed by config.language. Each pad name must end in its one-character number, because
// usercreatefile overwrites the last character.
constexpr devicenames languagenames[5] = {
    {"Keyboard", "Joypad 1"},  {"Tangentbord", "Gamepad 1"}, {"Tastatur", "Joypad 1"},
    {"N\xE4pp\xE4imist\xF6", "Joypad 1"}, {"Clavier", "Joypad 1"},
};

}  // namespace

// ---- the file -------------------------------------------------------------------

int32_t usercreatefile(int32_t n) {
  if (n < 0 || n > 0xFFFF) return -1;
  userimage image{};
  image.header.magic = usermagic;
  image.header.magic2 = usermagic2;
  image.header.recordcount = static_cast<uint32_t>(n + 1);
  image.header.usedcount = static_cast<uint32_t>(n + 1);
  int32_t language = config.language >= 0 && config.language < 5 ? config.language : lang_english;
  const devicenames &names = languagenames[language];
  image.records.resize(static_cast<size_t>(n + 1));
  for (int32_t i = 0; i <= n; i++) {
    userrecord &r = image.records[static_cast<size_t>(i)];
    memset(r.b, 0, sizeof r.b);
    r.setindex(i);
    r.setused(i == 0 ? 2 : 1);
    r.setdevice(static_cast<int16_t>(i - 1));
    defaultbindings(r);
    char *name = reinterpret_cast<char *>(r.b + ur_name);
    snprintf(name, 16, "%s", i == 1 ? names.keyboard : names.pad);
    // Numbers the pads from record 2 on: i = 2 gives 0x31, the digit 1, and i = 3 the digit 2.
    if (i != 1) name[strlen(name) - 1] = static_cast<char>(0x2F + i);
  }
  return saveimage(image) == 0 ? fr_ok : -1;
}

// On success the handle stands just behind the header, ready for userreadnext, and the caller
// closes it. On failure nothing is left open and the caller's header is not touched.
int32_t userfileopen(userfileheader *header) {
  char path[pathsize], temp[pathsize];
  if (!userpaths(path, temp)) return badfilehandle;
  // Created only when there is none: a file that is there but cannot be
  // opened is never replaced.
  if (!exists(path) && usercreatefile(userfreshcount) != fr_ok) return badfilehandle;
  int32_t h = fileopen(path, fa_read);
  if (h == badfilehandle) return badfilehandle;
  uint8_t bytes[userheadersize];
  uint32_t got = 0;
  userfileheader head{};
  bool ok = fileread(h, bytes, sizeof bytes, &got) == fr_ok && got == sizeof bytes;
  if (ok) decodeuserheader(bytes, &head);
  uint32_t size = filegetsize(h);
  // Whole records that fit behind the header. The size test keeps the unsigned subtraction from
  // wrapping for a file shorter than a header.
  uint64_t room = size >= static_cast<uint32_t>(userheadersize) ? (size - userheadersize) / userrecbytes : 0;
  ok = ok && head.magic == usermagic && head.magic2 == usermagic2 && head.recordcount <= room &&
       head.usedcount <= head.recordcount;
  if (!ok) {
    fileclose(h);
    return badfilehandle;
  }
  if (header != nullptr) *header = head;
  return h;
}

// Reads from the current position, so calls must run in record order. Answer 0 means only that the
// bytes arrived; a wrong checksum shows as the damaged flag in the record.
int32_t userreadnext(userrecord *buffer, int32_t handle) {
  if (buffer == nullptr) return 1;
  uint32_t got = 0;
  if (fileread(handle, buffer->b, userrecbytes, &got) != fr_ok || got != userrecbytes) return 1;
  userunscramble(buffer);
  return 0;
}

// ---- records --------------------------------------------------------------------

uint8_t *userread(int32_t n, uint8_t *buffer) {
  userimage image;
  if (n < 0 || !loadimage(image) || static_cast<uint32_t>(n) >= image.header.recordcount) return nullptr;
  const userrecord &r = image.records[static_cast<size_t>(n)];
  // Only state 1 is a user; this refuses the reserved record 0 and deleted records as well as
  // damaged ones.
  if (r.used() != 1 || (r.b[ur_flags] & uf_damaged)) return nullptr;
  if (buffer == nullptr) {
    // Reserved only after every check has passed, so a refused read leaves no block behind. The
    // caller owns the block.
    buffer = static_cast<uint8_t *>(reservegamemem("newul", userrecbytes, defaultmemtype));
    if (buffer == nullptr) return nullptr;
  }
  memcpy(buffer, r.b, userrecbytes);
  return buffer;
}

// The record's own index chooses the place, so it must be unchanged since the record was read.
// Index 0, the reserved record, and places past the end are refused; new users go through useradd.
int32_t userwrite(const userrecord *record) {
  userimage image;
  if (record == nullptr || !loadimage(image)) return -1;
  int32_t n = record->index();
  if (n < 1 || static_cast<uint32_t>(n) >= image.header.recordcount) return -1;
  image.records[static_cast<size_t>(n)] = *record;
  return saveimage(image);
}

// Reuses the first deleted record, else appends. With 9 records, 8 in use and record 5 deleted,
// the user gets index 5 and the used count becomes 9. The caller's record receives the index, the
// used state and the default bindings, which replace any it held. The answer is 0 or -1, not the
// index.
int32_t useradd(userrecord *record) {
  userimage image;
  if (record == nullptr || !loadimage(image)) return -1;
  userfileheader &h = image.header;
  uint32_t index = h.recordcount;
  if (h.recordcount != h.usedcount)
    for (uint32_t n = 0; n < h.recordcount; n++) {
      const userrecord &r = image.records[n];
      if (r.used() == 0 && !(r.b[ur_flags] & uf_damaged)) {
        index = n;
        break;
      }
    }
  // With no free record the user is appended, never put over another.
  if (index == h.recordcount) {
    h.recordcount++;
    image.records.emplace_back();
  }
  h.usedcount++;
  record->setindex(static_cast<int32_t>(index));
  record->b[ur_name + 15] = 0;
  record->setused(1);
  defaultbindings(*record);
  // Scrambles a copy, so the caller's record stays readable.
  userrecord stored = *record;
  userscramble(&stored);
  image.records[index] = stored;
  return saveimage(image);
}

int32_t userfind(const char *name, userrecord *buffer) {
  if (name == nullptr || buffer == nullptr) return -1;
  // Cuts the name to 15 characters, the most a record can hold, so a longer name still matches its
  // stored form.
  snprintf(findname, sizeof findname, "%s", name);
  userimage image;
  if (!loadimage(image)) return -1;
  for (size_t n = 0; n < image.records.size(); n++) {
    const userrecord &r = image.records[n];
    // Unlike userfindnext, this does not look at the used state, so a caller that wants a real
    // user must test used() itself, as userdelete does.
    if (!(r.b[ur_flags] & uf_damaged) && sameletters(r.name(), findname)) {
      *buffer = r;
      return static_cast<int32_t>(n);
    }
  }
  return -1;
}

// Continues behind buffer->index(), so the buffer must still hold the previous match. It is
// overwritten only when another is found.
int32_t userfindnext(userrecord *buffer) {
  if (buffer == nullptr) return -1;
  userimage image;
  if (!loadimage(image)) return -1;
  // 64 bits keep index + 1 from overflowing, and n >= 0 stops a negative index from reaching the
  // records.
  for (int64_t n = static_cast<int64_t>(buffer->index()) + 1; n >= 0 && n < static_cast<int64_t>(image.records.size());
       n++) {
    const userrecord &r = image.records[static_cast<size_t>(n)];
    if (r.used() == 1 && !(r.b[ur_flags] & uf_damaged) && sameletters(r.name(), findname)) {
      *buffer = r;
      return static_cast<int32_t>(n);
    }
  }
  return -1;
}

// Name and index must both fit: the search walks through users of the same name until it reaches
// the given index, so a stale index deletes nobody.
int32_t userdelete(const char *name, int32_t index) {
  userrecord r;
  int32_t n = userfind(name, &r);
  while (n >= 0 && !(n == index && r.used() == 1)) n = userfindnext(&r);
  if (n < 0) return -1;
  userimage image;
  if (!loadimage(image) || static_cast<uint32_t>(n) >= image.header.recordcount) return -1;
  userrecord &cleared = image.records[static_cast<size_t>(n)];
  memset(cleared.b, 0, sizeof cleared.b);
  // The emptied record keeps its place, so the indices of later users do not shift. Its index must
  // be restored, since plausible would otherwise flag it and useradd would not reuse it.
  cleared.setindex(n);
  if (image.header.usedcount > 0) image.header.usedcount--;
  return saveimage(image);
}

userlistentry *userlist(int32_t *count) {
  if (count != nullptr) *count = 0;
  userimage image;
  if (!loadimage(image)) return nullptr;
  int32_t listed = 0;
  for (const userrecord &r : image.records)
    if (r.used() == 1 && !(r.b[ur_flags] & uf_damaged)) listed++;
  // An empty list still reserves one byte, so null always means failure; userdefaults depends on
  // the difference. The caller frees the block with purgememadr.
  void *block = reservegamemem("ulentries", listed > 0 ? listed * 21 : 1, defaultmemtype);
  if (block == nullptr) return nullptr;
  userlistentry *entries = static_cast<userlistentry *>(block);
  int32_t i = 0;
  for (const userrecord &r : image.records) {
    if (r.used() != 1 || (r.b[ur_flags] & uf_damaged)) continue;
    userlistentry &e = entries[i++];
    memset(e.b, 0, sizeof e.b);
    // Entry layout, 21 bytes: index at 0, name at 4, low byte of the device at 20, where device -1
    // reads as 255.
    put32le(e.b, static_cast<uint32_t>(r.index()));
    memcpy(e.b + 4, r.b + ur_name, 16);
    e.b[20] = static_cast<uint8_t>(r.device());
  }
  if (count != nullptr) *count = listed;
  return entries;
}

// ---- scrambling -----------------------------------------------------------------

void userscramble(userrecord *r) {
  if (r == nullptr) return;
  r->b[ur_flags] &= static_cast<uint8_t>(~uf_scrambled);
  put16le(r->b + ur_check, 0);
  put16le(r->b + ur_check, checksum(*r));
  // Bytes 40..295 as one bit string, rotated right by one bit.
  uint8_t carry = r->b[userrecbytes - 1] & 1;
  for (int32_t i = 40; i < userrecbytes; i++) {
    uint8_t low = r->b[i] & 1;
    // The bit leaving one byte enters the top of the next: 0x01, 0x00 become 0x00, 0x80 when the
    // carry in is 0. The last byte's low bit wraps round to byte 40.
    r->b[i] = static_cast<uint8_t>((r->b[i] >> 1) | (carry << 7));
    carry = low;
  }
  r->b[ur_flags] |= uf_scrambled;
}

// Leaves an unscrambled record alone, without a checksum test, so plain and scrambled records can
// share a file.
void userunscramble(userrecord *r) {
  if (r == nullptr || !(r->b[ur_flags] & uf_scrambled)) return;
  uint8_t carry = r->b[40] >> 7;
  // Runs from the end because each byte's top bit moves into the byte before it; byte 40's top
  // bit, saved first, returns to the last byte.
  for (int32_t i = userrecbytes - 1; i >= 40; i--) {
    uint8_t high = r->b[i] >> 7;
    r->b[i] = static_cast<uint8_t>((r->b[i] << 1) | carry);
    carry = high;
  }
  r->b[ur_flags] &= static_cast<uint8_t>(~uf_scrambled);
  if (checksum(*r) != get16le(r->b + ur_check)) r->b[ur_flags] |= uf_damaged;
}

void userdefaults() {
  int32_t count = 0;
  userlistentry *list = userlist(&count);
  if (list != nullptr) purgememadr(list);
  // A null list means the file could not be read, not that it has no users, so nothing is added
  // then.
  if (list == nullptr || count > 0) return;
  for (const char *name : {"Player A", "Player B", "Player C", "Player B"}) {
    userrecord r;
    memset(r.b, 0, sizeof r.b);
    snprintf(reinterpret_cast<char *>(r.b + ur_name), 16, "%s", name);
    r.setdevice(-1);
    useradd(&r);
  }
}
