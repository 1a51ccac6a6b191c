// Font objects of the 3D text path: the quad index list and fonts made from
// font files.
#pragma once

#include <cstdint>

struct fontobject;

// Allocates the font quad index list (0 selects 400 entries); frees it.
int32_t FONT_initindices(int32_t count);
void FONT_freeindices();
fontobject *FONT_create(const void *fontfile);
void FONT_destroy(fontobject *font);
