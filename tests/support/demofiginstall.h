// An installation of the tests' arena with the demo's three figure archives
// (and, when asked, its goalie photos), written once a process and made the
// game's C: drive.
#pragma once

#include "installtree.h"

installtree &installdemofigures(bool goaliephotos);
