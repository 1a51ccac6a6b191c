// The national keyboard maps: a key character of the US layout turned into
// the character of the layout of the configured language (Latin-1 codes).
#pragma once

#include <cstdint>

// The character of the configured layout; characters a layout does not
// change stay.  0 for a key that gives nothing there.
int32_t keymap(int32_t c);
// keymap, with '\' and '|' refused (0): what a text entry accepts.
int32_t keymapentry(int32_t c);
// keymap, keeping only characters a file name may hold (0 for the others).
int32_t keymapfilename(int32_t c);
