// File wrappers over the library's handle table.  A library handle is the
// complement of its table index (so -1 is entry 0); these wrappers hand out
// the index itself, which leaves -1 free to mark a failed open.
#include "data/filewrap.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "file.h"
#include "plat/files.h"

namespace {

// The temporary file of a copy over an existing target, beside it.
constexpr char copysuffix[] = "~cpy";

int32_t libhandle(int32_t handle) { return ~handle; }

int32_t openwith(const char *path, uint32_t access, uint32_t creation) {
  if (path == nullptr) return badfilehandle;
  uint32_t mode = (access & (FM_READ | FM_WRITE | FM_SHAREREAD | FM_SHAREWRITE)) | creation;
  int32_t handle = 0;
  if (!opensysfile(path, mode, 0, &handle)) return badfilehandle;
  return ~handle;
}

bool validhandle(int32_t handle, int32_t *size) {
  return handle >= 0 && getsysfileinfo(libhandle(handle), nullptr, nullptr, size, nullptr) != 0;
}

bool exists(const char *path) { return plat::fileattributes(path) != plat::noattributes; }

// The one open search: its handle and the folder part of its pattern, from
// which the size of each match is asked.
plat::search opensearch = plat::nosearch;
char searchfolder[maxpathchars + 1];

// Fills the record from the next usable name; names too long for the record
// are passed over.
bool takematch(const plat::searchentry &e, filefindrecord *record) {
  size_t length = strlen(e.name);
  if (length >= sizeof record->name) return false;
  filefindrecord r{};
  memcpy(r.name, e.name, length + 1);
  char path[maxpathchars + 1];
  if (snprintf(path, sizeof path, "%s%s", searchfolder, e.name) < static_cast<int>(sizeof path)) {
    uint32_t attributes = plat::fileattributes(path);
    if (attributes != plat::noattributes && !(attributes & plat::attrdirectory)) {
      int32_t handle = 0, size = 0;
      if (opensysfile(path, FM_READ | FM_SHAREREAD | FM_SHAREWRITE, 0, &handle)) {
        getsysfileinfo(handle, nullptr, nullptr, &size, nullptr);
        closesysfile(handle);
      }
      r.size = static_cast<uint32_t>(size);
    }
  }
  if (record != nullptr) *record = r;
  return true;
}

bool nextusable(filefindrecord *record) {
  plat::searchentry e;
  while (plat::searchnext(opensearch, &e))
    if (takematch(e, record)) return true;
  return false;
}

void closeopensearch() {
  if (opensearch != plat::nosearch) plat::searchclose(opensearch);
  opensearch = plat::nosearch;
}

}  // namespace

int32_t fileopen(const char *path, uint32_t access) { return openwith(path, access, FM_OPEN); }

int32_t filecreate(const char *path, uint32_t access) { return openwith(path, access, FM_CREATE); }

int32_t fileclose(int32_t handle) { return handle >= 0 ? closesysfile(libhandle(handle)) : 0; }

int32_t fileread(int32_t handle, void *buffer, uint32_t count, uint32_t *got) {
  if (got != nullptr) *got = 0;
  int32_t size = 0;
  if (!validhandle(handle, &size) || count > 0x7FFFFFFF) return fr_readfailed;
  int32_t n = readsysfile(libhandle(handle), buffer, static_cast<int32_t>(count));
  if (n > 0) {
    if (got != nullptr) *got = static_cast<uint32_t>(n);
    return fr_ok;
  }
  // Nothing came: the end of the file, or a read that failed before it.
  if (count == 0 || tellsysfile(libhandle(handle)) >= size) return fr_endoffile;
  return fr_readfailed;
}

int32_t filewrite(int32_t handle, const void *buffer, uint32_t count, uint32_t *put) {
  if (put != nullptr) *put = 0;
  if (!validhandle(handle, nullptr) || count > 0x7FFFFFFF) return fr_writefailed;
  if (count == 0) return fr_ok;
  int32_t n = writesysfile(libhandle(handle), buffer, static_cast<int32_t>(count));
  if (put != nullptr) *put = static_cast<uint32_t>(n > 0 ? n : 0);
  // A disk file takes all of it or the write failed (a full disk).
  return n == static_cast<int32_t>(count) ? fr_ok : fr_writefailed;
}

int32_t fileflush(int32_t handle) {
  if (!validhandle(handle, nullptr)) return fr_failed;
  return flushsysfile(libhandle(handle)) ? fr_ok : fr_failed;
}

