// The demo installation's controller configuration pictures: the binding
// buttons' box and its frame, and the pad and keyboard icons.
#pragma once

#include <cstdint>
#include <vector>

// "CONCFG.FSH" for the archive of the front end's smaller pictures: "BOXB",
// "BOXR", "CJOY", "CKEY".
std::vector<uint8_t> democoncfgshapes();
