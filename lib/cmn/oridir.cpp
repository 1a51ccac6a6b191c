// The model loader's folder text.
#include "oridir.h"

#include <cstring>

char oridir[41] = {};

void setoridir(const char *directory) {
  // A text of 40 characters or more is cut to 40; the 41st byte stays 0, so
  // the loader can always read the folder as a closed text.
  strncpy(oridir, directory, 40);
  oridir[40] = 0;
}
