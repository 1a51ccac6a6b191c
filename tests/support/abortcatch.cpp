/*
 * Turns a library abort into a C++ exception carrying the message and error context, null names
 * becoming empty.
 */
#include "abortcatch.h"

namespace {

int32_t throwinghook(const char *message) {
  const char *file = abortfile.load();
  const char *function = abortfunction.load();
  throw fatalerror{message, file != nullptr ? file : "", function != nullptr ? function : "", abortline.load()};
}

}  // namespace

void catchaborts() { aborthook = throwinghook; }
