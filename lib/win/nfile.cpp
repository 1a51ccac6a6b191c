// The file devices: one thread per drive carries out queued file operations,
// most urgent first, and keeps them in its completed queue until they are
// retired.  Operations come from a fixed pool in whole system pages.
#include "nfile.h"

#include <cstring>
#include <new>

#include "errors.h"
#include "file.h"
#include "locatbig.h"
#include "mem.h"
#include "plat/files.h"
#include "plat/kernel.h"
#include "startup.h"
#include "systask.h"

// Callers queue file work through the FILE_ functions and get back a handle; a thread for the
// drive does the work, and FILE_completeop hands over the result and frees the operation. An
// operation moves from the free pool to its device's pending queue, then to current while it is
// carried out, then to completed, and FILE_completeop returns it to the pool. A device's lock
// covers its two queues and its current operation, so a handle can be looked up in one consistent
// state. FILE_init must run first; devices start on first use. Registered archives sit in one
// shared list that path opening falls back on.
int32_t fileoppoolsize = 0;

namespace {

const char nfilemodule[] = "win\\nfile";

std::atomic<int32_t> fileinitialised{0};
std::atomic<int32_t> filestop{0};  // ends every device thread
filedevice devicetable[filedevicecount];
// Doubles as the published sign that set-up is complete: FILE_init stores it with release order
// after the pool and queues are built, and readers load it with acquire order.
std::atomic<filedevice *> filedevices{nullptr};  // the table while the system is set up
fileop *oppool = nullptr;
queue freeops{};  // its lock also serialises the start of device threads
queue biglist{};  // the registered archives, in registration order
critsect *idlock = nullptr;
// Counts down from -1 under idlock, so archive ids are negative and cannot be mistaken for the 0
// that FILE_completeop returns when registration fails.
int32_t nextbigid = -1;

enum opplace { nowhere, incurrent, inpending, incompleted };

// Pending operations are ordered by priority, then by serial number.
qkey opkey(void *node, uintptr_t) {
  // A smaller number is more urgent. The priority sits above the 24-bit serial taken from the
  // handle, so priority 10 with serial 3 gives 10 * 16777216 + 3 = 167772163, ahead of any key of
  // priority 11. Among equals the lower serial goes first.
  const fileop *op = static_cast<const fileop *>(node);
  return (static_cast<qkey>(op->priority) << 24) + ((op->handle >> 5) & 0xFFFFFF);
}

int32_t handleis(void *node, uintptr_t handle) {
  return static_cast<const fileop *>(node)->handle == static_cast<uint32_t>(handle);
}

int32_t bigidis(void *node, uintptr_t id) {
  // The id travels through an unsigned key: FILE_removebig sign-extends it and this narrows it
  // again, so -2 comes back as -2.
  return static_cast<const filebigrecord *>(node)->id == static_cast<int32_t>(static_cast<intptr_t>(id));
}

// Holds a device's queue lock (shared by its pending and completed queues).
struct heldqueue {
  explicit heldqueue(filedevice *d) : q(&d->pending) { qlock(q); }
  ~heldqueue() { qunlock(q); }
  // Not copyable, since a copy would release the same lock a second time.
  heldqueue(const heldqueue &) = delete;
  heldqueue &operator=(const heldqueue &) = delete;
  queue *q;
};

// The device of a handle when it runs, else null.
filedevice *runningdevice(uint32_t handle) {
  filedevice *table = filedevices.load(std::memory_order_acquire);
  if (table == nullptr || handle == 0) return nullptr;
  // The low five bits of a handle are its device: handle 98 is device 2 with serial 3, as 98 = 3 *
  // 32 + 2.
  filedevice *d = &table[handle & 31];
  return d->running.load() != 0 ? d : nullptr;
}

// Under the device's queue lock: the operation of a handle, and where it is.
fileop *FILE_findop(filedevice *d, uint32_t handle, opplace *where) {
  *where = nowhere;
  // Operations in the free pool carry handle 0, so 0 must not match anything.
  if (handle == 0) return nullptr;
  if (d->current != nullptr && d->current->handle == handle) {
    *where = incurrent;
    return d->current;
  }
  if (fileop *op = static_cast<fileop *>(qfind(&d->pending, handleis, handle))) {
    *where = inpending;
    return op;
  }
  if (fileop *op = static_cast<fileop *>(qfind(&d->completed, handleis, handle))) {
    *where = incompleted;
    return op;
  }
  return nullptr;
}

// Cancellation is a flag beside the status, not a status value, and it wins: an operation
// cancelled while it ran reports -1 even if its work succeeded. Otherwise the status byte is read
// as signed so that negative codes survive.
int32_t signedstatus(const fileop *op) {
  if (op->flags.load() & FOPF_CANCELLED) return -1;
  return static_cast<int8_t>(op->status.load());
}

// The handle table's mode for the open bits of FILE_open.
uint32_t sysmodeof(uint32_t bits) {
  uint32_t mode;
  // Read-only comes first, so create and truncate bits given along with it have no effect.
  if (bits & FILE_READONLY) {
    mode = FM_READ | FM_SHAREREAD;  // 0x005
  } else {
    switch (bits & (FILE_CREATE | FILE_TRUNCATE)) {
      case FILE_CREATE:
        mode = FM_READ | FM_WRITE | FM_CREATENEW;  // 0x013
        break;
      case FILE_TRUNCATE:
        mode = FM_READ | FM_WRITE | FM_TRUNCATE;  // 0x023
        break;
      case FILE_CREATE | FILE_TRUNCATE:
        mode = FM_READ | FM_WRITE | FM_CREATE;  // 0x033
        break;
      default:
        mode = FM_READ | FM_WRITE;  // 0x003
        break;
    }
  }
  if (bits & FILE_MAP) mode |= FM_MAPPED;
  if (bits & FILE_UNBUFFERED) mode |= FM_UNBUFFERED;
  if (bits & FILE_SEQUENTIAL) mode |= FM_SEQUENTIAL;
  return mode;
}

// The other kinds, such as close, delete and set size, run to their end even when FILE_cancelop is
// called on them.
bool cancellable(uint32_t kind) {
  switch (kind) {
    case FOP_OPEN:
    case FOP_READ:
    case FOP_WRITE:
    case FOP_SIZE:
    case FOP_EXISTS:
    case FOP_MARKER:
    case FOP_ADDBIG:
      return true;
    default:
      return false;
  }
}

// Only a path copy flagged FOPF_NAME belongs to the operation. The buffer of a read or write is
// the caller's, so it is just forgotten here, not freed.
void freeopname(fileop *op) {
  if ((op->flags.load() & FOPF_NAME) && op->buffer != nullptr) freesyspages(op->buffer);
  op->flags.fetch_and(static_cast<uint8_t>(~FOPF_NAME));
  op->buffer = nullptr;
}

// ---- carrying out an operation (the device thread) -------------------------------

void opdone(fileop *op) {
  op->syserror.store(0);
  op->status.store(FOPS_DONE);
}

// The fallback gives a failed operation an error code when the system left none.
void opfailed(fileop *op, uint32_t error, uint32_t fallback) {
  op->syserror.store(error != 0 ? error : fallback);
  op->status.store(FOPS_FAILED);
}

// Writes zeros from the end of the file up to the new size (the table cannot
// place a file position past the end).
bool extendfile(int32_t file, int32_t from, int32_t to) {
  // Growing from 1000 to 10000 writes pieces of 4096, 4096 and 808 bytes. A write that moves
  // nothing ends the loop as a failure, so it cannot spin on a full disk; zeros already written
  // stay in the file.
  static const uint8_t zeros[4096] = {};
  if (!seeksysfile(file, from)) return false;
  for (int32_t at = from; at < to;) {
    int32_t piece = to - at < static_cast<int32_t>(sizeof zeros) ? to - at : static_cast<int32_t>(sizeof zeros);
    int32_t put = writesysfile(file, zeros, piece);
    if (put <= 0) return false;
    at += put;
  }
  return true;
}

// A read or a write at the offset, the seek and the transfer under the drive
// lock together; a write past the end first fills the gap with zeros.
void transfer(fileop *op, bool write) {
  int32_t file = op->file;
  // The file position belongs to the file, not to the operation, so another user of the same file
  // could move it between the seek and the transfer if the lock were not held.
  if (!locksysfile(file)) {
    op->size = 0;
    opfailed(op, 0, plat::errinvalidhandle);
    return;
  }
  int32_t length = 0;
  getsysfileinfo(file, nullptr, nullptr, &length, nullptr);
  bool placed = op->offset >= 0;
  // With a length of 100, a write at offset 150 first adds 50 zeros. A read past the end gets no
  // such filling.
  if (placed && write && op->offset > length) placed = extendfile(file, length, op->offset);
  placed = placed && seeksysfile(file, op->offset) != 0;
  int32_t moved = 0;
  if (placed) moved = write ? writesysfile(file, op->buffer, op->size) : readsysfile(file, op->buffer, op->size);
  // Taken before the unlock, which might change the last error.
  uint32_t error = plat::getlasterror();
  unlocksysfile(file);
  // The bytes moved replace the bytes asked for. This is what FILE_completeop returns, also for a
  // transfer that failed part way. A short transfer with no system error counts as done.
  op->size = moved;
  if (!placed)
    opfailed(op, error, plat::errparameter);
  else if (error != 0)
    opfailed(op, error, 0);
  else
    opdone(op);
}

// The file becomes exactly the size asked for: cut at it, or grown with zeros.
void setsize(fileop *op) {
  int32_t file = op->file;
  int32_t want = op->size;
  if (want < 0 || !locksysfile(file)) {
    opfailed(op, 0, want < 0 ? plat::errparameter : plat::errinvalidhandle);
    return;
  }
  int32_t length = 0;
  getsysfileinfo(file, nullptr, nullptr, &length, nullptr);
  bool ok =
      want <= length ? seeksysfile(file, want) != 0 && setsysfilesize(file, want) != 0 : extendfile(file, length, want);
  uint32_t error = plat::getlasterror();
  unlocksysfile(file);
  if (ok)
    opdone(op);
  else
    opfailed(op, error, plat::errgeneral);
}

// Runs on the device thread and only fills in the record. The archive joins the list later, in
// FILE_completeop, so it cannot be searched until its registration has been retired.
void addbig(fileop *op) {
  filebigrecord *rec = static_cast<filebigrecord *>(op->buffer);
  int32_t handle = FILE_openpath(rec->path, FM_READ | FM_SHAREREAD | FM_MAPPED, 1);
  // The handle must yield both a mapped view and a size, because FILE_openbigentry checks entries
  // against that size. If either is missing, the view is cleared and the single failure path below
  // is taken.
  uint8_t *view = handle != 0 ? static_cast<uint8_t *>(getsysfileview(handle)) : nullptr;
  int32_t size = 0;
  if (view != nullptr && !getsysfileinfo(handle, nullptr, nullptr, &size, nullptr)) view = nullptr;
  if (view == nullptr) {
    // Read before the close, so that closing the file cannot replace the reason for the failure.
    // The record's handle stays 0, which tells FILE_completeop that there is nothing to close.
    uint32_t error = plat::getlasterror();
    if (handle != 0) closesysfile(handle);
    opfailed(op, error, plat::errmapping);
    return;
  }
  rec->handle = handle;
  rec->view = view;
  rec->viewsize = size;
  opdone(op);
}

void carryout(fileop *op) {
  // FILE_cancelop can flag the operation after it became current but before work began. Its status
  // is left alone, since signedstatus reports the flag first.
  if (op->flags.load() & FOPF_CANCELLED) {
    if (op->kind == FOP_READ || op->kind == FOP_WRITE) op->size = 0;
    return;
  }
  const char *name = static_cast<const char *>(op->buffer);
  switch (op->kind) {
    case FOP_OPEN: {
      // The open bits travel in the offset field. Archives are consulted only for a read-only
      // open, as the last argument is zero otherwise.
      int32_t file = FILE_openpath(name, sysmodeof(static_cast<uint32_t>(op->offset)), op->offset & FILE_READONLY);
      op->file = file;
      if (file != 0)
        opdone(op);
      else
        opfailed(op, plat::getlasterror(), plat::errfilenotfound);
      break;
    }
    case FOP_CLOSE:
      // The handle stays open until the operation is retired, so a close whose handle is never
      // passed to FILE_completeop does not close the file there.
      opdone(op);  // FILE_completeop closes
      break;
    case FOP_READ:
      transfer(op, false);
      break;
    case FOP_WRITE:
      transfer(op, true);
      break;
    case FOP_SIZE: {
      int32_t size = 0;
      if (getsysfileinfo(op->file, nullptr, nullptr, &size, nullptr)) {
        // The offset field carries the answer back to FILE_completeop, as it does for FOP_EXISTS.
        op->offset = size;
        opdone(op);
      } else {
        op->offset = 0;
        opfailed(op, plat::getlasterror(), plat::errinvalidhandle);
      }
      break;
    }
    case FOP_SETSIZE:
      setsize(op);
      break;
    case FOP_EXISTS: {
      int32_t file = FILE_openpath(name, FM_READ | FM_SHAREREAD, 1);
      if (file != 0) closesysfile(file);
      // A missing file is an answer, not an error: the operation is done with result 0.
      op->offset = file != 0 ? 1 : 0;
      opdone(op);
      break;
    }
    case FOP_DELETE:
      if (deletesysfile(name))
        opdone(op);
      else
        opfailed(op, plat::getlasterror(), plat::errfilenotfound);
      break;
    case FOP_MARKER:
      // A marker does no work; it completes when the thread reaches it in queue order, which tells
      // the caller how far the queue has got.
      opdone(op);
      break;
    case FOP_ADDBIG:
      addbig(op);
      break;
    case FOP_REMOVEBIG:
      // A second removal of the same archive finds it gone and fails.
      if (qremove(&biglist, op->buffer))
        opdone(op);
      else
        opfailed(op, 0, plat::errparameter);
      break;
    default:
      op->status.store(FOPS_FAILED);
      seterrorcontext(nfilemodule, "FILE_devicethread", __LINE__);
      abortmessage("FILE_devicethread - UNKNOWN TYPE OF OPERATION %d.\n", static_cast<int>(op->kind));
      break;
  }
}

// Loops until filestop is set: take the most urgent operation, carry it out without holding the
// lock, then file it as completed and tell whoever waits.
void FILE_devicethread(void *arg) {
  int32_t number = static_cast<int32_t>(reinterpret_cast<intptr_t>(arg));
  filedevice *d = &filedevices.load(std::memory_order_acquire)[number];
  // Set before the event, because FILE_startdevice waits on done and its callers then test
  // running.
  d->running.store(1);
  setmanualevent(d->done);
  while (filestop.load() == 0) {
    fileop *op;
    {
      heldqueue h(d);
      // The pop, the priority test and the store to current share one hold of the lock, so a
      // lookup never finds a live operation in neither place. While FILE_atomic holds the device
      // at 10, an operation of priority 50 goes back to pending and the thread sleeps until woken.
      op = static_cast<fileop *>(qpop(&d->pending));
      if (op != nullptr && op->priority > d->priority.load()) {
        qinsert(&d->pending, op);  // not urgent enough while FILE_atomic runs
        op = nullptr;
      }
      d->current = op;
    }
    if (op == nullptr) {
      waitevent(d->wake);
      continue;
    }
    carryout(op);
    fileopcallback callback;
    uint32_t handle, user;
    int32_t status;
    {
      heldqueue h(d);
      // Once the lock is released, another thread may retire this operation and the pool may hand
      // it out again. The callback's arguments are therefore copied now, and op is not touched
      // after this block.
      qpush(&d->completed, op);
      d->current = nullptr;
      callback = op->callback;
      if (callback != nullptr) op->flags.fetch_or(FOPF_CALLED);
      handle = op->handle;
      user = op->user;
      status = signedstatus(op);
    }
    // Called without the lock, so the callback can itself use the FILE_ functions on this handle,
    // including FILE_completeop.
    if (callback != nullptr) callback(handle, status, user);
    setmanualevent(d->done);
  }
  d->running.store(0);
}

bool resolvepath(const char *path, char *out) {
  uint32_t n = plat::fullpath(path, out, plat::maxpath);
  // A length of maxpath or more means the buffer was too small and its contents cannot be used.
  if (n == 0 || n >= plat::maxpath) return false;
  upcase(out);
  return true;
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------

int32_t FILE_init(int32_t handles, int32_t operations) {
  if (fileinitialised.load() != 0) return 1;
  if (handles <= 0) handles = filedefaultcount;
  if (operations <= 0) operations = filedefaultcount;
  initsysfiles(handles);
  // Multiplied in 64 bits so that a huge count cannot wrap to a small pool; a total above
  // 0x7FFFFFFF becomes 0 and the call fails.
  uint64_t want = static_cast<uint64_t>(operations) * sizeof(fileop);
  uint32_t bytes = want <= 0x7FFFFFFF ? static_cast<uint32_t>(want) : 0;
  void *pages = bytes != 0 ? allocsyspages(&bytes) : nullptr;
  if (pages == nullptr) return 0;
  qinit(&freeops, nullptr, 0);
  qinit(&biglist, nullptr, 0);
  // Back to empty devices, so that FILE_startdevice sees null locks and builds queues and events
  // anew after an earlier shutdown.
  for (filedevice &d : devicetable) new (&d) filedevice{};
  oppool = static_cast<fileop *>(pages);
  // Counted from the bytes actually granted, so the pool can hold more operations than were asked
  // for.
  fileoppoolsize = static_cast<int32_t>(bytes / sizeof(fileop));
  for (int32_t i = 0; i < fileoppoolsize; i++) qbottom(&freeops, new (&oppool[i]) fileop{});
  idlock = createcritsect();
  nextbigid = -1;
  filestop.store(0);
  filedevices.store(devicetable, std::memory_order_release);
  addexitroutine(FILE_deinit);
  fileinitialised.store(1);
  return 1;
}

void FILE_deinit() {
  if (fileinitialised.load() == 0) return;
  while (filebigrecord *rec = static_cast<filebigrecord *>(qpop(&biglist))) {
    if (rec->handle != 0) closesysfile(rec->handle);
    purgememadr(rec);
  }
  filestop.store(1);
  for (filedevice &d : devicetable) {
    // A device that was never started has no queue, event or thread to release.
    if (d.pending.lock == nullptr) continue;
    // The thread may be asleep on wake or in the middle of an operation, so the event is set again
    // and again until it notices filestop. After running drops to 0 the thread still has to
    // return, hence the second wait on its handle.
    while (d.running.load() != 0) {
      setevent(d.wake);
      sleepms(0);
    }
    while (d.thread.handle != nullptr && !plat::threadfinished(d.thread.handle)) sleepms(0);
    if (d.thread.handle != nullptr) plat::closethread(d.thread.handle);
    d.thread.handle = nullptr;
    closeevent(d.wake);
    closeevent(d.done);
    deletecritsect(d.lock);
    // The completed queue borrows the pending queue's lock, so it goes first.
    qfree(&d.completed);
    qfree(&d.pending);
  }
  // Operations never retired give back their path copies and archive records.
  for (int32_t i = 0; i < fileoppoolsize; i++) {
    fileop *op = &oppool[i];
    // A handle of 0 marks an operation that was never issued or already retired, which owns
    // nothing.
    if (op->handle == 0) continue;
    if (op->kind == FOP_ADDBIG && op->buffer != nullptr) {
      filebigrecord *rec = static_cast<filebigrecord *>(op->buffer);
      if (rec->handle != 0) closesysfile(rec->handle);
      purgememadr(rec);
      op->buffer = nullptr;
    }
    freeopname(op);
  }
  filedevices.store(nullptr);
  freesyspages(oppool);
  oppool = nullptr;
  fileoppoolsize = 0;
  qfree(&freeops);
  qfree(&biglist);
  deletecritsect(idlock);
  idlock = nullptr;
  fileinitialised.store(0);
}

// Callable again at no cost for a running device. Queues, events and the lock are made on the
// first start only; serial, priority and current are set on every start.
void FILE_startdevice(int32_t device) {
  filedevice *table = filedevices.load(std::memory_order_acquire);
  if (table == nullptr || device < 0 || device >= filedevicecount) return;
  filedevice *d = &table[device];
  qlock(&freeops);
  // Tested under the lock, so two threads that both found the device stopped do not start it
  // twice.
  if (d->running.load() == 0) {
    if (d->pending.lock == nullptr) {
      qinit(&d->pending, opkey, 0);
      qinitpeer(&d->completed, nullptr, 0, &d->pending);
      d->wake = createevent();
      d->done = createmanualevent();
      d->lock = createcritsect();
    }
    // Serials begin at 1 so that device 0 cannot produce handle 0, which means no operation.
    d->serial = 1;
    d->priority.store(255);
    d->current = nullptr;
    if (!createparamthread(FILE_devicethread, reinterpret_cast<void *>(static_cast<intptr_t>(device)), 0, 1, 0,
                           &d->thread)) {
      qunlock(&freeops);
      seterrorcontext(nfilemodule, "FILE_startdevice", __LINE__);
      abortmessage("FILE_startdevice - FAILED TO START THREAD FOR FILE SYSTEM DEVICE.\n");
      return;
    }
    // Returns only once the thread has marked itself running; the event is then reset for its
    // normal use of announcing completions.
    waitevent(d->done);
    resetevent(d->done);
  }
  qunlock(&freeops);
}

// ---- issuing operations -------------------------------------------------------------

fileop *FILE_allocateop(uint32_t kind, int32_t priority, uint32_t user, int32_t device) {
  if (fileinitialised.load() == 0) {
    seterrorcontext(nfilemodule, "FILE_allocateop", __LINE__);
    abortmessage("FILE_allocateop - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
    return nullptr;
  }
  if (priority < 0 || priority > 255) {
    seterrorcontext(nfilemodule, "FILE_allocateop", __LINE__);
    abortmessage("FILE_allocateop - INVALID PRIORITY (%d), MUST BE [0..255].\n", priority);
    return nullptr;
  }
  if (device < 0 || device >= filedevicecount) {
    seterrorcontext(nfilemodule, "FILE_allocateop", __LINE__);
    abortmessage("FILE_allocateop - INVALID DEVICE (%d), MUST BE [0..31].\n", device);
    return nullptr;
  }
  fileop *op = static_cast<fileop *>(qpop(&freeops));
  if (op == nullptr) {
    seterrorcontext(nfilemodule, "FILE_allocateop", __LINE__);
    abortmessage("FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
    return nullptr;
  }
  filedevice *d = &filedevices.load()[device];
  if (d->running.load() == 0) FILE_startdevice(device);
  if (d->running.load() == 0) {
    // The slot goes back, or a device that fails to start would drain the pool.
    qpush(&freeops, op);
    return nullptr;
  }
  op->status.store(FOPS_WAITING);
  op->syserror.store(0);
  op->file = 0;
  op->callback = nullptr;
  op->offset = 0;
  op->size = 0;
  op->buffer = nullptr;
  op->flags.fetch_and(static_cast<uint8_t>(~(FOPF_NAME | FOPF_CANCELLED | FOPF_CALLBACK | FOPF_CALLED)));
  op->kind = kind;
  op->priority = static_cast<uint8_t>(priority);
  op->user = user;
  // The serial counter is shared by the threads that issue to this device. It wraps within 24 bits
  // and skips 0; device 2 with serial 3 gives 2 | 96 = 98.
  heldqueue h(d);
  op->handle = static_cast<uint32_t>(device) | (d->serial << 5);
  d->serial = (d->serial + 1) & 0xFFFFFF;
  if (d->serial == 0) d->serial = 1;
  return op;
}

// Stores a private copy, so the caller's string may go away before the device thread reads it.
// freeopname releases the copy.
void FILE_setopname(fileop *op, const char *path) {
  if (op == nullptr) return;
  const char *text = path != nullptr ? path : "";
  size_t length = strlen(text) + 1;
  uint32_t bytes = length <= 0x7FFFFFFF ? static_cast<uint32_t>(length) : 0;
  char *copy = bytes != 0 ? static_cast<char *>(allocsyspages(&bytes)) : nullptr;
  if (copy == nullptr) return;  // no name: the operation fails as one on a missing path
  memcpy(copy, text, length);
  op->buffer = copy;
  op->flags.fetch_or(FOPF_NAME);
}

uint32_t FILE_queueop(fileop *op) {
  filedevice *table = filedevices.load(std::memory_order_acquire);
  filedevice *d = table != nullptr && op != nullptr ? &table[op->handle & 31] : nullptr;
  if (table == nullptr || (d != nullptr && d->pending.lock == nullptr)) {
    seterrorcontext(nfilemodule, "FILE_queueop", __LINE__);
    abortmessage("FILE_queueop - ATTEMPT TO QUEUE FILEOP ON NON-EXISTANT DEVICE.\n");
    return 0;
  }
  if (op == nullptr) return 0;
  // Read before the insertion: from then on the device thread may complete the operation and a
  // callback may retire it, which sets its handle to 0.
  uint32_t handle = op->handle;
  qinsert(&d->pending, op);
  // After the insertion, so the woken thread finds the operation.
  setevent(d->wake);
  return handle;
}

namespace {

uint32_t issuepath(uint32_t kind, const char *path, int32_t offset, int32_t priority, uint32_t user) {
  fileop *op = FILE_allocateop(kind, priority, user, FILE_deviceof(path));
  if (op == nullptr) return 0;
  FILE_setopname(op, path);
  op->offset = offset;
  return FILE_queueop(op);
}

uint32_t issuefile(uint32_t kind, int32_t file, int32_t offset, void *buffer, int32_t size, int32_t priority,
                   uint32_t user) {
  // The device follows from the file's drive, so operations on one file share a thread and run one
  // at a time in queue order.
  fileop *op = FILE_allocateop(kind, priority, user, getsysfiledrive(file));
  if (op == nullptr) return 0;
  op->file = file;
  op->offset = offset;
  op->buffer = buffer;
  op->size = size;
  return FILE_queueop(op);
}

}  // namespace

// The returned value is the operation's handle, not the file's; the file handle comes from
// FILE_completeop. The same holds for the other functions that issue operations, and 0 means
// nothing was queued.
uint32_t FILE_open(const char *path, uint32_t mode, int32_t priority, uint32_t user) {
  return issuepath(FOP_OPEN, path, static_cast<int32_t>(mode), priority, user);
}

uint32_t FILE_close(int32_t file, int32_t priority, uint32_t user) {
  return issuefile(FOP_CLOSE, file, 0, nullptr, 0, priority, user);
}

uint32_t FILE_read(int32_t file, int32_t offset, void *buffer, int32_t size, int32_t priority, uint32_t user) {
  return issuefile(FOP_READ, file, offset, buffer, size, priority, user);
}

// The buffer is not copied, so it must stay valid and unchanged until the write has completed.
uint32_t FILE_write(int32_t file, int32_t offset, const void *buffer, int32_t size, int32_t priority, uint32_t user) {
  return issuefile(FOP_WRITE, file, offset, const_cast<void *>(buffer), size, priority, user);
}

uint32_t FILE_size(int32_t file, int32_t priority, uint32_t user) {
  return issuefile(FOP_SIZE, file, 0, nullptr, 0, priority, user);
}

uint32_t FILE_setsize(int32_t file, int32_t size, int32_t priority, uint32_t user) {
  return issuefile(FOP_SETSIZE, file, 0, nullptr, size, priority, user);
}

uint32_t FILE_exists(const char *path, int32_t priority, uint32_t user) {
  return issuepath(FOP_EXISTS, path, 0, priority, user);
}

uint32_t FILE_delete(const char *path, int32_t priority, uint32_t user) {
  return issuepath(FOP_DELETE, path, 0, priority, user);
}

uint32_t FILE_marker(int32_t device, int32_t priority, uint32_t user) {
  if (device < 0 || device >= filedevicecount) return 0;
  fileop *op = FILE_allocateop(FOP_MARKER, priority, user, device);
  return op != nullptr ? FILE_queueop(op) : 0;
}

uint32_t FILE_addbig(const char *path, uint32_t memclass, int32_t priority, uint32_t user) {
  // The path must fit the record's fixed field together with its ending null, so a length equal to
  // filebigpathchars is already too long.
  if (path == nullptr || strlen(path) >= static_cast<size_t>(filebigpathchars)) return 0;
  int32_t device = FILE_deviceof(path);
  seterrorcontext(nfilemodule, "FILE_addbig", __LINE__);
  filebigrecord *rec = static_cast<filebigrecord *>(reservememadr(path, sizeof(filebigrecord), memclass));
  if (rec == nullptr) return 0;
  memset(rec, 0, sizeof *rec);
  entercritsect(idlock);
  rec->id = nextbigid--;
  leavecritsect(idlock);
  rec->device = device;
  memcpy(rec->path, path, strlen(path) + 1);
  fileop *op = FILE_allocateop(FOP_ADDBIG, priority, user, device);
  if (op == nullptr) {
    // Without an operation nobody else would free the record. Once queued, it belongs to the
    // operation and FILE_completeop decides its fate.
    purgememadr(rec);
    return 0;
  }
  op->buffer = rec;
  return FILE_queueop(op);
}

uint32_t FILE_removebig(int32_t id, int32_t priority, uint32_t user) {
  if (biglist.lock == nullptr) return 0;
  filebigrecord *rec =
      static_cast<filebigrecord *>(qfind(&biglist, bigidis, static_cast<uintptr_t>(static_cast<intptr_t>(id))));
  if (rec == nullptr) return 0;
  // The removal runs on the drive that holds the archive's open file.
  fileop *op = FILE_allocateop(FOP_REMOVEBIG, priority, user, getsysfiledrive(rec->handle));
  if (op == nullptr) return 0;
  op->buffer = rec;
  op->file = rec->handle;
  return FILE_queueop(op);
}

// ---- following operations -----------------------------------------------------------

int32_t FILE_opstatus(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return -3;
  heldqueue h(d);
  opplace where;
  fileop *op = FILE_findop(d, handle, &where);
  if (op == nullptr) return -3;
  if (where != incompleted) return 0;
  return signedstatus(op);
}

// Waits but does not retire; the caller still owes a FILE_completeop. It also ends when the handle
// disappears because another thread retired it, and then returns -3.
int32_t FILE_waitop(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return -3;
  bool main = ismainthread(nullptr) != 0;
  while (d->running.load() != 0) {
    bool waiting;
    {
      heldqueue h(d);
      opplace where;
      waiting = FILE_findop(d, handle, &where) != nullptr && where != incompleted;
    }
    if (!waiting) break;
    // The main thread keeps running system tasks between looks instead of blocking on the event.
    if (main) {
      systemtask(0);
      sleepms(1);
    } else if (waitobjects(1, &d->done, 10) != nullptr) {
      // Each look is bounded, so a reset by another waiter cannot strand this one.
      resetevent(d->done);
    }
  }
  return FILE_opstatus(handle);
}

uint32_t FILE_operror(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return 0;
  heldqueue h(d);
  opplace where;
  fileop *op = FILE_findop(d, handle, &where);
  return op != nullptr ? op->syserror.load() : 0;
}

uint32_t FILE_opuser(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return 0;
  heldqueue h(d);
  opplace where;
  fileop *op = FILE_findop(d, handle, &where);
  return op != nullptr ? op->user : 0;
}

int32_t FILE_opdevice(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return 0;
  heldqueue h(d);
  opplace where;
  return FILE_findop(d, handle, &where) != nullptr ? static_cast<int32_t>(handle & 31) : 0;
}

// Works whenever it is called: an operation still pending or running keeps the callback for later,
// and a completed one has it called here at once, on the caller's thread. The lock decides which,
// so a completion at the same moment cannot lose the call.
void FILE_callbackop(uint32_t handle, fileopcallback callback) {
  filedevice *d = runningdevice(handle);
  fileop *op = nullptr;
  opplace where = nowhere;
  if (d != nullptr) qlock(&d->pending);
  if (d != nullptr) op = FILE_findop(d, handle, &where);
  if (op == nullptr) {
    if (d != nullptr) qunlock(&d->pending);
    seterrorcontext(nfilemodule, "FILE_callbackop", __LINE__);
    abortmessage("FILE_callbackop - UNKNOWN FILEOP.\n");
    return;
  }
  op->flags.fetch_or(FOPF_CALLBACK);
  if (where != incompleted) {
    op->callback = callback;  // called when it completes
    qunlock(&d->pending);
    return;
  }
  op->flags.fetch_or(FOPF_CALLED);
  int32_t status = signedstatus(op);
  uint32_t user = op->user;
  qunlock(&d->pending);
  if (callback != nullptr) callback(handle, status, user);
}

uint32_t FILE_setoppriority(uint32_t handle, int32_t priority) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr || priority < 0 || priority > 255) return 0;
  heldqueue h(d);
  opplace where;
  fileop *op = FILE_findop(d, handle, &where);
  if (op == nullptr || where != inpending) return 0;
  // The queue is sorted by a key made from the priority, so the operation must be out of it while
  // the priority changes.
  qremove(&d->pending, op);
  op->priority = static_cast<uint8_t>(priority);
  qinsert(&d->pending, op);  // the serial number, and so the order among equals, is kept
  // The new priority may pass the limit set by FILE_atomic, and the thread may be asleep because
  // the old one did not.
  setevent(d->wake);
  return handle;
}

// A cancelled operation still goes through the completed queue and must be retired with
// FILE_completeop. One already completed is left as it is.
void FILE_cancelop(uint32_t handle) {
  filedevice *d = runningdevice(handle);
  if (d == nullptr) return;
  fileopcallback callback = nullptr;
  int32_t status = -1;
  uint32_t user = 0;
  {
    heldqueue h(d);
    opplace where;
    fileop *op = FILE_findop(d, handle, &where);
    if (op == nullptr || where == incompleted) return;
    if (where == incurrent) {
      if (op->kind == FOP_READ) abortsysread(op->file);  // a write runs to its end
      // Only marked here; the device thread moves it to completed and makes the callback when its
      // work returns.
      if (cancellable(op->kind)) op->flags.fetch_or(FOPF_CANCELLED);
      return;
    }
    if (!cancellable(op->kind)) return;
    op->flags.fetch_or(FOPF_CANCELLED);
    qremove(&d->pending, op);
    if (op->kind == FOP_READ || op->kind == FOP_WRITE) op->size = 0;
    // A pending operation skips the device thread, so this function does that thread's closing
    // steps itself: completed queue, callback outside the lock, then the done event.
    qpush(&d->completed, op);
    callback = op->callback;
    if (callback != nullptr) op->flags.fetch_or(FOPF_CALLED);
    status = signedstatus(op);
    user = op->user;
  }
  if (callback != nullptr) callback(handle, status, user);
  setmanualevent(d->done);
}

// Ends a handle's life and returns a result that depends on the kind: a file handle, bytes moved,
// a size, an archive id, or 1 and 0. Call it once per operation; an operation that has not
// completed, or was already retired, is reported through abortmessage.
int32_t FILE_completeop(uint32_t handle) {
  filedevice *table = filedevices.load(std::memory_order_acquire);
  filedevice *d = table != nullptr && handle != 0 ? &table[handle & 31] : nullptr;
  fileop *op = nullptr;
  if (d != nullptr && d->pending.lock != nullptr) {
    heldqueue h(d);
    // Find and removal are one step, so of two callers with the same handle only one gets the
    // operation. Clearing the handle also tells FILE_deinit that the slot owns nothing.
    op = static_cast<fileop *>(qfetch(&d->completed, handleis, handle));
    if (op != nullptr) op->handle = 0;
  }
  if (op == nullptr) {
    seterrorcontext(nfilemodule, "FILE_completeop", __LINE__);
    abortmessage("FILE_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n");
    return 0;
  }
  bool cancelled = (op->flags.load() & FOPF_CANCELLED) != 0;
  bool done = op->status.load() == FOPS_DONE;
  int32_t result = 0;
  switch (op->kind) {
    case FOP_OPEN:
      if (cancelled) {
        // The open may have succeeded before the cancellation was seen. The caller is told 0, so
        // the file has to be closed here or nobody would do it.
        if (op->file != 0) closesysfile(op->file);
        result = 0;
      } else {
        result = op->file;
      }
      break;
    case FOP_CLOSE:
      result = closesysfile(op->file);
      break;
    case FOP_READ:
    case FOP_WRITE:
      result = op->size;
      break;
    case FOP_SIZE:
    case FOP_EXISTS:
      result = op->offset;
      break;
    case FOP_SETSIZE:
    case FOP_DELETE:
      result = done ? 1 : 0;
      break;
    case FOP_MARKER:
      result = 0;
      break;
    case FOP_ADDBIG: {
      filebigrecord *rec = static_cast<filebigrecord *>(op->buffer);
      op->buffer = nullptr;
      // A registration cancelled after the file was mapped takes the other branch, which closes
      // the file and frees the record.
      if (done && !cancelled && rec->handle != 0) {
        qbottom(&biglist, rec);
        result = rec->id;
      } else {
        if (rec->handle != 0) closesysfile(rec->handle);
        purgememadr(rec);
        result = 0;
      }
      break;
    }
    case FOP_REMOVEBIG: {
      filebigrecord *rec = static_cast<filebigrecord *>(op->buffer);
      op->buffer = nullptr;
      // On failure the record may already have been freed by the removal that won, so it is not
      // read.
      if (done) {
        closesysfile(rec->handle);
        purgememadr(rec);
      }
      result = done ? 1 : 0;
      break;
    }
    default:
      break;
  }
  freeopname(op);
  op->buffer = nullptr;
  qbottom(&freeops, op);
  return result;
}

// Runs the function on the calling thread while the device starts nothing less urgent than the
// given priority. Operations of equal or greater urgency still run meanwhile.
int32_t FILE_atomic(fileatomicproc function, int32_t device, int32_t priority, uint32_t user) {
  if (fileinitialised.load() == 0) {
    seterrorcontext(nfilemodule, "FILE_atomic", __LINE__);
    abortmessage("FILE_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILE_init().\n");
    return 0;
  }
  if (device < 0 || device >= filedevicecount) {
    seterrorcontext(nfilemodule, "FILE_atomic", __LINE__);
    abortmessage("FILE_atomic - CALLED WITH ILLEGAL FILE DEVICE (%d).\n", device);
    return 0;
  }
  filedevice *d = &filedevices.load()[device];
  if (d->running.load() == 0) FILE_startdevice(device);
  if (d->running.load() == 0) return 0;
  // Held until the end, so calls from other threads for the same device take turns and each
  // restores the limit it found.
  entercritsect(d->lock);
  int32_t saved = d->priority.load();
  // The limit may only be tightened: with the device at 10, a call at 50 is refused, while one at
  // 5 goes on.
  if (saved < priority) {
    leavecritsect(d->lock);
    seterrorcontext(nfilemodule, "FILE_atomic", __LINE__);
    abortmessage("FILE_atomic - CALLED AT PRIORITY (%d) LOWER THAN CURRENT DEVICE PRIORITY (%d).\n", priority, saved);
    return 0;
  }
  {
    heldqueue h(d);
    d->priority.store(priority);
  }
  // A less urgent operation that had already started is let finish first, so
  // that none runs while the function does.
  for (;;) {
    bool busy;
    {
      heldqueue h(d);
      // Checked after the new limit is stored under the same lock, so once this is false no less
      // urgent operation can become current.
      busy = d->current != nullptr && d->current->priority > priority;
    }
    if (!busy || d->running.load() == 0) break;
    sleepms(1);
  }
  int32_t result = function != nullptr ? function(priority, user) : 0;
  {
    heldqueue h(d);
    d->priority.store(saved);
  }
  // Operations put back during the call left the thread asleep, and nothing else need wake it.
  setevent(d->wake);
  leavecritsect(d->lock);
  return result;
}

// ---- paths and archives -------------------------------------------------------------

int32_t FILE_openpath(const char *path, uint32_t mode, int32_t archives) {
  if (path == nullptr) return 0;
  const char *bar = strchr(path, '|');
  int32_t handle = 0;
  if (bar == nullptr) opensysfile(path, mode, 0, &handle);
  if (handle == 0 && archives) {
    if (bar != nullptr) {
      char archive[plat::maxpath];
      size_t length = static_cast<size_t>(bar - path);
      // Strictly less, to leave room for the ending null; a longer archive name is treated as not
      // found.
      if (length < sizeof archive) {
        memcpy(archive, path, length);
        archive[length] = 0;
        handle = FILE_openbigentry(archive, bar + 1);
      }
    } else {
      handle = FILE_openbigentry("", path);
    }
    // Gives callers such as carryout a reason for the failure when the search itself set none.
    if (handle == 0 && plat::getlasterror() == 0) plat::setlasterror(plat::errfilenotfound);
  }
  return handle;
}

// The archive part is compared as a resolved path, so that case and relative
// forms do not matter; an entry whose bytes do not lie inside the mapped view
// counts as missing.
int32_t FILE_openbigentry(const char *archive, const char *entry) {
  // With a null or empty archive name, the registered archives are searched in registration order
  // and the first one that yields the entry wins.
  bool named = archive != nullptr && archive[0] != 0;
  char want[plat::maxpath];
  if ((named && !resolvepath(archive, want)) || entry == nullptr || biglist.lock == nullptr) return 0;
  int32_t handle = 0;
  // Held for the whole walk, since other threads add and remove records, and until the entry has
  // its own handle.
  qlock(&biglist);
  for (void *p = biglist.head; p != nullptr; p = static_cast<filebigrecord *>(p)->next) {
    filebigrecord *rec = static_cast<filebigrecord *>(p);
    if (named) {
      char have[plat::maxpath];
      if (!resolvepath(rec->path, have) || strcmp(have, want) != 0) continue;
    }
    int32_t offset = 0, size = 0;
    // The range test subtracts rather than adds, so large values cannot overflow: in a view of
    // 1000 bytes, offset 900 with size 200 fails because 900 > 800. A size beyond the view makes
    // the right side negative and fails too.
    if (rec->view != nullptr && findbigentry(wholebig(rec->view, rec->viewsize), entry, 0, &offset, &size) != nullptr &&
        offset >= 0 && size >= 0 && offset <= rec->viewsize - size)
      opensysmemfile(rec->view + offset, size, rec->device, 0, &handle);
    if (handle != 0 || named) break;  // a named archive that lacks the entry ends the search
  }
  qunlock(&biglist);
  return handle;
}

int32_t FILE_deviceof(const char *path) {
  // Paths into an archive, and null, go to device 0 without a drive lookup.
  if (path == nullptr || strchr(path, '|') != nullptr) return 0;
  return getfiledrive(path);
}

// ---- thin wrappers --------------------------------------------------------------------

void FILE_setdirectory(const char *path) { setdirectory(path); }

char *FILE_getdirectory(char *buffer, int32_t size) {
  // A negative size becomes 0 here, as the cast alone would turn it into a huge one.
  return getdirectory(buffer, size > 0 ? static_cast<size_t>(size) : 0);
}

int32_t FILE_canonicalpath(const char *path, char *out) { return getcanonicalpath(path, out, maxpathchars); }

int32_t FILE_handledevice(int32_t file) { return getsysfiledrive(file); }

void *FILE_handleview(int32_t file) { return getsysfileview(file); }
