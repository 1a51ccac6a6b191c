// The hardware primitive list of an instance, its face batches, and the
// partition nodes of an instance.
#pragma once

#include <cstdint>

struct oriinstance;
struct oriprimlist;

oriprimlist *buildprimlist(oriinstance *instance, int32_t reverse, uint32_t memclass);
// Projects the list's vertices; 1 when a point lay at or behind the eye.
int32_t primlistproject(oriinstance *instance);
void oridrawlist(oriinstance *instance, int32_t first, int32_t count);
void orisetlistcolour(oriinstance *instance, int32_t material, uint32_t colour);
void orisetlisttexture(oriinstance *instance, int32_t material, const void *shape);
void orisetlistuv(oriinstance *instance, int32_t material, int32_t point, const float *uv);

// A batch of faces for the renderer: begun with the first face (the list's
// vertex array and outcodes current, page binding on), faces added, flushed.
void facebatchbegin(oriinstance *instance, int32_t face, int32_t clip);
void facebatchadd(int32_t face);
void facebatchflush();

// Fills the instance's partition nodes from the model's records and computes
// the boxes of node 0's subtree.
void orimakenodes(oriinstance *instance);
