// The storylines of the commentary.
#pragma once

// A new period: resets the storylines.
void storylineperiodreset();
