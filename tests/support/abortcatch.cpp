#include "abortcatch.h"

namespace {

int32_t throwinghook(const char *message) {
  throw fatalerror{message, abortfile != nullptr ? abortfile : "", abortfunction != nullptr ? abortfunction : "",
                   abortline};
}

}  // namespace

void catchaborts() { aborthook = throwinghook; }
