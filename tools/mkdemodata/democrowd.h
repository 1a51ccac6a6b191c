// The demo installation's arena crowds and front-end tunes: the four crowd
// archives (a crowd file and its bank) and the menu music stream files, all
// sounds of our own.
#pragma once

#include "demotree.h"

void adddemocrowd(demotree &tree);
