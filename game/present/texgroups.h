// Texture groups of packed shapes: creating and finishing a group, adding
// loaded shapes, the untextured switch and the pages' common palette.
#pragma once

#include <cstdint>

// Creates a named group, makes it current and answers its number.
int32_t texgroupcreate(const char *name, int32_t flags);
// Registers loaded shapes with the current group.
void texgroupadd(const void *shapes);
// Loads a shape file into the current group and answers it.
void *texgroupload(const char *name, int32_t flag);
// Finishes loading into the current group.
void texgroupdone(const void *shape);
// Selects no texture.
void texnone();
// Selects the common palette of the texture pages.
void texcommonpalette();
