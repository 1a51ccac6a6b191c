#include "democpl.h"

#include "cplwriter.h"

std::vector<uint8_t> democpl() {
  // Windows in 120 Hz ticks.
  constexpr int32_t tensec = 1200, halfmin = 3600;
  const std::vector<cplrule> rules = {
      // A goal: the goal (event 4) and its scorer's sample.
      {1, {cplfind(0, 4, tensec), {2, {cplvar(1), cplvar(0), cpllit(0)}}}},
      // A goal after a shot by the same player.
      {2, {cplfind(0, 4, tensec), {2, {cplvar(1), cplvar(0), cpllit(0)}}, cplfind(2, 1, tensec, {}, 1),
           {2, {cplvar(3), cplvar(2), cpllit(0)}}, {5, {cplvar(1), cplvar(3)}}}},
      // Two shots within half a minute.
      {3, {cplfind(0, 1, halfmin), cplfind(1, 1, halfmin, {}, 1)}},
      // A completed pass (taken by a team-mate) and the time it was made.
      {4, {cplfind(0, 0, tensec, {{8, 1}}), {9, {cplvar(1), cplvar(0)}}}},
      // The puck holder named.
      {5, {{3, {cplvar(0)}}}},
  };
  return buildcpl(rules);
}
