// The shared set-up of the primitive-list, lighting and partition tests: the
// fake driver bound, the front-end on a 640 x 480 viewport, a known float
// projection, the service spy, and the list, batch, lighting and transform
// state put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fakedriverhost.h"
#include "oriwriter.h"
#include "presentspy.h"
#include "vecmath.h"

struct oriinstance;

// A face of kind 0 (any vertex count) in a material, with draw-word flags.
oriwface listwface(std::vector<int32_t> vertices, int32_t material = 0, uint32_t flags = 0);

class listfixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The driver's calls since the last clear, and their texts.
  std::vector<fakecall> calls();
  std::vector<std::string> log(const std::vector<std::string> &names = {}) { return fake.log(names); }
  void clearlog() { fake.state().clearlog(); }

  // Camera points set by hand, then the list projected.
  void project(oriinstance *in, const std::vector<vector3> &points);

  fakedriverhold fake;
  presentspy spy;
  projectionvalues savedprojection{};
};
