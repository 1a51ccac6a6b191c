// The skeleton every drawn figure shares, and its pose layout as the
// animations read it (figureskeleton, declared with the scene's figure calls).
#pragma once

struct skeleton;

// Makes the loaded skeleton the figures' one (the players' loader after
// loading it; null when it is freed).  The skeleton stays the caller's.
void setfigureskeleton(skeleton *s);
