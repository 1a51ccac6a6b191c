// The handle table over the platform's files: chunked transfers under one
// lock per drive, views and memory files, the busy flag that stops a long
// read; directories, drives and the file search.
#include "file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "debug.h"
#include "errors.h"
#include "plat/files.h"
#include "plat/kernel.h"
#include "threads.h"

// Gives files to callers as negative handles into one table, sysfiles, and works through the slot
// behind the handle. allocsysfile makes a default table on first use; opensysfile and
// opensysmemfile fill a slot, and closesysfile clears it. Transfers keep position in step with the
// system's own pointer, or copy through view when there is one. Locks are taken in the order
// setuplock, tablelock, drive lock. The path and drive helpers work without the table, and
// findfirstfile and findnextfile run one search at a time.
sysfile *sysfiles = nullptr;
int32_t sysfilecount = 0;

namespace {

const char filemodule[] = "win\\file";

critsect *tablelock = nullptr;
// Indexed by drive number: 1 for A, 3 for C, 0 for a path without a drive letter. Files on one
// drive share a lock, so their transfers take turns.
critsect *drivelocks[drivelockcount];
uint32_t tablebytes = 0;
// Guards the making and release of the table itself against two threads
// making the default table at once.
std::mutex setuplock;

void clearerror() { plat::setlasterror(0); }
int32_t lowerror() { return static_cast<int32_t>(plat::getlasterror() & 0xFFFF); }

std::atomic_ref<uint8_t> busyflag(sysfile *f) { return std::atomic_ref<uint8_t>(f->busy); }

// A handle is the complement of the slot index: slot 0 is -1 and slot 5 is -6. Zero and positive
// values are therefore refused at once, and a closed slot is refused through inuse until it is
// given out again.
sysfile *entryof(int32_t handle) {
  sysfile *table = sysfiles;
  if (table == nullptr || handle >= 0) return nullptr;
  int32_t index = ~handle;
  if (index >= sysfilecount || !table[index].inuse) return nullptr;
  return &table[index];
}

// The lock of a drive, created on first use and shared by every file on it.
critsect *drivelock(int32_t drive) {
  std::lock_guard<std::mutex> g(setuplock);
  if (drivelocks[drive] == nullptr) drivelocks[drive] = createcritsect();
  return drivelocks[drive];
}

// Clearing the whole entry also clears inuse, which hands the slot back to allocsysfile. Callers
// leave the drive lock first, because closetable takes tablelock before the drive locks.
void freeentry(sysfile *f) {
  if (tablelock != nullptr) entercritsect(tablelock);
  memset(f, 0, sizeof *f);
  if (tablelock != nullptr) leavecritsect(tablelock);
}

// The root of a drive number: the letter 64 + n, a colon and a backslash.
void driveroot(char *root, int32_t drive) {
  root[0] = static_cast<char>(64 + drive);
  root[1] = ':';
  root[2] = '\\';
  root[3] = 0;
}

plat::filecreation creationof(uint32_t mode) {
  switch (mode & FM_CREATEMASK) {
    case FM_TRUNCATE:
      return plat::filecreation::truncateexisting;
    case FM_CREATENEW:
      return plat::filecreation::createnew;
    case FM_CREATE:
      return plat::filecreation::createalways;
    default:
      return plat::filecreation::openexisting;
  }
}

// A count of 0 or less takes the default size. A table over 0x7FFFFFFF bytes is not asked for and
// ends like a failed allocation, with no table and a count of 0, so that later index tests fail.
void maketable(int32_t n) {
  if (n <= 0) n = defaultsysfiles;
  int64_t want = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(sysfile));
  uint32_t bytes = want <= 0x7FFFFFFF ? static_cast<uint32_t>(want) : 0;
  void *p = bytes != 0 ? allocsyspages(&bytes) : nullptr;
  if (p != nullptr) {
    memset(p, 0, bytes);
    sysfiles = static_cast<sysfile *>(p);
    sysfilecount = n;
    tablebytes = bytes;
  } else {
    sysfiles = nullptr;
    sysfilecount = 0;
    tablebytes = 0;
  }
}

