// Threads, events and critical sections: the library's layer over the
// platform's, so that every thread has a record and no thread starts while a
// display surface is locked.
#pragma once

#include <cstdint>

#include "plat/kernel.h"

// The thread record that the caller provides and createthread fills.
struct libthread {
  plat::thread *handle;
  uint32_t stacksize;  // as requested; 0 = the system default
  int32_t priority;    // on the library's scale, -3..3
  uint32_t reserved;   // 0
  uint32_t threadid;
};

// Where a record is expected, null names the main thread and THISTHREAD the
// calling thread.
#define THISTHREAD (reinterpret_cast<libthread *>(static_cast<intptr_t>(-1)))

using threadproc = void (*)();
using paramthreadproc = void (*)(void *arg);
using eventhandle = plat::event *;

void initthreads();
int32_t createthread(threadproc routine, uint32_t stacksize, int32_t priority, int32_t ignored, libthread *record);
int32_t createparamthread(paramthreadproc routine, void *arg, uint32_t stacksize, int32_t priority, int32_t ignored,
                          libthread *record);
void removethread(libthread *record);
[[noreturn]] void exitthread();
int32_t ismainthread(const libthread *record);
int32_t getthreadpriority(const libthread *record);
void setthreadpriority(libthread *record, int32_t priority);
void sleepms(uint32_t ms);
void sleepticks(int32_t n);

// Events.
eventhandle createevent();        // auto-reset, not signalled
eventhandle createmanualevent();  // manual-reset, not signalled
void setevent(eventhandle e);
void setmanualevent(eventhandle e);
void seteventcb(int32_t word, eventhandle e);
void resetevent(eventhandle e);
void pulseevent(eventhandle e);
void setcloseevent(eventhandle e);
void closeevent(eventhandle e);

// Waits (never alertable).  ms of -1 (0xFFFFFFFF) waits without limit.
eventhandle waitobjects(int32_t count, const eventhandle *handles, uint32_t ms);
int32_t testevent(eventhandle e);
eventhandle waitevent(eventhandle e);
eventhandle waitmanualevent(eventhandle e);
int32_t waiteventticks(eventhandle e, int32_t n);
eventhandle waitevents(int32_t count, const eventhandle *handles);

void setlasterror(uint32_t code);
uint32_t getlasterror();
int32_t geterrortext(char *buffer);

// Critical sections from the pool: 32-byte slots in whole system pages.
struct critsect {
  plat::reclock lock;  // the lock itself, in the first 24 bytes
  uint8_t spare[24 - sizeof(plat::reclock)];
  uint32_t link;  // next free slot (slot number + 1, 0 = none)
  uint32_t tag;   // 'FREE' while the slot is free
};
static_assert(sizeof(critsect) == 32);

constexpr uint32_t critsectfreetag = 0x46524545;  // 'FREE'

critsect *createcritsect();
void entercritsect(critsect *cs);
void leavecritsect(critsect *cs);
// Enters only when the lock is free or already ours; 1 when entered.
int32_t tryentercritsect(critsect *cs);
void deletecritsect(critsect *cs);
void growcritsectpool();

// The lock that the 2D library holds while a display surface is locked.
critsect *getdisplaylock();

// System pages: the count is rounded up to whole pages and stored back.
void *allocsyspages(uint32_t *bytes);
void freesyspages(void *address);

// The system page size once allocsyspages has asked for it, 0 before.
uint32_t getsyspagesize();
// Forgets the page size, as at start (between tests that share one process).
void resetsyspagesize();
