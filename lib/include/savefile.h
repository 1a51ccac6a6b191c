// Saving a block of memory as a file.  The bytes go to a temporary file beside
// the target, which replaces the target only once all of them are written and
// on the disk: a failed save leaves the old file as it was.
#pragma once

#include <cstdint>

// The bytes written, or 0 when the file could not be written whole.
int32_t savefileadr(const char *path, const void *data, int32_t count);
int32_t trysavefileadr(const char *path, const void *data, int32_t count);