// The caller holds setuplock. Files are closed while the table and the drive locks still exist,
// since closesysfile needs both; the locks are deleted only after that.
void closetable() {
  if (tablelock == nullptr) return;
  entercritsect(tablelock);
  for (int32_t i = 0; i < sysfilecount; i++)
    if (sysfiles[i].inuse) closesysfile(~i);
  if (sysfiles != nullptr) freesyspages(sysfiles);
  sysfiles = nullptr;
  sysfilecount = 0;
  tablebytes = 0;
  for (critsect *&lock : drivelocks) {
    if (lock != nullptr) deletecritsect(lock);
    lock = nullptr;
  }
  leavecritsect(tablelock);
  deletecritsect(tablelock);
  tablelock = nullptr;
}

}  // namespace

// ---- the table -----------------------------------------------------------------

void initsysfiles(int32_t n) {
  clearerror();
  std::lock_guard<std::mutex> g(setuplock);
  if (tablelock == nullptr) {
    tablelock = createcritsect();
  } else if (sysfiles != nullptr) {
    closetable();
    tablelock = createcritsect();
  }
  entercritsect(tablelock);
  maketable(n);
  for (critsect *&lock : drivelocks) lock = nullptr;
  leavecritsect(tablelock);
}

void closesysfiles() {
  clearerror();
  std::lock_guard<std::mutex> g(setuplock);
  closetable();
}

// Returns the index of a cleared, claimed slot. Failure is an index equal to sysfilecount, both
// when the table is full and when there is none (0 and 0), so callers test index >= sysfilecount.
int32_t allocsysfile() {
  clearerror();
  {
    // The default table, made once even when two threads open their first file together.
    std::lock_guard<std::mutex> g(setuplock);
    if (sysfiles == nullptr) {
      if (tablelock == nullptr) tablelock = createcritsect();
      entercritsect(tablelock);
      maketable(0);
      leavecritsect(tablelock);
    }
  }
  if (sysfiles == nullptr || tablelock == nullptr) return 0;  // no table: capacity 0
  entercritsect(tablelock);
  for (int32_t i = 0; i < sysfilecount; i++) {
    if (sysfiles[i].inuse) continue;
    memset(&sysfiles[i], 0, sizeof(sysfile));
    sysfiles[i].inuse = 1;
    leavecritsect(tablelock);
    return i;
  }
  leavecritsect(tablelock);
  return sysfilecount;
}

// Claims a slot, opens the file under its drive's lock and maps it if asked. A failure after the
// claim gives the slot back through freeentry; the caller's handle is then 0, which no open file
// has.
int32_t opensysfile(const char *path, uint32_t mode, uint32_t chunkrequest, int32_t *handle) {
  clearerror();
  if (handle != nullptr) *handle = 0;
  int32_t index = allocsysfile();
  if (index >= sysfilecount) return 0;
  sysfile *f = &sysfiles[index];
  f->mode = mode;
  f->drive = static_cast<uint8_t>(getfiledrive(path));
  critsect *lock = drivelock(f->drive);
  entercritsect(lock);

  char root[4];
  driveroot(root, f->drive);
  uint32_t sector = plat::sectorsize(root);
  // A sector size of 0 would divide by zero in the chunk rounding below.
  if (sector == 0) sector = 2048;

  uint32_t access = ((mode & FM_READ) ? plat::accessread : 0) | ((mode & FM_WRITE) ? plat::accesswrite : 0);
  uint32_t share = ((mode & FM_SHAREREAD) ? plat::shareread : 0) | ((mode & FM_SHAREWRITE) ? plat::sharewrite : 0);
  uint32_t hints = ((mode & FM_UNBUFFERED) ? plat::hintunbuffered : 0) |
                   ((mode & FM_SEQUENTIAL) ? plat::hintsequential : 0) |
                   ((mode & FM_WRITETHROUGH) ? plat::hintwritethrough : 0);
  plat::file sys = path != nullptr ? plat::fileopen(path, access, share, creationof(mode), hints) : plat::nofile;
  int64_t length = sys != plat::nofile ? plat::filelength(sys) : -1;
  if (sys != plat::nofile && length > 0x7FFFFFFF) {
    // Positions and sizes are 32-bit: files of 2 GB or more are refused.
    plat::fileclose(sys);
    sys = plat::nofile;
    // Set after the close, so that the close cannot replace the reason reported.
    plat::setlasterror(plat::errfiletoolarge);
  } else if (sys != plat::nofile && length < 0) {
    plat::fileclose(sys);
    sys = plat::nofile;
  }
  if (sys == plat::nofile) {
    if (path == nullptr) plat::setlasterror(plat::errparameter);
    debugprintf(&filedebuglevel, 1, "[FILE] CreateFile failed (%d)\n", lowerror());
    leavecritsect(lock);
    freeentry(f);
    return 0;
  }

  // A chunk is a whole number of sectors: a request of 5000 with 512-byte sectors becomes 5120.
  // The sum is done in 64 bits and capped at the last multiple under 2 GB, because the transfer
  // loops cast chunk to a signed 32-bit value.
  if (chunkrequest == 0)
    f->chunk = defaultchunk;
  else if (chunkrequest <= sector)
    f->chunk = sector;
  else
    f->chunk = static_cast<uint32_t>(std::min<uint64_t>((uint64_t(chunkrequest) + sector - 1) / sector * sector,
                                                        0x7FFFFFFFu / sector * sector));
  f->size = static_cast<int32_t>(length);
  f->systemhandle = sys;
  f->mapping = 0;
  f->view = nullptr;
  // Mapping is a wish, not a condition: if either step fails, the file still opens for ordinary
  // transfers, and FM_MAPPED is cleared so that getsysfileinfo reports what the caller really got.
  if (mode & FM_MAPPED) {
    plat::mapping m = plat::mapopen(sys, (mode & FM_WRITE) != 0);
    if (m != plat::nomapping) {
      f->view = static_cast<uint8_t *>(plat::mapview(m, static_cast<uint64_t>(f->size)));
      if (f->view != nullptr)
        f->mapping = m;
      else
        plat::mapclose(m);
    }
  }
  if (f->view == nullptr) f->mode &= ~FM_MAPPED;
  leavecritsect(lock);
  if (handle != nullptr) *handle = ~index;
  return 1;
}

