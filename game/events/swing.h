// The momentum gauge.
#pragma once

// Once a frame: draws the momentum gauge.
void momentumdraw();
