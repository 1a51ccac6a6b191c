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
      // A goal signalled, and its scorer.
      {6, {cplfind(0, 131, tensec), {2, {cplvar(1), cplvar(0), cpllit(0)}}}},
      {6, {cplfind(0, 132, tensec), {2, {cplvar(1), cplvar(0), cpllit(0)}}}},
      // A whistle: a stoppage with its reason, an offside or icing call, a
      // line-rule whistle, a penalty with its infraction.
      {7, {cplfind(0, 27, tensec), {2, {cplvar(1), cplvar(0), cpllit(1)}}}},
      {7, {cplfind(0, 28, tensec)}},
      {7, {cplfind(0, 136, tensec)}},
      {7, {cplfind(0, 7, tensec), {2, {cplvar(1), cplvar(0), cpllit(1)}}}},
      // The period's end.
      {8, {cplfind(0, 36, halfmin)}},
  };
  return buildcpl(rules);
}