// Each output pointer may be null. A failed disk query sets both freebytes and the result to 0,
// but the other values are filled in all the same.
int32_t getsysfileinfo(int32_t handle, uint32_t *mode, uint32_t *chunk, int32_t *size, uint32_t *freebytes) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  if (mode != nullptr) *mode = f->mode;
  if (chunk != nullptr) *chunk = f->chunk;
  if (size != nullptr) *size = f->size;
  int32_t result = 1;
  if (freebytes != nullptr) {
    char root[4];
    driveroot(root, f->drive);
    plat::diskgeometry g{};
    if (plat::diskinfo(root, &g)) {
      uint64_t bytes = g.freeclusters * g.sectorspercluster * g.bytespersector;
      *freebytes = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    } else {
      *freebytes = 0;
      debugprintf(&filedebuglevel, 1, "[FILE] GetDiskFreeSpace failed (%d)\n", lowerror());
      result = 0;
    }
  }
  leavecritsect(lock);
  return result;
}

// Returns the bytes read, which is short at the end of the file or after abortsysread, and 0 after
// a system failure even if earlier pieces arrived. Position then still stands after those pieces.
int32_t readsysfile(int32_t handle, void *buffer, int32_t count) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr || (buffer == nullptr && count > 0)) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  if (f->position > f->size) f->position = f->size;
  // Compared by subtraction, since position + count could overflow. At position 900 of a 1000-byte
  // file a request for 200 becomes 100.
  if (count > f->size - f->position) count = f->size - f->position;
  auto busy = busyflag(f);
  busy.store(1);
  uint8_t *out = static_cast<uint8_t *>(buffer);
  int32_t total = 0;
  bool failed = false;
  // abortsysread clears the flag from another thread and it is tested between pieces, so chunk
  // sets how soon a long read can stop: 150000 bytes in chunks of 65536 go as 65536, 65536 and
  // 18928.
  while (count > 0 && busy.load() == 1) {
    int32_t piece = std::min<int32_t>(static_cast<int32_t>(f->chunk), count);
    int32_t got = 0;
    if (f->view != nullptr) {
      memcpy(out, f->view + f->position, static_cast<size_t>(piece));
      got = piece;
      plat::sleepms(0);
    } else {
      uint32_t n = 0;
      // A pending error means try the same piece again after a millisecond; any other error ends
      // the read.
      while (!plat::fileread(f->systemhandle, out, static_cast<uint32_t>(piece), &n)) {
        if (plat::getlasterror() != plat::errpending) {
          failed = true;
          break;
        }
        plat::sleepms(1);
      }
      if (failed) {
        debugprintf(&filedebuglevel, 1, "[FILE] ReadFile failed (%d)\n", lowerror());
        plat::fileseek(f->systemhandle, f->position);  // the system's pointer back to the bytes kept
        break;
      }
      got = static_cast<int32_t>(n);
    }
    f->position = std::min(f->position + got, f->size);
    total += got;
    out += got;
    if (got < piece) break;
    count -= got;
  }
  busy.store(0);
  leavecritsect(lock);
  return failed ? 0 : total;
}

