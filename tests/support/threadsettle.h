// Waits for the library's worker threads before a test moves the
// hand-driven clock on, so that what they do lands at the same time of the
// clock in every run, however loaded the machine: the asynchronous reader
// (every posted request served) and the main stream's reader (no request
// left; idle with no command queued, reading and waiting for room, or
// stopped).  Each wait gives up
// after 10 s of real time; settlestream then answers false.
#pragma once

#include "cdstream.h"

void settlereader();
bool streamsettled(cdstream *m);
bool settlestream();
