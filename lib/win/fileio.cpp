// Handle functions: files on disk first, then entries of the current archive.
#include "fileio.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "file.h"
#include "graphics.h"
#include "mem.h"
#include "setbig.h"

namespace {

// Opens, reads, writes, seeks and closes files by handle; a name that cannot be opened on disk is
// looked up as an entry of the current archive. The opening functions give back a handle, a start
// offset and a size. For a disk file the offset is 0, while for an entry the handle is the
// archive's own. Reading and seeking know nothing of entries, so the caller keeps within offset
// and size itself. The archive's state sits in currentbig and is used only while a heldbig is in
// scope.
const char fileiomodule[] = "win\\fileio";

// openmode and mapmode serve disk files and the archive alike; createmode is for openhandlew alone
// and carries neither the read nor the sharing bit.
constexpr uint32_t openmode = FM_READ | FM_SHAREREAD | FM_SEQUENTIAL;              // 0x205
constexpr uint32_t createmode = FM_WRITE | FM_CREATE | FM_SEQUENTIAL;              // 0x232
constexpr uint32_t mapmode = FM_READ | FM_SHAREREAD | FM_MAPPED;                   // 0x805

// Callers may pass null for a value they do not need, as canopenfile does for offset and size.
void clearouts(int32_t *handle, int32_t *offset, int32_t *size) {
  if (handle != nullptr) *handle = 0;
  if (offset != nullptr) *offset = 0;
  if (size != nullptr) *size = 0;
}

// Under the archive lock: reads the archive's start into the header buffer.
// A header longer than the buffer gets a buffer of its whole length, so that
// no entry past the buffer's end goes missing.
void fillheader(int32_t archive, int32_t archivesize) {
  // The read starts at the handle's current position, so the archive must be freshly opened.
  // Taking the smaller of fillsize and the buffer's real size keeps the read inside the buffer.
  int32_t room = std::min(currentbig.fillsize, getmemsize(currentbig.header));
  int32_t got = readsysfile(archive, currentbig.header, room);
  currentbig.fillsize = got;
  currentbig.archivesize = archivesize;
  int32_t length = quietly([&] { return bigheadersize(bigview{currentbig.header, got, archivesize}); });
  // Stops if the read fell short, if the header is already complete, or if its stated length
  // exceeds the archive. With room and got 4096, length 10000 and archivesize 50000, the code goes
  // on to reserve 10000 bytes, copy 4096 and read the other 5904.
  if (got < room || length <= got || length > archivesize) return;
  seterrorcontext(fileiomodule, "openhandle", __LINE__);
  uint8_t *whole = static_cast<uint8_t *>(reservememadr("bigfile buf", length, defaultmemtype ^ 0x10));
  // Without memory the old buffer stays in place, and the lookup covers just the part already
  // read.
  if (whole == nullptr) return;
  memcpy(whole, currentbig.header, static_cast<size_t>(got));
  int32_t rest = readsysfile(archive, whole + got, length - got);
  // The old buffer goes only after its bytes are copied, and pointers into it are dead from here
  // on. fillsize then counts what was really read, even if the second read falls short.
  purgememadr(currentbig.header);
  currentbig.header = whole;
  currentbig.fillsize = got + rest;
}

}  // namespace

int32_t openhandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size) {
  seterrorcontext(fileiomodule, "openhandle", __LINE__);
  // Cleared before the first way out and filled again only on success, so a failed call leaves
  // zeros.
  clearouts(handle, offset, size);
  if (!checksurfaceunlocked("openhandle")) return 0;

  int32_t h = 0;
  // A disk file wins over an archive entry of the same name. Once it is open, a failed info call
  // ends the search without trying the archive.
  if (opensysfile(path, openmode, 0, &h)) {
    int32_t length = 0;
    if (!getsysfileinfo(h, nullptr, nullptr, &length, nullptr)) {
      if (reporterrors) {
        seterrorcontext(fileiomodule, "openhandle", __LINE__);
        abortmessage("openhandlea - INFO FAILED ON `%s`\n", path);
      }
      closesysfile(h);
      return 0;
    }
    if (handle != nullptr) *handle = h;
    if (size != nullptr) *size = length;
    return 1;
  }

  // Not on disk: the entry of that name in the current archive.  The locator
  // reports a missing entry itself, while the lock is held.
  {
    // The lock covers the header buffer, the locator and sizeword, and ends with this block,
    // before the failure message below.
    heldbig held;
    if (currentbig.locator != nullptr && currentbig.name[0] != 0 && currentbig.header != nullptr && path != nullptr) {
      int32_t archive = 0;
      if (opensysfile(currentbig.name, openmode, 0, &archive)) {
        int32_t archivesize = 0;
        getsysfileinfo(archive, nullptr, nullptr, &archivesize, nullptr);
        fillheader(archive, archivesize);
        int32_t at = currentbig.locator(bigview{currentbig.header, currentbig.fillsize, archivesize}, path);
        // An offset of 0 means the entry was not found. On success the handle stands at the
        // entry's first byte, so the caller can read without seeking.
        if (at != 0 && seeksysfile(archive, at) && tellsysfile(archive) == at) {
          if (handle != nullptr) *handle = archive;
          if (offset != nullptr) *offset = at;
          if (size != nullptr) *size = currentbig.sizeword != nullptr ? *currentbig.sizeword : 0;
          return 1;
        }
        closesysfile(archive);
      }
    }
  }
  if (reporterrors) {
    seterrorcontext(fileiomodule, "openhandle", __LINE__);
    abortmessage("openhandlea - OPEN FAILED ON `%s`\n", path != nullptr ? path : "");
  }
  return 0;
}