// The same loop as readsysfile but without the busy flag, so abortsysread does not stop a write.
// The stored size grows when position passes it.
int32_t writesysfile(int32_t handle, const void *buffer, int32_t count) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr || (buffer == nullptr && count > 0)) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  if (f->position > f->size) f->position = f->size;
  if (f->view != nullptr) {
    if (count > f->size - f->position) count = f->size - f->position;  // a view cannot grow
  } else if (count > 0x7FFFFFFF - f->position) {
    count = 0x7FFFFFFF - f->position;  // sizes stay below 2 GB
  }
  const uint8_t *in = static_cast<const uint8_t *>(buffer);
  int32_t total = 0;
  bool failed = false;
  while (count > 0) {
    int32_t piece = std::min<int32_t>(static_cast<int32_t>(f->chunk), count);
    int32_t put = 0;
    if (f->view != nullptr) {
      memcpy(f->view + f->position, in, static_cast<size_t>(piece));
      put = piece;
      plat::sleepms(0);
    } else {
      uint32_t n = 0;
      while (!plat::filewrite(f->systemhandle, in, static_cast<uint32_t>(piece), &n)) {
        if (plat::getlasterror() != plat::errpending) {
          failed = true;
          break;
        }
        plat::sleepms(1);
      }
      if (failed) {
        debugprintf(&filedebuglevel, 1, "[FILE] WriteFile failed (%d)\n", lowerror());
        plat::fileseek(f->systemhandle, f->position);
        break;
      }
      put = static_cast<int32_t>(n);
    }
    f->position += put;
    total += put;
    in += put;
    if (f->position > f->size) f->size = f->position;
    if (put < piece) break;
    count -= put;
  }
  leavecritsect(lock);
  return failed ? 0 : total;
}

// Positions outside the file are pulled to its ends: with a size of 1000, 1500 becomes 1000 and -1
// becomes 0. The system's pointer moves too, because ordinary transfers start from it and not from
// position.
int32_t seeksysfile(int32_t handle, int32_t position) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  f->position = std::clamp(position, 0, f->size);
  if (f->view == nullptr) {
    int64_t at = plat::fileseek(f->systemhandle, f->position);
    if (at >= 0) f->position = static_cast<int32_t>(std::min<int64_t>(at, f->size));
  }
  leavecritsect(lock);
  return 1;
}

int32_t tellsysfile(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  if (f->view == nullptr) {
    int64_t at = plat::filetell(f->systemhandle);
    if (at < 0) {
      debugprintf(&filedebuglevel, 1, "[FILE] SetFilePointer failed (%d)\n", lowerror());
      f->position = 0;
    } else {
      f->position = static_cast<int32_t>(std::min<int64_t>(at, 0x7FFFFFFF));
    }
  }
  return f->position;
}

// The slot is freed even when a close fails, so the handle is gone in both cases and the 0 only
// reports the failure.
int32_t closesysfile(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  bool closed = true;
  // 0 means no mapping and -1 marks a memory file, whose bytes belong to the caller and are left
  // alone. A real view is unmapped before its mapping is closed.
  if (f->mapping != 0 && f->mapping != -1) {
    if (f->view != nullptr) plat::mapunview(f->view);
    closed = plat::mapclose(f->mapping);
  }
  // A close that fails may have lost written data: the caller hears of it.
  if (f->systemhandle != -1 && !plat::fileclose(f->systemhandle)) closed = false;
  leavecritsect(lock);
  freeentry(f);
  if (!closed) debugprintf(&filedebuglevel, 1, "[FILE] CloseHandle failed (%d)\n", lowerror());
  return closed ? 1 : 0;
}

// Holds the lock of the whole drive, so other files on it wait as well. Unlock before closing:
// once the slot is cleared, unlocksysfile finds no entry and does not leave the lock.
int32_t locksysfile(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  entercritsect(drivelocks[f->drive]);
  return 1;
}

