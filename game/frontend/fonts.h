// The text table and the front-end fonts.
#pragma once

// Match end: frees the fonts the match used.
void fontexit();
