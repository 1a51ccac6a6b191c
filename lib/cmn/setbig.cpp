// The current archive and the loading of archive headers.
#include "setbig.h"

#include <cstring>
#include <mutex>

#include "debug.h"
#include "errors.h"
#include "fileio.h"
#include "mem.h"
#include "threads.h"

// Holds one current archive in currentbig and loads archive headers from disk. setbig only records
// the name and reserves an empty buffer; the file is first opened by loadcurrentbigheader, which
// getbigentry calls before it searches. Both loading paths share loadheader, which hands back a
// block holding the whole header or null.
archivehook currentbig = {};

namespace {

const char setbigmodule[] = "cmn\\setbig";

critsect *biglock() {
  static std::once_flag made;
  static critsect *lock = nullptr;
  // Made on first use; call_once lets threads that arrive together share one section.
  std::call_once(made, [] { lock = createcritsect(); });
  return lock;
}

void reportinvalid() {
  if (reporterrors) {
    seterrorcontext(setbigmodule, "loadbigfileheader", __LINE__);
    abortmessage("loadbigfileheader - INVALID BIG FILE HEADER REQUESTED\n");
  }
}

// loadbigfileheader, also giving the archive's size.
void *loadheader(const char *path, uint32_t memclass, int32_t *archivesize) {
  *archivesize = 0;
  int32_t handle = 0, size = 0;
  if (!openhandle(path, &handle, nullptr, &size)) return nullptr;
  seterrorcontext(setbigmodule, "loadbigfileheader", __LINE__);
  uint8_t *block = static_cast<uint8_t *>(reservememadr(path, bigfirstread, memclass));
  if (block == nullptr) {
    libclosehandle(handle);
    return nullptr;
  }
  int32_t got = readhandle(handle, block, size < bigfirstread ? size : bigfirstread);
  // The tail of a short read is zeroed so that parsing the header does not meet leftover memory.
  // The view still carries the count really read.
  if (got < bigfirstread) memset(block + got, 0, static_cast<size_t>(bigfirstread - got));
  bigview view{block, got, size};
  int32_t length = quietly([&] { return bigheadersize(view); });
  // No archive, or a header that the file does not hold whole.
  if (typeofbigfile(view) == 0 || length <= 0 || length > size || (length <= bigfirstread && got < length)) {
    purgememadr(block);
    libclosehandle(handle);
    reportinvalid();
    return nullptr;
  }
  // A header longer than the first read moves to a block of its exact length. The first part is
  // copied and only the remainder is read, which relies on the handle standing just past the first
  // bigfirstread bytes.
  if (length > bigfirstread) {
    seterrorcontext(setbigmodule, "loadbigfileheader", __LINE__);
    uint8_t *whole = static_cast<uint8_t *>(reservememadr(path, length, memclass));
    if (whole == nullptr) {
      purgememadr(block);
      libclosehandle(handle);
      return nullptr;
    }
    memcpy(whole, block, bigfirstread);
    purgememadr(block);
    block = whole;
    int32_t rest = readhandle(handle, block + bigfirstread, length - bigfirstread);
    if (rest != length - bigfirstread) {
      purgememadr(block);
      libclosehandle(handle);
      reportinvalid();
      return nullptr;
    }
  }
  libclosehandle(handle);
  *archivesize = size;
  return block;
}

}  // namespace

void lockbig() { entercritsect(biglock()); }
void unlockbig() { leavecritsect(biglock()); }

// Drops the old archive before looking at the new name, so pointers into the old header are dead
// after this call. A null name leaves no archive current and returns the empty name.
char *setbig(const char *name) {
  heldbig held;
  currentbig.locator = locatebigoffset;
  if (currentbig.header != nullptr) purgememadr(currentbig.header);
  currentbig.name[0] = 0;
  currentbig.header = nullptr;
  currentbig.fillsize = 0;
  currentbig.archivesize = 0;
  if (name == nullptr) return currentbig.name;
  size_t length = strlen(name);
  // A dot anywhere in the name counts as an extension; otherwise 4 characters are allowed for
  // ".viv". The >= keeps a byte for the terminator: "sounds" becomes 10 characters and needs a
  // buffer of at least 11.
  bool dotted = strchr(name, '.') != nullptr;
  if (length + (dotted ? 0 : 4) >= static_cast<size_t>(bignamesize)) {
    // Too long for the name buffer: no archive is current, as after a failed open.
    debugprintf(&filedebuglevel, 1, "[FILE] setbig - NAME TOO LONG '%s'\n", name);
    return currentbig.name;
  }
  seterrorcontext(setbigmodule, "setbig", __LINE__);
  currentbig.header = static_cast<uint8_t *>(reservememadr("bigfile buf", bigbuffersize, defaultmemtype ^ 0x10));
  // A first byte of 0 marks the buffer as unread, which is what loadcurrentbigheader tests.
  if (currentbig.header != nullptr) currentbig.header[0] = 0;
  currentbig.fillsize = bigbuffersize;
  currentbig.sizeword = &bigsizeword;
  memcpy(currentbig.name, name, length + 1);
  if (!dotted) memcpy(currentbig.name + length, ".viv", 5);
  return currentbig.name;
}

char *getbigname() { return currentbig.name; }

// No pointer to the block is kept here, so releasing it is up to the caller.
void *loadbigfileheader(const char *path, uint32_t memclass) {
  int32_t archivesize = 0;
  return loadheader(path, memclass, &archivesize);
}

int32_t loadcurrentbigheader() {
  heldbig held;
  if (currentbig.header == nullptr) return 0;
  if (currentbig.header[0] == 0) {
    // Nothing of the archive read yet: load its exact header instead.
    purgememadr(currentbig.header);
    currentbig.header = nullptr;
    int32_t archivesize = 0;
    void *header = loadheader(currentbig.name, defaultmemtype, &archivesize);
    currentbig.header = static_cast<uint8_t *>(header);
    currentbig.fillsize = header != nullptr ? getmemsize(header) : 0;
    currentbig.archivesize = archivesize;
  }
  // 1 means that a buffer was present on entry, even if loading then failed. The header is null
  // after such a failure, so later calls return 0 until setbig is called again.
  return 1;
}

int32_t getbigentry(const char *name, int32_t *offset, int32_t *size) {
  if (offset != nullptr) *offset = 0;
  if (size != nullptr) *size = 0;
  // loadcurrentbigheader takes a second heldbig while this one is alive, so the hold must allow
  // re-entry by the same thread.
  heldbig held;
  const char *found = nullptr;
  // The header is tested again because a failed load also returns 1.
  if (loadcurrentbigheader() == 1 && currentbig.header != nullptr && name != nullptr) {
    bigview view{currentbig.header, currentbig.fillsize, currentbig.archivesize};
    found = findbigentry(view, name, 0, offset, size);
  }
  return found != nullptr ? 1 : 0;
}
