// Driving the library's asynchronous reader from a test: hold it before it
// serves a request (so that requests stay pending, or finish late), let it go,
// wait until it has nothing left, and make its reads fail.
#pragma once

// While held, the reader waits at the first request it takes up, unless that
// request is cancelled (the cancel waits for the reader to drop it).
void holdreader();
void releasereader();
// Waits (a few seconds at most) until nothing is pending or in progress; false
// when the reader did not get there.
bool waitreader();
// Reads of the file stand-in fail while on.
void failreads(bool on);
// Undoes holdreader and failreads.
void resetreader();