int32_t unlocksysfile(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  leavecritsect(drivelocks[f->drive]);
  return 1;
}

// Wraps the caller's memory as a file; nothing is copied, so the memory must outlive the handle.
// The drive only chooses which lock the transfers share.
int32_t opensysmemfile(void *address, int32_t size, int32_t drive, uint32_t chunkrequest, int32_t *handle) {
  clearerror();
  if (handle != nullptr) *handle = 0;
  if (size < 0 || (address == nullptr && size > 0) || drive < 0 || drive >= drivelockcount) return 0;
  int32_t index = allocsysfile();
  if (index >= sysfilecount) return 0;
  sysfile *f = &sysfiles[index];
  f->systemhandle = -1;
  f->mode = FM_MAPPED;
  f->drive = static_cast<uint8_t>(drive);
  // Called for its side effect: the transfer functions read drivelocks directly and need the lock
  // to exist.
  drivelock(drive);
  f->mapping = -1;
  f->position = 0;
  f->chunk = chunkrequest != 0 ? chunkrequest : defaultchunk;
  f->view = static_cast<uint8_t *>(address);
  f->size = size;
  if (handle != nullptr) *handle = ~index;
  return 1;
}

void *getsysfileview(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  return f != nullptr ? f->view : nullptr;
}

// The new end is the current file pointer, not the argument: to cut a file to 500 bytes, seek to
// 500 first. The argument is where the pointer goes afterwards, held within the new size. Files
// with a view are refused.
int32_t setsysfilesize(int32_t handle, int32_t position) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr || f->view != nullptr) return 0;
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  int64_t end = plat::filetell(f->systemhandle);
  int32_t result = end >= 0 && plat::filesetend(f->systemhandle) ? 1 : 0;
  // The stored size follows the new end, so reads and writes keep to the file.
  if (result) f->size = static_cast<int32_t>(std::min<int64_t>(end, 0x7FFFFFFF));
  int64_t at = plat::fileseek(f->systemhandle, std::clamp(position, 0, f->size));
  if (at >= 0) f->position = static_cast<int32_t>(std::min<int64_t>(at, f->size));
  leavecritsect(lock);
  return result;
}

// Takes no lock, because the running read holds it until it ends. Returns 1 when a read was under
// way and 0 otherwise.
int32_t abortsysread(int32_t handle) {
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  return busyflag(f).exchange(0);
}

int32_t getsysfiledrive(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  return f != nullptr ? f->drive : 0;
}

int32_t deletesysfile(const char *path) {
  clearerror();
  return path != nullptr && plat::fileremove(path) ? 1 : 0;
}

int32_t flushsysfile(int32_t handle) {
  clearerror();
  sysfile *f = entryof(handle);
  if (f == nullptr) return 0;
  if (f->systemhandle == -1) return 1;  // memory: nothing to force
  critsect *lock = drivelocks[f->drive];
  entercritsect(lock);
  int32_t result = plat::fileflush(f->systemhandle) ? 1 : 0;
  leavecritsect(lock);
  return result;
}

int32_t renamesysfile(const char *from, const char *to) {
  clearerror();
  return from != nullptr && to != nullptr && plat::filerename(from, to) ? 1 : 0;
}

// ---- directories and drives ------------------------------------------------------

void setdirectory(const char *path) {
  clearerror();
  if (path == nullptr || !plat::changedir(path)) {
    seterrorcontext(filemodule, "setdirectory", __LINE__);
    abortmessage("setdirectory - FAILED ON '%s'\n", path != nullptr ? path : "");
  }
}

char *getdirectory(char *buffer, size_t size) {
  clearerror();
  uint32_t ask = static_cast<uint32_t>(std::min<size_t>(size, directorybuffer));
  uint32_t n = buffer != nullptr ? plat::currentdir(buffer, ask) : plat::currentdir(nullptr, 0);
  if (n == 0 || n >= ask) {
    seterrorcontext(filemodule, "getdirectory", __LINE__);
    abortmessage("getdirectory - FAILED TO FETCH, OR WAS TOO LONG (%d CHAR).\n", static_cast<int>(n));
  }
  return buffer;
}

int32_t getfiledrive(const char *path) {
  int32_t letter = getfiledriveletter(path);
  return letter != 0 ? letter - 64 : 0;
}

