// The fatal-error path: the error context, the hooks and abortmessage.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "errors.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "threads.h"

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
  // One abort at a time: a second caller (a hook, an exit routine, another
  // thread) returns at once.
  if (aborting.exchange(1) != 0) return;

  abortarea[0] = 0;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    vsnprintf(abortarea, sizeof abortarea, format, args);
    va_end(args);
  }

  if (aborthook != nullptr && aborthook(abortarea) == 0) {
    aborting.store(0);
    return;
  }

  const char *file = abortfile.load(std::memory_order_relaxed);
  if (file != nullptr) {
    const char *function = abortfunction.load(std::memory_order_relaxed);
    size_t used = strlen(abortarea);
    snprintf(abortarea + used, sizeof abortarea - used, "FILE %s LINE %d FUNCTION %s\n", file,
             static_cast<int>(abortline.load(std::memory_order_relaxed)), function != nullptr ? function : "");
  }

  if (abortaudiohook != nullptr) abortaudiohook();
  critsect *held = abortdisplayhook != nullptr ? abortdisplayhook() : nullptr;
  if (aborttimerhook != nullptr) aborttimerhook();

  plat::showcursor(true);
  int answer = plat::messagebox(abortarea, "Abort message:",
                                plat::mb_okcancel | plat::mb_iconexclamation | plat::mb_systemmodal |
                                    plat::mb_setforeground);

  if (answer == plat::id_ok && memoryshortages.load() != 0 && abortmemoryhook != nullptr) {
    fputs(abortarea, stdout);
    abortmemoryhook();
  }

  if (held != nullptr) leavecritsect(held);

  // The main thread leaves through exit so that the exit routines run; any
  // other thread ends the process at once.
  fflush(stdout);
  if (ismainthread(nullptr)) exit(abortexitcode);
  plat::exitprocess(abortexitcode);
}
