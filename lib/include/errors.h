// Fatal errors: the error context, the switches and hooks of the abort path,
// and abortmessage.
#pragma once

#include <atomic>
#include <cstdint>

#include "types.h"

// The error context, written by a reporting function just before abortmessage.
// One set for the whole program; reporting functions run on several threads,
// so the words are atomics.
extern std::atomic<const char *> abortfile;
extern std::atomic<const char *> abortfunction;
extern std::atomic<int32_t> abortline;

// Records the error context in one statement.
inline void seterrorcontext(const char *file, const char *function, int32_t line) {
  abortfile.store(file, std::memory_order_relaxed);
  abortfunction.store(function, std::memory_order_relaxed);
  abortline.store(line, std::memory_order_relaxed);
}

extern std::atomic<int32_t> reporterrors;  // 0: reporting functions fail silently
extern std::atomic<int32_t> aborting;      // an abort is under way

struct critsect;
using aborthookproc = int32_t (*)(const char *message);
using abortvoidproc = void (*)();
using abortdisplayproc = critsect *(*)();

extern aborthookproc aborthook;
extern abortvoidproc abortaudiohook;
extern abortdisplayproc abortdisplayhook;
extern abortvoidproc aborttimerhook;
extern abortvoidproc abortmemoryhook;
extern std::atomic<int32_t> memoryshortages;

constexpr int abortmessagesize = 512;
// The process's exit code after a fatal error (0 would report it as success).
constexpr int abortexitcode = 3;

// Reports a fatal condition.  Returns only when an abort is already under way or
// the game's hook cancels it.
void abortmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The last composed abort text (message and context line): kept for tests and
// for the hooks that run after the box.
const char *lastabortmessage();

// Quiet variant helper: runs call() with reporterrors cleared, then restores it.
template <typename F>
auto quietly(F call) {
  int32_t saved = reporterrors.exchange(0);
  auto result = call();
  reporterrors.store(saved);
  return result;
}
