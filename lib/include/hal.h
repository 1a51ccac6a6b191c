// The 3D library's start-up services: the renderer module's name check, the
// post-load check and the 3D view's integer projection; the loader and the
// display binding.
#pragma once

#include <cstdint>

#include "inithal.h"
#include "morveldll.h"
#include "viewproj.h"

// A renderer module's name is letters, digits and underscores, at most 15
// characters (the second name the loader tries, with "a" appended, 16); the
// module is looked for only in the program's own folder as NAME.so.  A name
// that fails the check is refused like a missing module.
constexpr int32_t modulenamelength = 15;
bool checkmodulename(const char *name, int32_t longest = modulenamelength);

// The post-load check of every loaded file: the "CRCF" trailer test.
void initloadcheck();