// Works on disk only: the archive is not consulted and offset stays 0.
int32_t openhandlew(const char *path, int32_t *handle, int32_t *offset, int32_t *size) {
  seterrorcontext(fileiomodule, "openhandlew", __LINE__);
  clearouts(handle, offset, size);
  if (!checksurfaceunlocked("openhandlew")) return 0;
  int32_t h = 0;
  if (!opensysfile(path, createmode, 0, &h)) return 0;
  int32_t length = 0;
  if (!getsysfileinfo(h, nullptr, nullptr, &length, nullptr)) {
    closesysfile(h);
    return 0;
  }
  if (handle != nullptr) *handle = h;
  if (size != nullptr) *size = length;
  return 1;
}

// Returns a pointer to the data and leaves the handle open for the caller to close. For an archive
// entry the pointer already includes the offset, so it must not be added again.
const uint8_t *openmaphandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size) {
  seterrorcontext(fileiomodule, "openmaphandle", __LINE__);
  clearouts(handle, offset, size);
  if (!checksurfaceunlocked("openhandlea")) return nullptr;

  int32_t h = 0;
  if (opensysfile(path, mapmode, 0, &h)) {
    int32_t length = 0;
    if (!getsysfileinfo(h, nullptr, nullptr, &length, nullptr)) {
      if (reporterrors) {
        seterrorcontext(fileiomodule, "openmaphandle", __LINE__);
        abortmessage("openmaphandlea - INFO FAILED ON `%s`\n", path);
      }
      closesysfile(h);
      return nullptr;
    }
    const uint8_t *view = static_cast<const uint8_t *>(getsysfileview(h));
    if (view == nullptr) {
      // An empty file has no view: no handle is left open behind a null answer.
      closesysfile(h);
      return nullptr;
    }
    if (handle != nullptr) *handle = h;
    if (size != nullptr) *size = length;
    return view;
  }

  {
    heldbig held;
    if (currentbig.locator != nullptr && currentbig.name[0] != 0 && path != nullptr) {
      int32_t archive = 0;
      if (opensysfile(currentbig.name, mapmode, 0, &archive)) {
        const uint8_t *view = static_cast<const uint8_t *>(getsysfileview(archive));
        int32_t archivesize = 0;
        getsysfileinfo(archive, nullptr, nullptr, &archivesize, nullptr);
        // The whole archive is in view here, so the locator searches that and the header buffer is
        // neither needed nor changed.
        int32_t at = view != nullptr ? currentbig.locator(wholebig(view, archivesize), path) : 0;
        if (at != 0) {
          if (handle != nullptr) *handle = archive;
          if (offset != nullptr) *offset = at;
          if (size != nullptr) *size = currentbig.sizeword != nullptr ? *currentbig.sizeword : 0;
          return view + at;
        }
        closesysfile(archive);
      }
    }
  }
  if (reporterrors) {
    seterrorcontext(fileiomodule, "openmaphandle", __LINE__);
    abortmessage("openmaphandlea -- FAILED TO OPEN FILE `%s`\n", path != nullptr ? path : "");
  }
  return nullptr;
}

int32_t libclosehandle(int32_t handle) {
  seterrorcontext(fileiomodule, "libclosehandle", __LINE__);
  if (!checksurfaceunlocked("closehandle")) return 0;
  return closesysfile(handle);
}

// Reads on from the current position with no regard for an entry's end: in an entry of 100 bytes,
// a count of 150 runs into the archive bytes behind it.
int32_t readhandle(int32_t handle, void *buffer, int32_t count) {
  seterrorcontext(fileiomodule, "readhandle", __LINE__);
  if (!checksurfaceunlocked("readhandle")) return 0;
  return readsysfile(handle, buffer, count);
}

int32_t writehandle(int32_t handle, const void *buffer, int32_t count) {
  seterrorcontext(fileiomodule, "writehandle", __LINE__);
  if (!checksurfaceunlocked("writehandle")) return 0;
  return writesysfile(handle, buffer, count);
}

// Positions count from the start of the file, so byte 10 of an entry at offset 2048 is 2058. A
// result of 0 means either failure or a successful seek to 0.
int32_t seekhandle(int32_t handle, int32_t position) {
  seterrorcontext(fileiomodule, "seekhandle", __LINE__);
  if (!checksurfaceunlocked("seekhandle")) return 0;
  return seeksysfile(handle, position) ? tellsysfile(handle) : 0;
}

// Swaps the reporting setting for the length of one openhandle call and puts the old one back
// whether or not the open succeeded.
int32_t openhandlereport(const char *path, int32_t *handle, int32_t *offset, int32_t *size, int32_t report) {
  int32_t saved = reporterrors.exchange(report);
  int32_t result = openhandle(path, handle, offset, size);
  reporterrors.store(saved);
  return result;
}

int32_t canopenfile(const char *path) {
  int32_t handle = 0;
  if (!openhandlereport(path, &handle, nullptr, nullptr, 0)) return 0;
  libclosehandle(handle);
  return 1;
}

// A result of 0 stands for a failed open as well as for an empty file. Archive entries are
// measured too, since the open falls back to them.
int32_t getfilesize(const char *path, int32_t report) {
  int32_t handle = 0, size = 0;
  if (!openhandlereport(path, &handle, nullptr, &size, report)) return 0;
  libclosehandle(handle);
  return size;
}

int32_t filesize(const char *path) { return getfilesize(path, 1); }
int32_t tryfilesize(const char *path) { return getfilesize(path, 0); }

void initfileio() { initsysfiles(0); }
