// Camera keys, developer keys and debug overlays.
#pragma once

// Binds the camera keys (and the developer keys when switched on).
void registerdebugkeys();
