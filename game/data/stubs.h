// Calls into subsystems that are not built yet: the renderer driver's
// entries.  Each body is a placeholder with the final name and signature.
// The shape loader comes from the 2D library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shape.h"

// Renderer driver entries (reached through the live driver table once the 3D
// library exists).
int32_t MORVEL_flushwindow();
int32_t MORVEL_treset();
int32_t MORVEL_setstate(int32_t id, int32_t value);
int32_t MORVEL_setvideomode(int32_t mode, int32_t buffers, int32_t depth);

// The placeholders above note each call here ("setstate 108 1"), so that the
// order of calls their callers make can be checked until the driver exists.
std::vector<std::string> &morvelcalls();
