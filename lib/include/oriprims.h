// Face primitives of an instance: one record a face holding its drawing
// routine and the addresses of what the routine reads, so that drawing a face
// is one call.
#pragma once

#include <cstdint>

#include "faceprim.h"

struct oriinstance;

// Record words of a kind (0 for kinds that get no record).
int32_t oriprimwords(int32_t kind);
// The routine of a face kind for a draw word (null for kinds without a record).
primproc oriprimroutine(int32_t kind, uint32_t draw);

// Builds the "PRIMLIST" block: an entry a face in face order (null for faces
// without a record), then the records.
primword **orimakefaceprims(oriinstance *instance, uint32_t memclass);
void oridrawprims(oriinstance *instance, int32_t first, int32_t count);
void orisetprimtexture(oriinstance *instance, int32_t face, const void *shape);
void orisetprimtextures(oriinstance *instance, int32_t material, const void *shape);
void orisetprimcolour(oriinstance *instance, int32_t material, uint32_t pixel);
void orisetprimuv(oriinstance *instance, int32_t material, int32_t point, const float *uv);
void orisetfaceroutine(oriinstance *instance, int32_t material, primproc routine);
