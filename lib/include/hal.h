// The 3D library's start-up services: the renderer module loader, the
// post-load check and the 3D view.
#pragma once

#include <cstdint>

// A renderer module's name is letters, digits and underscores, at most 15
// characters; the module is looked for only in the program's own folder as
// NAME.so.  A name that fails the check is refused like a missing module.
constexpr int32_t modulenamelength = 15;
bool checkmodulename(const char *name);

// Loads the renderer module: "MORVEL_DRIVERNAME" from the environment when
// set, else the name given.  0 on failure.
int32_t MORVEL_setdriver(const char *name);
// The loaded module's own verdict: 0 when it refuses to run.
int32_t MORVEL_is();
// Binds the 2D display hooks to the loaded driver.
void inithal();
// The post-load check of every loaded file: the "CRCF" trailer test.
void initloadcheck();
// The 3D view: field of view (degrees) for a viewport of that size, and its
// screen origin.
void setfieldofview(int32_t horizontal, int32_t vertical, int32_t width, int32_t height);
void setviewcentre(int32_t x, int32_t y);
