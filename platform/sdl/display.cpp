// The display slot of the sdl back end.  Frames are not shown in a window
// yet: the present is accepted and dropped.
#include "../backend.h"

namespace plat::dd {

void sdlpresent(const frame &) {}

}  // namespace plat::dd
