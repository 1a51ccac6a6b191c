// Kernel services of the stand-in platform: threads, events, recursive locks,
// pages of virtual memory, the process and the debugger's output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat {

// ---- threads -------------------------------------------------------------

struct thread;  // opaque; one per started thread (and one per adopted thread)

using threadroutine = void (*)(void *arg);

// Creates a thread that runs routine(arg); with suspended set it waits for
// resumethread before it runs.  stacksize 0 takes the default.  Null when the
// system refused (or the fault switch says so).
thread *createthread(threadroutine routine, void *arg, uint32_t stacksize, bool suspended);
void resumethread(thread *t);
// A handle of the calling thread that any thread may use (the duplicate the
// library keeps of the main thread).
thread *currentthread();
void closethread(thread *t);  // releases the handle; the thread runs on
// Ends the thread at its next wait or sleep (it must be one of ours).
void terminatethread(thread *t);
[[noreturn]] void exitthread();
uint32_t threadid(const thread *t);
bool threadfinished(const thread *t);
// Priorities are kept but not applied: the stand-in schedules every thread alike.
void setthreadpriority(thread *t, int priority);
int getthreadpriority(const thread *t);
uint32_t currentthreadid();  // never 0

void sleepms(uint32_t ms);  // 0 yields
void yieldthread();

// ---- events --------------------------------------------------------------

struct event;

event *newevent(bool manualreset, bool signalled);
// Threads waiting on the event when it is freed go on waiting (to their
// time-out or another of their events); it is deleted when the last leaves.
void freeevent(event *e);
// A manual event releases every thread waiting on it and stays signalled; an
// auto event goes to the thread that has waited on it longest, or stays
// signalled for the next wait when none waits.  Only threads waiting on the
// event are woken.
void signalevent(event *e);
void unsignalevent(event *e);
// Releases the waiters present now (all for a manual event, one for an auto
// event) and leaves the event not signalled.
void pulsesignal(event *e);
constexpr uint32_t infinite = 0xFFFFFFFFu;
// Waits until any of the events is signalled; returns its index, or -1 on
// time-out.  A signalled auto-reset event is reset by the wait.
int waitany(int count, event *const *events, uint32_t ms);

// ---- recursive lock ------------------------------------------------------

// A small recursive lock that lives in place (all zero bytes: unlocked), so that
// it fits the library's fixed-size critical-section slots.
struct reclock {
  std::atomic<uint32_t> state;  // 0 free, 1 held, 2 held with waiters
  std::atomic<uint32_t> owner;  // thread id of the holder, 0 when free
  uint32_t count;               // recursion depth of the holder
};
static_assert(sizeof(reclock) == 12);

void initlock(reclock *l);
void enterlock(reclock *l);
bool tryenterlock(reclock *l);
void leavelock(reclock *l);
// How often the calling thread holds the lock (0 when it does not).
uint32_t lockdepth(const reclock *l);

// ---- virtual memory ------------------------------------------------------

uint32_t pagesize();
// Committed read-write pages of at least bytes (rounded up to whole pages); null
// on failure.
void *allocpages(size_t bytes);
void freepages(void *address);
uint64_t totalphysicalmemory();

// ---- last error -----------------------------------------------------------

// The calling thread's Windows-style last-error value, kept apart from errno.
void setlasterror(uint32_t code);
uint32_t getlasterror();

// ---- process -------------------------------------------------------------

// Ends the process at once, running no exit routine.
[[noreturn]] void exitprocess(int code);
// The debugger's output: text for a developer, not for the user.
void debugstring(const char *text);

}  // namespace plat
