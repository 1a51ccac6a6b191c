// The 3D library's start-up services: the module name check and the
// post-load check.
#include "hal.h"

#include "loadcall.h"
#include "loadfile.h"

bool checkmodulename(const char *name, int32_t longest) {
  if (name == nullptr || name[0] == 0) return false;
  int32_t n = 0;
  for (; name[n] != 0; n++) {
    if (n >= longest) return false;
    char c = name[n];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void initloadcheck() { postloadcallback = vkrloadfilecallback; }