// Resolves the full path first, so a relative name gives the letter of its drive. Returns 0 for a
// name containing '|' and for a network path, which has no colon in second place.
int32_t getfiledriveletter(const char *path) {
  clearerror();
  if (path == nullptr || strchr(path, '|') != nullptr) return 0;
  char full[plat::maxpath];
  uint32_t n = plat::fullpath(path, full, sizeof full);
  if (n == 0 || n >= sizeof full) return 0;
  upcase(full);
  return n > 1 && full[1] == ':' ? static_cast<uint8_t>(full[0]) : 0;
}

// Counts from 0 for A, unlike getfiledrive, which counts from 1.
int32_t iscdromdrive(int32_t n) {
  clearerror();
  if (n < 0 || n >= 26) return 0;
  char root[4] = {static_cast<char>('A' + n), ':', '\\', 0};
  return plat::getdrivekind(root) == plat::drivekind::cdrom ? 1 : 0;
}

uint32_t getlogicaldrives() {
  clearerror();
  return plat::drivemask();
}

// ---- helpers ---------------------------------------------------------------------

int32_t makecurrentpath(char *buffer, const char *name, int32_t size) {
  clearerror();
  if (buffer == nullptr || name == nullptr || size <= 0) return 0;
  char current[plat::maxpath];
  uint32_t n = plat::currentdir(current, sizeof current);
  if (n == 0 || n >= sizeof current) return 0;
  size_t namelength = strlen(name);
  // n leaves out the ending zero, so one is added here. No separator is put between directory and
  // name; the name must bring its own where one is needed.
  if (n + namelength + 1 > static_cast<size_t>(size)) return 0;
  memcpy(buffer, current, n);
  memcpy(buffer + n, name, namelength + 1);
  return 1;
}

