// Loads of files that may be stored packed: the block holds the unpacked bytes.
#pragma once

#include <cstdint>

void *loadpackadr(const char *path, uint32_t memclass);
void *tryloadpackadr(const char *path, uint32_t memclass);
// The unpacked size of the data at the position of an open handle, its length
// when it is not packed, 0 when nothing could be read.  The handle is left at
// the position.
int32_t unpacksizeat(int32_t handle, int32_t position, int32_t length);
