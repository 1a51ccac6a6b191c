// Process environment.
#include "plat/env.h"

#include <cstdlib>
#include <cstring>

namespace plat {

bool getenvironment(const char *name, char *buffer, size_t size) {
  const char *v = getenv(name);
  if (v == nullptr) return false;
  if (buffer != nullptr && size > 0) {
    size_t n = strlen(v);
    // A longer value is cut to fit and still returns true: with size 4, "abcdef" becomes "abc".
    if (n >= size) n = size - 1;
    memcpy(buffer, v, n);
    buffer[n] = 0;
  }
  return true;
}

bool hasenvironment(const char *name) { return getenv(name) != nullptr; }

void setenvironment(const char *name, const char *value) {
  // Null removes the variable; an empty string leaves it set.
  if (value == nullptr)
    unsetenv(name);
  else
    setenv(name, value, 1);
}

}  // namespace plat
