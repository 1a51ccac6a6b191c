// What the fuzz targets share: a target may define fuzzsetup (run once before
// the first input) and fuzzseeds (inputs written into the folder that
// RINK_FUZZ_SEEDS names before the corpus is read, so that a short run starts
// from well-formed files made by our own writers).  Fatal errors of the
// library return to the caller, as a cancelled abort does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "filefixture.h"

using fuzzbytes = std::vector<uint8_t>;

void fuzzsetup();
std::vector<fuzzbytes> fuzzseeds();

// A temporary folder mapped as drive C: and made current, for targets whose
// readers take a file; made on first use, removed at exit.
tempdrive &fuzzdrive();

// Stops the run with a crash that libFuzzer reports with its input.
inline void fuzzcheck(bool ok) {
  if (!ok) __builtin_trap();
}
