// A shape file written from shapes and copied into a memory block of the
// program's, as the shape loader leaves a loaded file.
#pragma once

#include <vector>

#include "fshwriter.h"

// The block holds the file of these shapes; the caller frees it (purgememadr).
void *memoryset(const std::vector<fshshape> &shapes);
