// Whole-file loads: a file on disk or in the current archive, read into one
// memory block of exactly its size named after the path, then handed to the
// post-load check.
#pragma once

#include <cstdint>

// The post-load check: given the loaded block, the path and the memory class,
// the block to keep (possibly another) or null to reject the load.  When it
// answers with another block it has freed the first; when it answers null the
// loader frees the block.
using postloadproc = void *(*)(void *block, const char *path, uint32_t memclass);
// Null until the library's start-up installs vkrloadfilecallback.
extern postloadproc postloadcallback;

// The file's bytes in a block of the class, or null: missing (reported while
// reporting), empty (no report), short or rejected by the check.
void *loadfileadr(const char *path, uint32_t memclass);
void *tryloadfileadr(const char *path, uint32_t memclass);
