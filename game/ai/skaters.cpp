// The skaters' positional and play states live in their own modules: the
// defensive and offensive positions (defstates, offstates), the puck carrier
// (carrier), the chaser (chaser), defensive support (defsupport) and the
// breakaway (breakaway).  This module keeps only their shared header.
#include "ai/skaters.h"
