// Texture groups of packed shapes: creating and finishing a group, adding
// loaded shapes, the untextured switch and the pages' common palette.
#pragma once

#include "present/texgroup.h"
