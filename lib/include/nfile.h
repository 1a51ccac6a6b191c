// The file devices: every file operation becomes a record that is queued on
// the device of its drive and carried out by that device's own thread, most
// urgent first (priority 0 the most urgent, 255 the least).  The caller follows
// an operation by its handle and retires it with FILE_completeop, which gives
// its result.  Archives registered with FILE_addbig are mapped whole, and a
// path "archive|entry" opens an entry of one as a memory file.
#pragma once

#include <atomic>
#include <cstdint>

#include "queue.h"
#include "threads.h"

using fileopcallback = void (*)(uint32_t handle, int32_t status, uint32_t user);
using fileatomicproc = int32_t (*)(int32_t priority, uint32_t user);

// Operation kinds.
enum : uint32_t {
  FOP_OPEN = 0,
  FOP_CLOSE = 1,
  FOP_READ = 2,
  FOP_WRITE = 3,
  FOP_SIZE = 4,
  FOP_SETSIZE = 5,
  FOP_EXISTS = 6,
  FOP_DELETE = 7,
  FOP_MARKER = 8,
  FOP_ADDBIG = 9,
  FOP_REMOVEBIG = 10,
};

// Operation flags.
enum : uint8_t {
  FOPF_NAME = 0x01,  // a path copy is attached (freed when retired)
  FOPF_CANCELLED = 0x02,
  FOPF_CALLBACK = 0x04,  // a callback was set with FILE_callbackop
  FOPF_CALLED = 0x08,    // the callback has been called
};

// Operation status.
enum : uint8_t {
  FOPS_WAITING = 0,
  FOPS_DONE = 1,
  FOPS_FAILED = 254,
};

// Open-mode bits of FILE_open.
enum : uint32_t {
  FILE_READONLY = 0x01,  // shared reading; the path may name an entry of a registered archive
  FILE_CREATE = 0x02,    // without 0x01: create a new file (fail when it exists)
  FILE_TRUNCATE = 0x04,  // without 0x01: empty an existing file; with 0x02: create or replace
  FILE_MAP = 0x08,
  FILE_UNBUFFERED = 0x10,
  FILE_SEQUENTIAL = 0x20,
};

constexpr int32_t filedevicecount = 32;
constexpr int32_t filedefaultcount = 64;  // handles and operations when 0 is asked for
constexpr int32_t filebigpathchars = 260;

struct fileop {
  fileop *next;
  uint32_t handle;  // device in bits 0-4, serial from bit 5; 0 once retired
  uint32_t kind;
  std::atomic<uint8_t> flags;
  std::atomic<uint8_t> status;
  uint8_t priority;
  std::atomic<uint32_t> syserror;
  int32_t file;
  uint32_t user;
  fileopcallback callback;
  int32_t offset;  // read or write offset; open mode; the answer of a size or an exists
  int32_t size;    // bytes to move, then the bytes moved; the new size of a set size
  void *buffer;    // the path copy, the caller's buffer, or the archive record
};

struct filedevice {
  std::atomic<int32_t> running;
  libthread thread;
  fileop *current;                // under the queue lock
  queue pending;                  // by priority, then serial
  queue completed;                // shares the pending queue's lock
  eventhandle wake;               // auto-reset
  critsect *lock;                 // FILE_atomic's
  eventhandle done;               // manual-reset; set after each completed operation
  uint32_t serial;                // under the queue lock; 24 bits, never 0
  std::atomic<int32_t> priority;  // the least urgent priority the thread takes
};

// A registered archive (a memory block named by its path).
struct filebigrecord {
  filebigrecord *next;
  int32_t id;  // -1, -2 ...
  int32_t device;
  int32_t handle;  // of the mapped archive
  uint8_t *view;
  int32_t viewsize;  // bytes of the view
  char path[filebigpathchars];
};

// The number of operations in the pool (whole system pages of them).
extern int32_t fileoppoolsize;

int32_t FILE_init(int32_t handles, int32_t operations);
void FILE_deinit();
void FILE_startdevice(int32_t device);

fileop *FILE_allocateop(uint32_t kind, int32_t priority, uint32_t user, int32_t device);
void FILE_setopname(fileop *op, const char *path);
uint32_t FILE_queueop(fileop *op);

uint32_t FILE_open(const char *path, uint32_t mode, int32_t priority, uint32_t user);
uint32_t FILE_close(int32_t file, int32_t priority, uint32_t user);
uint32_t FILE_read(int32_t file, int32_t offset, void *buffer, int32_t size, int32_t priority, uint32_t user);
uint32_t FILE_write(int32_t file, int32_t offset, const void *buffer, int32_t size, int32_t priority, uint32_t user);
uint32_t FILE_size(int32_t file, int32_t priority, uint32_t user);
uint32_t FILE_setsize(int32_t file, int32_t size, int32_t priority, uint32_t user);
uint32_t FILE_exists(const char *path, int32_t priority, uint32_t user);
uint32_t FILE_delete(const char *path, int32_t priority, uint32_t user);
uint32_t FILE_marker(int32_t device, int32_t priority, uint32_t user);
uint32_t FILE_addbig(const char *path, uint32_t memclass, int32_t priority, uint32_t user);
uint32_t FILE_removebig(int32_t id, int32_t priority, uint32_t user);

int32_t FILE_opstatus(uint32_t handle);
int32_t FILE_waitop(uint32_t handle);
uint32_t FILE_operror(uint32_t handle);
uint32_t FILE_opuser(uint32_t handle);
int32_t FILE_opdevice(uint32_t handle);
void FILE_callbackop(uint32_t handle, fileopcallback callback);
uint32_t FILE_setoppriority(uint32_t handle, int32_t priority);
void FILE_cancelop(uint32_t handle);
int32_t FILE_completeop(uint32_t handle);
int32_t FILE_atomic(fileatomicproc function, int32_t device, int32_t priority, uint32_t user);

int32_t FILE_openpath(const char *path, uint32_t mode, int32_t archives);
int32_t FILE_openbigentry(const char *archive, const char *entry);
int32_t FILE_deviceof(const char *path);

void FILE_setdirectory(const char *path);
char *FILE_getdirectory(char *buffer, int32_t size);
int32_t FILE_canonicalpath(const char *path, char *out);
int32_t FILE_handledevice(int32_t file);
void *FILE_handleview(int32_t file);
