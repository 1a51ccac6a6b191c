// The user records and the upper-casing of names that the controller set-up
// reads are the data side's: `userread` lives with the user records file
// (game/data/userfile.cpp), `upcasetext` with the text helpers
// (game/data/texthelp.cpp).
#include "engine/ctrlusers.h"
