// Shapes written for the drawing code as it finds them in memory: a whole
// shape file in a block of the program's, as the shape loader leaves a
// loaded file, and one shape on its own, as a file holds it.
#pragma once

#include <cstdint>
#include <vector>

#include "fshwriter.h"

// The block holds the file of these shapes; the caller frees it (purgememadr).
void *memoryset(const std::vector<fshshape> &shapes);

// One shape's bytes as a file holds them after its header and one-entry
// directory: the shape header, the rows, the attached blocks chained.
std::vector<uint8_t> shapebytes(const fshshape &s);
// The bytes of a shape of a type and size with these pixel bytes and
// attached blocks.
std::vector<uint8_t> makeshape(uint8_t type, uint16_t width, uint16_t height, const std::vector<uint8_t> &pixels,
                               const std::vector<fshblock> &attached = {});
