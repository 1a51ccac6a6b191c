// The 3D library's start-up services.
#include "hal.h"

#include "loadcall.h"
#include "loadfile.h"
#include "pending.h"
#include "plat/env.h"

bool checkmodulename(const char *name) {
  if (name == nullptr || name[0] == 0) return false;
  int32_t n = 0;
  for (; name[n] != 0; n++) {
    if (n >= modulenamelength) return false;
    char c = name[n];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

int32_t MORVEL_setdriver(const char *name) {
  char chosen[64] = {};
  if (plat::getenvironment("MORVEL_DRIVERNAME", chosen, sizeof chosen)) name = chosen;
  if (!checkmodulename(name)) return 0;
  PENDING("loading the renderer module from the program's folder");
  return 0;
}

int32_t MORVEL_is() {
  PENDING("the renderer driver interface");
  return 0;
}

void inithal() { PENDING("the 3D library's display hooks"); }

void initloadcheck() { postloadcallback = vkrloadfilecallback; }

void setfieldofview(int32_t, int32_t, int32_t, int32_t) { PENDING("the 3D library's view"); }

void setviewcentre(int32_t, int32_t) { PENDING("the 3D library's view"); }
