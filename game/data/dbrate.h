// Team ratings: five raw category ratings of every used team from its
// players' packed attributes, normalised to 0..100 across the used teams, and
// an overall rating from them, stored in the loaded team records.
#pragma once

#include <array>
#include <cstdint>

#include "data/dbrecords.h"

// The five raw category ratings of one team from an attribute table of
// aicount records (each is 1 plus its sum).
std::array<uint32_t, ratingcategories> rawteamratings(const teamrecord &team, const airecord *airecs,
                                                      int32_t aicount);
// Rates every used team of the loaded team records.
void DBrateteams();
