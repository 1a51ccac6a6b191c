// The two goal nets: model instances at two levels of detail placed at the
// ice's goal tags; on the software paths each net is a back and a front half
// so that figures and the puck sort between them.
#pragma once

#include <cstdint>

void loadnets();
void freenets();
void resetnetmaterials();
void netsadd();
void netsremove();
void setnetangle(int32_t net, int32_t angle);
void setnetreflectalpha(int32_t alpha);
void drawnetreflections();
void drawnetshadows();
