// Writers of the front end's two shape files for tests: "BTNSHAPE.FSH" with
// every button shape name (178 of them and "ATAT"), and "CURSOR.FSH" with the
// pointer's frames (CU00-06, TG00-06, LB00-04, GR00, DR00).  Each shape is a
// small 16-bit picture whose first pixel tells which entry it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names in file order; a shape's first pixel is 1 + its index here.
std::vector<std::string> btnshapenames();
std::vector<std::string> cursorshapenames();

// A file of marked 16-bit shapes of those names (first pixel 1 + the name's
// index), width x height each; a name in `omit` is left out.
std::vector<uint8_t> buildmarkedshapes(const std::vector<std::string> &names, const std::vector<std::string> &omit,
                                       uint16_t width, uint16_t height);

// The files; a name in `omit` is left out.
std::vector<uint8_t> buildbtnshapes(const std::vector<std::string> &omit = {});
// Every shape width x height pixels (the file above uses 4 x 2).
std::vector<uint8_t> buildbtnshapes(uint16_t width, uint16_t height);
std::vector<uint8_t> buildcursorshapes(const std::vector<std::string> &omit = {}, uint16_t width = 8,
                                       uint16_t height = 8);
