// The team comparison page of the statistics menu: the two teams' match
// figures side by side, 18 rows of the away figure, a label and the home
// figure, taken from the team event blocks when the page opens.
#pragma once

#include <array>
#include <cstdint>

struct gmhookargs;

// Next-page callback of the statistics menu.
void gmteampage(gmhookargs *record);

constexpr int32_t gmteamrows = 18;
constexpr int32_t gmteamfiguresize = 10;  // 9 characters and the end byte
constexpr int32_t gmteambufsize = gmteamrows * gmteamfiguresize;  // 180

// The row labels' text numbers, in row order.
extern const std::array<int32_t, gmteamrows> gmteamlabels;

// Writes the 18 figures of a team (0 home, 1 away) into buffer (180 bytes,
// 10 a figure), read from its event block and the other team's.
void gmteamfigures(int32_t team, char *buffer);

// A figure of the open page (team 0 home, 1 away); null while none shows.
const char *gmteamfigure(int32_t team, int32_t row);
