// Stream top-up around file reads: before a long read the audio streaming is
// asked to buffer ahead for the time the read will take, and the reader waits
// until it has.
#pragma once

#include <cstdint>

// Makes the streams buffer at least ms ahead; the streaming calls signaltopup
// when that is done.  Returns a result of its own that runtopup passes on.
using topupproc = int32_t (*)(int32_t ms);

// Sets the top-up function (null removes it and releases every waiter).
topupproc settopupcallback(topupproc function);
int32_t runtopup(int32_t ms);
void signaltopup();
// Before a read of about ms: a top-up and its wait while a stream plays and
// the library timer runs; else nothing (the milliseconds come back).
int32_t requesttopup(int32_t ms);
// Waits for the last top-up this thread asked for, at most its milliseconds
// and one second more.
void waittopupstream();
int32_t istoppedup();
