/*
 * Fixture helpers that turn the bench's global and caught state into plain vectors, so suites can
 * compare whole lists, filtering the history or the forwarded speech events by id.
 */
#include "evbench.h"

#include "data/config.h"
#include "data/gamestats.h"
#include "engine/gamedata.h"
#include "matchharness.h"
#include "present/overlay.h"

std::vector<int32_t> evbench::panels() {
  return std::vector<int32_t>(overlaystate.requests.begin(), overlaystate.requests.begin() + overlaystate.count);
}

void evbench::plainpanels() {
  // Clearing the count is enough, since panels() copies no entry beyond it.
  overlaystate.count = 0;
  config.language = lang_english;
}

std::vector<int32_t> evbench::posted(int32_t id) const {
  for (const evtoken &t : s.history())
    if (t.id == id) return t.args;
  // Differs from the empty list that an event without arguments gives.
  return {-999};
}

std::vector<evtoken> evbench::only(int32_t id) const {
  std::vector<evtoken> out;
  for (const evtoken &t : s.history())
    if (t.id == id) out.push_back(t);
  return out;
}

int32_t evbench::count(int32_t id) const {
  int32_t n = 0;
  for (const evtoken &t : s.history()) n += t.id == id ? 1 : 0;
  return n;
}

std::vector<evtoken> evbench::calls(int32_t id) const {
  std::vector<evtoken> out;
  for (const evtoken &t : s.forwarded())
    if (t.id == id) out.push_back(t);
  return out;
}

std::vector<uint8_t> counted() {
  return std::vector<uint8_t>(gamedata.begin() + gd_stats, gamedata.begin() + gd_stats + gs_working);
}
