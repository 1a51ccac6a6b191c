// The demo installation's commentary rule file "ZEP99.CPL": a few rules over
// the play-by-play history, written with the tests' rule-file writer.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> democpl();
