// Upper-casing of names, the day-number calendar, the saved-game header.
#include "data/texthelp.h"

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "debug.h"
#include "fileio.h"
#include "plat/files.h"
#include "setbig.h"

// ---- upper case -----------------------------------------------------------------

namespace {

// The Latin-1 lower-case letters 0xE0..0xFF as the game upper-cases them: a
// few keep their accent, some lose it, the rest stay as they are.
constexpr std::array<uint8_t, 32> upperlatin = {
    'A',  0xE1, 'A',  0xE3, 0xC4, 0xC5, 0xE6, 0xC7,  // à á â ã ä å æ ç
    'E',  'E',  'E',  'E',  0xEC, 0xED, 'I',  'I',   // è é ê ë ì í î ï
    0xF0, 0xF1, 0xF2, 0xF3, 'O',  0xF5, 0xD6, 0xF7,  // ð ñ ò ó ô õ ö ÷
    0xF8, 'U',  0xFA, 'U',  0xDC, 0xFD, 0xFE, 0xFF,  // ø ù ú û ü ý þ ÿ
};

}  // namespace

uint8_t upcasechar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 0xE0) return upperlatin[c - 0xE0];
  return c;
}

void upcasetext(char *text) {
  if (text == nullptr) return;
  for (; *text != 0; text++) *text = static_cast<char>(upcasechar(static_cast<uint8_t>(*text)));
}

void copyupcase(char *destination, const char *source) {
  if (destination == nullptr || source == nullptr) return;
  do {
    *destination++ = static_cast<char>(upcasechar(static_cast<uint8_t>(*source)));
  } while (*source++ != 0);
}

// ---- dates --------------------------------------------------------------------

namespace {

// Days before month m (1..13).
constexpr std::array<std::array<int32_t, 14>, 2> monthstart = {{
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

}  // namespace

uint16_t datetodays(int32_t year, int32_t month, int32_t day) {
  if (month < 1 || month > 12) {
    debugprint("datetodays: month %d is outside 1..12\n", static_cast<int>(month));
    return 0;
  }
  int32_t leap = year % 4 == 0 ? 1 : 0;
  int32_t y = year >= 1900 ? year - 1900 : year;
  return static_cast<uint16_t>(365 * y + y / 4 - leap + monthstart[leap][month] + day);
}

void daystodate(uint16_t days, int32_t *year, int32_t *month, int32_t *day) {
  int32_t n = days;
  int32_t y = 4 * n / 1461;
  int32_t leap = y % 4 == 0 ? 1 : 0;
  int32_t r = n - (365 * y + y / 4) + leap;
  int32_t m = 1;
  while (m < 12 && r > monthstart[leap][m + 1]) m++;
  if (year != nullptr) *year = 1900 + y;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = r - monthstart[leap][m];
}

// ---- saved-game header ----------------------------------------------------------

void decodesaveheader(const uint8_t *p, saveheader *h) {
  h->magic = get32le(p);
  h->version = get16le(p + 4);
  h->dbnumber = get16le(p + 6);
  memcpy(h->reserved, p + 8, sizeof h->reserved);
  memcpy(h->dbname, p + 12, sizeof h->dbname);
  h->filetime = get32le(p + 44);
}

void encodesaveheader(const saveheader &h, uint8_t *p) {
  put32le(p, h.magic);
  put16le(p + 4, h.version);
  put16le(p + 6, h.dbnumber);
  memcpy(p + 8, h.reserved, sizeof h.reserved);
  memcpy(p + 12, h.dbname, sizeof h.dbname);
  put32le(p + 44, h.filetime);
}

namespace {

// The time a file was last written, in seconds since 1970; 0 when unknown.
uint32_t filetimeof(const char *path) {
  char host[plat::maxpath];
  if (path == nullptr || !plat::hostpath(path, host, sizeof host)) return 0;
  std::error_code error;
  auto written = std::filesystem::last_write_time(host, error);
  if (error) return 0;
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch());
  return seconds.count() < 0 ? 0 : static_cast<uint32_t>(seconds.count());
}

}  // namespace

uint32_t readsaveheader(const char *path, uint8_t *buffer) {
  if (path == nullptr || buffer == nullptr) return 0;
  int32_t handle = 0, offset = 0, size = 0;
  if (!openhandlereport(path, &handle, &offset, &size, 0)) return 0;
  // An archive entry is read only inside its own bytes.
  bool ok = size >= saveheadersize && readhandle(handle, buffer, saveheadersize) == saveheadersize;
  libclosehandle(handle);
  if (!ok || get16le(buffer + 4) != saveversion) return 0;
  // A file of the archive carries the archive's time.
  put32le(buffer + 44, filetimeof(offset != 0 ? getbigname() : path));
  return get32le(buffer);
}
