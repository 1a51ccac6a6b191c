// Partition nodes of an instance and the transform stack: a model's
// partition tree drawn back to front without sorting faces, whole subtrees
// outside the view skipped, and callers' routines hung on a node's children
// to draw their own things in the right place of the order.
#pragma once

#include <array>
#include <cstdint>

#include "oriinst.h"
#include "vecmath.h"

// Node flags beside the record's child bits: the box has been computed.
enum : uint32_t { pn_box = 1u << 14 };

constexpr int32_t oritransformdepth = 16;

// One level: the camera position in the instance's model space and the
// matrix in use.
struct oritransformlevel {
  vector3 position;
  matrix3 matrix;
};

struct oritransformstack {
  std::array<oritransformlevel, oritransformdepth> levels;
  int32_t top;  // -1: empty
  // The current level's values.
  vector3 position;
  matrix3 matrix;
};
extern oritransformstack oritransform;

// 1 after the far child of a node seen from the front has been drawn, 0 after
// the near child of one seen from the back; the callers' routines read it.
extern int32_t orisideflag;

// The stack empty and the side flag clear (tests).
void resetoritransform();

// Fills the instance's nodes from the model's records and computes the boxes
// of node 0's subtree.
void orimakenodes(oriinstance *instance);

// More than 16 nested pushes is a fatal report.
void oripushtransform(oriinstance *instance);
void oripoptransform();

int32_t orinodefacing(const vector3 *point, const vector3 *normal);
// 0 outside the view, 1 partly inside, 2 wholly inside.
int32_t oriboxvisible(const vector3 *minimum, const vector3 *extent);
int32_t orinodevisible(const orinode *node);
int32_t oritestnode(oriinstance *instance, int32_t node);

void oridrawnode(oriinstance *instance, int32_t node, int32_t mode);
void oridrawnodepart(oriinstance *instance, int32_t ispart, int32_t index, int32_t mode);
void oridrawtree(oriinstance *instance, int32_t node);

int32_t orilocatenode(const oriinstance *instance, const char *name);
void orisetnodecallback(oriinstance *instance, int32_t node, int32_t child, orinoderoutine routine, intptr_t value);
void orisetnodecallbacks(oriinstance *instance, int32_t part, orinoderoutine routine, intptr_t value);
