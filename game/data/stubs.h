// The renderer driver's entries the game calls (through the live driver
// table) and the shape loader of the 2D library.
#pragma once

#include <cstdint>

#include "morveldll.h"
#include "shape.h"
