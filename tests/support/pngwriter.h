// Writer of PNG files (RGBA, 8 bits a channel, a zlib stream of stored
// blocks) for pictures that people look at: the drawing tests' failed
// images and the front end's screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rows of RGBA pixels, top row first, as a PNG file.
void writepng(const std::string &path, int32_t width, int32_t height, const std::vector<uint8_t> &rgba);
