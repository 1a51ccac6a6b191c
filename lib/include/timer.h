// The library timer: a one-shot multimedia timer that re-arms itself at the
// requested frequency and wakes three threads at each expiry: the timer
// thread (counts the ticks, runs up to 8 timer callbacks), the tick service
// thread (one service callback) and the secondary timer thread (up to 8
// low-timer callbacks under their own lock).  Around them sit the tick and
// alarm helpers.
#pragma once

#include <atomic>
#include <cstdint>

#include "threads.h"

// ---- counters ---------------------------------------------------------------

// The running frequency of the library timer in Hz, 0 while it is stopped.
extern std::atomic<int32_t> timerfrequency;
// The public tick count: reset by inittimer and resetticks.
extern std::atomic<int32_t> timerticks;
// The system tasks' tick count: advanced with timerticks, never reset.
extern std::atomic<int32_t> taskticks;

// Callback timing for the frame profiler: while timermeasure is set (and the
// processor has a time-stamp counter) the timer thread adds the cycles spent
// in its callbacks to timercycles.
extern std::atomic<int32_t> timermeasure;
extern std::atomic<uint32_t> timercycles;

// ---- the one-shot timer (win\inittmr) ---------------------------------------

extern std::atomic<int32_t> timerrunning;      // the frequency while the timer is meant to run, else 0
extern std::atomic<uint32_t> timerperiod;      // 16.16 milliseconds: 1000 x 65536 / frequency
extern std::atomic<uint32_t> timerfraction;    // fractional milliseconds carried (low 16 bits)
extern std::atomic<uint32_t> timernextdue;     // clock reading at which the current period ends
extern std::atomic<uint32_t> timereventid;     // the armed one-shot, 0 when none
extern std::atomic<uint32_t> timerresolution;  // milliseconds requested from the system (1)
extern std::atomic<int32_t> timerhold;         // while non-zero, expiries do not wake the timer thread

// (Re)starts the timer at frequency Hz (0 means 100; 1 to 10,000 accepted).
void inittimer(int32_t frequency);
// Stops the one-shot timer and the timer thread (not the other two threads).
void stoptimer();
// The procedure that runs at each expiry.
void timerproc(uint32_t id, void *user);
void holdtimerthread();
void releasetimerthread();

// ---- timer callbacks (cmn\addtimer) -----------------------------------------

using timerroutine = void (*)();
constexpr int maxtimers = 8;
extern std::atomic<timerroutine> timercallbacks[maxtimers];

// The slot used, or -1 when the list is full (reported).
int32_t addtimer(timerroutine routine);
void removetimer(timerroutine routine);
void cleartimers();
int32_t counttimers();

// ---- the tick service thread ------------------------------------------------

extern std::atomic<timerroutine> tickservice;
// Installs the service callback (starting its thread), or with null ends it.
void settickservice(timerroutine routine);

// ---- low-timer callbacks and the secondary timer thread (win\lowtimer) ------

constexpr int maxlowtimers = 8;
extern std::atomic<timerroutine> lowtimercallbacks[maxlowtimers];  // packed from slot 0

void addlowtimer(timerroutine routine);
void removelowtimer(timerroutine routine);
void wininittimer();
void stoplowtimer();
void kicklowtimer();
// 1 while the secondary timer thread is meant to run (its lock exists).
int32_t lowtimeractive();
// Stops the secondary timer thread, waits for one that a callback stopped,
// and empties the list (between tests that share one process).
void resetlowtimers();

// ---- tick helpers -------------------------------------------------------------

int32_t getticks();
int32_t ticksince(int32_t start);
int32_t elapsedticks();
void resetticks();
void setalarm(int32_t n);
int32_t alarmexpired();
void waitalarm();
// Runs the system tasks until n ticks have passed; returns how many ticks
// past that point it ended.
int32_t waitticks(int32_t n);
// One step of a library wait: ms on the timer's clock (a sleep on the real
// clock, the same time advanced on a hand-driven one).
void timersleep(uint32_t ms);

// Difference of two tick counts that may have wrapped.
inline int32_t tickdiff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// ---- the three threads' wake-ups (used by the timer's own modules) ----------

enum timerwaker : int { waketimer = 0, wakeservice = 1, wakelow = 2, timerwakers = 3 };

// Makes the calling thread the owner of the slot's wake-ups and stores in
// *wake the number of the last wake given so far (the thread's work is up to
// date with it).  The handle returned is the owner's token.
eventhandle openwake(timerwaker w, uint32_t *wake);
// Gives up the thread's slot; the slot is cleared when the token still holds
// it (it owes no more wakes), and later wakes find no thread.
void closewake(timerwaker w, eventhandle mine);
bool haswake(timerwaker w);
// Wakes the slot's thread when it has one; false when it has none.  The wake
// goes to that thread alone.
bool signalwake(timerwaker w);
// Waits for a wake given since the thread's last; wakes given while it
// worked count as one.  Returns the number of the last wake it took, which
// the thread passes to servedwake once that work is done.
uint32_t waitwake(timerwaker w, eventhandle mine);
// Marks the wakes up to wake served; only the slot's owner can.
void servedwake(timerwaker w, uint32_t wake);
// Waits until every thread that has been woken has served its wakes (the
// settle routine of the hand-driven clock): it yields at first, then sleeps
// until the thread serves a wake or closes its slot.
void settletimerthreads();
