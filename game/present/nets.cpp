#include "present/nets.h"

#include "pending.h"

void loadnets() { PENDING("the nets"); }
void freenets() { PENDING("the nets"); }
void resetnetmaterials() { PENDING("the nets"); }
void netsadd() { PENDING("the nets"); }
void netsremove() { PENDING("the nets"); }
void setnetangle(int32_t, int32_t) { PENDING("the nets"); }
void setnetreflectalpha(int32_t) { PENDING("the nets"); }
void drawnetreflections() { PENDING("the nets"); }
void drawnetshadows() { PENDING("the nets"); }
