// The asynchronous load table of the game's data files.
#include "data/loadtable.h"

#include "pending.h"

void loadtableinit(int32_t) { PENDING("the asynchronous load table"); }

void loadtableexit() { PENDING("the asynchronous load table"); }
