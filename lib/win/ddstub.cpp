// The display record.
#include "graphics.h"

windisplay displayrecord{};