// Looks at the text alone: 'c:file' gives 2, and a path without a letter and colon gives -1.
int32_t drivefrompath(const char *path) {
  if (path == nullptr || path[0] == 0 || path[1] != ':') return -1;
  char c = path[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

int32_t ispathsep(int32_t c) { return c == '\\' || c == '/' ? 1 : 0; }

// out must hold maxpathchars + 1 characters. 'C:\dir\a' gives 'C:\', '\\server\share\dir' gives
// '\\server\share\', and a path without separators is copied whole up to maxpathchars.
char *getpathroot(const char *path, char *out) {
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (path == nullptr) return out;
  size_t length = strnlen(path, maxpathchars);
  size_t cut = length;
  size_t i = 0;
  while (i < length && !ispathsep(path[i])) i++;
  if (i < length) {
    if (i + 1 < length && ispathsep(path[i + 1])) {
      // A network path: after the separator that follows the share name.
      size_t j = i + 2;
      while (j < length && !ispathsep(path[j])) j++;  // the server
      j++;
      while (j < length && !ispathsep(path[j])) j++;  // the share
      cut = std::min(j + 1, length);
    } else {
      cut = i + 1;
    }
  }
  memcpy(out, path, cut);
  out[cut] = 0;
  return out;
}

// When size allows, out is filled even on failure, with the path as given, cut to fit; the result
// tells which.
int32_t getcanonicalpath(const char *path, char *out, int32_t size) {
  clearerror();
  if (out == nullptr || size <= 0) return 0;
  auto copyunchanged = [&] { snprintf(out, static_cast<size_t>(size), "%s", path != nullptr ? path : ""); };
  char full[plat::maxpath];
  uint32_t n = path != nullptr ? plat::fullpath(path, full, sizeof full) : 0;
  uint32_t flags = 0;
  char root[maxpathchars + 1];
  if (n == 0 || n >= sizeof full || !plat::volumeflags(getpathroot(full, root), &flags)) {
    if (n != 0 && n < sizeof full)
      debugprintf(&filedebuglevel, 1, "[FILE] GetVolumeInformation failed (%d)\n", lowerror());
    copyunchanged();
    return 0;
  }
  if (!(flags & plat::volcasepreserved)) upcase(full);
  if (!(flags & plat::volunicode)) {
    // The name takes its case as found on disk.
    plat::searchentry e;
    plat::search s = plat::searchfirst(full, &e);
    if (s != plat::nosearch) {
      // Only the last name is replaced by the spelling in the directory entry; the folders before
      // it keep theirs.
      char *name = strrchr(full, '\\');
      size_t at = name != nullptr ? static_cast<size_t>(name - full) + 1 : 0;
      snprintf(full + at, sizeof full - at, "%s", e.name);
      plat::searchclose(s);
    }
  }
  if (strlen(full) >= static_cast<size_t>(size)) {
    copyunchanged();
    return 0;
  }
  snprintf(out, static_cast<size_t>(size), "%s", full);
  return 1;
}

namespace {

bool sameroot(const char *a, const char *b) {
  for (;; a++, b++) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace

// Returns the letter's character code, or 0 when no present drive has that root, as with a network
// path. root is filled either way and needs maxpathchars + 1 characters.
int32_t getvolumedrive(const char *path, char *root) {
  if (root == nullptr) return 0;
  char canonical[maxpathchars + 1];
  if (!getcanonicalpath(path, canonical, sizeof canonical)) {
    // A path that cannot be resolved is replaced by the current directory, so the answer is then
    // the current drive.
    if (plat::currentdir(canonical, sizeof canonical) >= sizeof canonical) canonical[0] = 0;
  }
  getpathroot(canonical, root);
  uint32_t mask = plat::drivemask();
  for (int32_t n = 0; n < 26; n++) {
    if (!(mask & (1u << n))) continue;
    char driveroot[4] = {static_cast<char>('A' + n), ':', '\\', 0};
    if (sameroot(driveroot, root)) return 'A' + n;
  }
  return 0;
}

uint64_t getfreediskbytes(const char *root) {
  clearerror();
  plat::diskgeometry g{};
  if (!plat::diskinfo(root, &g)) return 0;
  return g.freeclusters * g.sectorspercluster * g.bytespersector;
}

int32_t issysfileready() { return sysfiles != nullptr ? 1 : 0; }

// ---- search ----------------------------------------------------------------------

namespace {

// The one search in progress; starting another ends it.
plat::search searchhandle = plat::nosearch;
char searchpattern[maxpathchars + 1];
size_t searchdirlength = 0;
// Callers get a pointer to this buffer, and the next match overwrites it.
char searchresult[maxpathchars + 1];

void closesearch() {
  if (searchhandle != plat::nosearch) plat::searchclose(searchhandle);
  searchhandle = plat::nosearch;
}

// The directory part followed by the name, when the match is a file that can
// be read; a result that does not fit is skipped.
bool takematch(const char *name) {
  size_t length = strlen(name);
  if (searchdirlength + length > maxpathchars) {
    debugprintf(&filedebuglevel, 1, "[FILE] findfile - NAME TOO LONG, SKIPPED '%s'\n", name);
    return false;
  }
  memcpy(searchresult, searchpattern, searchdirlength);
  memcpy(searchresult + searchdirlength, name, length + 1);
  uint32_t attributes = plat::fileattributes(searchresult);
  return attributes != plat::noattributes && !(attributes & plat::attrdirectory);
}

// Closes the search when the names run out, so later calls to findnextfile return null until a new
// search starts.
char *nextmatch() {
  plat::searchentry e;
  while (plat::searchnext(searchhandle, &e))
    if (takematch(e.name)) return searchresult;
  closesearch();
  return nullptr;
}

}  // namespace

char *findfirstfile(const char *pattern) {
  clearerror();
  closesearch();
  if (pattern == nullptr || strlen(pattern) > maxpathchars) return nullptr;
  snprintf(searchpattern, sizeof searchpattern, "%s", pattern);
  searchdirlength = 0;
  // Finds the end of the directory part, which takematch puts before each name: 'C:\data\*.txt'
  // gives 8, the length of 'C:\data\'.
  for (size_t i = 1; searchpattern[i] != 0; i++)
    if (searchpattern[i] == '\\' || searchpattern[i] == '/' || searchpattern[i] == ':') searchdirlength = i + 1;
  plat::searchentry e;
  searchhandle = plat::searchfirst(searchpattern, &e);
  if (searchhandle == plat::nosearch) return nullptr;
  if (takematch(e.name)) return searchresult;
  return nextmatch();
}

char *findnextfile() {
  clearerror();
  if (searchhandle == plat::nosearch) return nullptr;
  return nextmatch();
}

// Changes the string in place, a to z only; other characters stay as they are.
char *upcase(char *string) {
  if (string == nullptr) return nullptr;
  for (char *p = string; *p != 0; p++)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  return string;
}
