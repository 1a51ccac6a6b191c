// The menu framework's animation registry: animation elements are registered
// with their control and page so that the framework's animation task steps
// them while their page is shown.
#pragma once

#include <cstdint>

struct GUIelement;

void registeranim(GUIelement *element, void *control, int32_t page);
void unregisteranim(GUIelement *element);

// Calls made so far, while the registry is not built (tests read and reset them).
extern int32_t registeranimcalls;
extern int32_t unregisteranimcalls;
