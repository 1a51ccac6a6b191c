// The defensive support (behaviour state 34) and the pursuit gate that the
// chaser and the support ask before they go for the puck.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// The pursuit gate's reach by the team's aggression 1..5: the penalty-kill
// box, the reach under penalty kills 2 and 3, the reach under coverages 3
// and 5, the depth under coverage 4.
inline constexpr std::array<int32_t, 5> chasereacha = {432, 528, 672, 816, 1056};
inline constexpr std::array<int32_t, 5> chasereachb = {384, 432, 576, 816, 1008};
inline constexpr std::array<int32_t, 5> chasereachc = {720, 960, 1200, 1440, 720};
inline constexpr std::array<int32_t, 5> chasereachd = {720, 960, 1200, 1440, 1920};

// 1 when the skater goes for the puck now, 0 when it keeps its placement.
// x is the x the caller looks at (the puck's x 16 ticks ahead or the
// placement's target x); send is 1 when the caller sends the skater to the
// puck on a 1.  On its last gate it may put the defence pair in order.
int32_t chasepuck(actor *a, int32_t x, int32_t send);
