// The folder text that the 3D library's model loader puts in front of every
// model name.
#pragma once

// 40 characters of text and a closing zero that is always there.
extern char oridir[41];

// Copies at most 40 characters of the text.
void setoridir(const char *directory);