int32_t fileseek(int32_t handle, int32_t position, int32_t origin) {
  int32_t size = 0;
  if (!validhandle(handle, &size)) return fr_failed;
  int64_t base = 0;
  switch (origin) {
    case fs_start:
      base = 0;
      break;
    case fs_current:
      base = tellsysfile(libhandle(handle));
      break;
    case fs_end:
      base = size;
      break;
    default:
      return fr_failed;
  }
  int64_t target = base + position;
  // The handle table keeps its pointer inside the file, so a place beyond the
  // end is refused rather than silently moved to the end.
  if (target < 0 || target > size) return fr_failed;
  if (!seeksysfile(libhandle(handle), static_cast<int32_t>(target))) return fr_failed;
  return tellsysfile(libhandle(handle)) == target ? fr_ok : fr_failed;
}

int32_t filedelete(const char *path) { return deletesysfile(path) ? fr_ok : fr_failed; }

int32_t filerename(const char *from, const char *to) {
  if (from == nullptr || to == nullptr || exists(to)) return fr_failed;
  return renamesysfile(from, to) ? fr_ok : fr_failed;
}

int32_t filemove(const char *from, const char *to, uint32_t replace) {
  if ((replace & 0xFF) == 0) return filerename(from, to);
  return renamesysfile(from, to) ? fr_ok : fr_failed;
}

// A copy over an existing file goes to a temporary file beside the target,
// which takes the target's name only once it is whole, flushed and closed: a
// copy that fails (a full disk, a failed read or close) leaves the old target
// as it was, and a file copied over itself survives.  A copy to a new name is
// made in place; a failure removes what was made.
int32_t filecopy(const char *from, const char *to, uint32_t overwrite) {
  if (from == nullptr || to == nullptr) return fr_failed;
  bool replace = (overwrite & 0xFF) != 0;
  char temp[maxpathchars + sizeof copysuffix];
  if (replace) {
    if (strlen(to) > maxpathchars) return fr_failed;
    snprintf(temp, sizeof temp, "%s%s", to, copysuffix);
  }
  const char *made = replace ? temp : to;
  int32_t source = fileopen(from, fa_read | fa_shareread);
  if (source == badfilehandle) return fr_failed;
  int32_t target = openwith(made, fa_write, replace ? FM_CREATE : FM_CREATENEW);
  if (target == badfilehandle) {
    fileclose(source);
    return fr_failed;
  }
  std::array<uint8_t, 16384> buffer;
  int32_t result = fr_ok;
  for (;;) {
    uint32_t got = 0, put = 0;
    int32_t r = fileread(source, buffer.data(), buffer.size(), &got);
    if (r == fr_endoffile) break;
    if (r != fr_ok || filewrite(target, buffer.data(), got, &put) != fr_ok) {
      result = fr_failed;
      break;
    }
  }
  if (result == fr_ok && fileflush(target) != fr_ok) result = fr_failed;
  fileclose(source);
  if (fileclose(target) == 0) result = fr_failed;  // a failed close may have lost data
  if (result == fr_ok && replace && !renamesysfile(temp, to)) result = fr_failed;
  if (result != fr_ok) filedelete(made);  // no half-copied file is left behind
  return result;
}

uint32_t filegetsize(int32_t handle) {
  int32_t size = 0;
  if (!validhandle(handle, &size)) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(size);
}

int32_t filefindfirst(const char *pattern, filefindrecord *record) {
  closeopensearch();
  if (pattern == nullptr || strlen(pattern) > maxpathchars) return -1;
  size_t folder = 0;
  for (size_t i = 0; pattern[i] != 0; i++)
    if (pattern[i] == '\\' || pattern[i] == '/' || pattern[i] == ':') folder = i + 1;
  memcpy(searchfolder, pattern, folder);
  searchfolder[folder] = 0;
  plat::searchentry e;
  opensearch = plat::searchfirst(pattern, &e);
  if (opensearch == plat::nosearch) return -1;
  if (takematch(e, record) || nextusable(record)) return opensearch;
  closeopensearch();
  return -1;
}

int32_t filefindnext(int32_t search, filefindrecord *record) {
  if (search == -1 || search != opensearch) return -1;
  return nextusable(record) ? search : -1;
}

void filefindclose(int32_t) {
  // Whatever handle is given, the one open search ends (and is closed, so
  // that the host's search slot is not lost).
  closeopensearch();
}

int32_t filereadbyte(int32_t handle) {
  uint8_t byte = 0;
  uint32_t got = 0;
  int32_t r = fileread(handle, &byte, 1, &got);
  if (r == fr_ok) return byte;
  return r == fr_endoffile ? -1 : fr_readfailed;
}

int32_t filenop() { return 0; }
