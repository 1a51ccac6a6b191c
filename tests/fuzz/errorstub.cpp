// A stand-in for the library's fatal-error path in programs built from a few
// modules alone (the fuzz targets): the same globals, and an abortmessage that
// formats the message, offers it to the hook and returns as a cancelled abort
// does.
#include <cstdarg>
#include <cstdio>

#include "errors.h"

std::atomic<const char *> abortfile{nullptr};
std::atomic<const char *> abortfunction{nullptr};
std::atomic<int32_t> abortline{0};
std::atomic<int32_t> reporterrors{1};
std::atomic<int32_t> aborting{0};
aborthookproc aborthook = nullptr;
abortvoidproc abortaudiohook = nullptr;
abortdisplayproc abortdisplayhook = nullptr;
abortvoidproc aborttimerhook = nullptr;
abortvoidproc abortmemoryhook = nullptr;
std::atomic<int32_t> memoryshortages{0};

namespace {
char abortarea[abortmessagesize];
}

const char *lastabortmessage() { return abortarea; }

void abortmessage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(abortarea, sizeof abortarea, format, args);
  va_end(args);
  if (aborthook != nullptr) aborthook(abortarea);
}
