// A small installation for tests of the whole front end: the stock database
// (its common file with a settings record of the test's choosing), the
// required archive (button pictures, pointers, the front end's fonts) and the
// front-end text files of the five languages, every text n reading "T<n>"
// unless the test names it, the look's archive with the backgrounds of the
// screens on the way through, and the screens' layouts.
// The data folders' installed flags and the configuration's mode, league,
// language and music volume are put back afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settingswriter.h"
#include "stockfixture.h"

struct fetreedesc {
  stockdbdesc stock;
  // Key 11 of the common file; empty for none.
  std::vector<uint8_t> settings = buildsettings({});
  // Texts the front-end file holds other than "T<n>".
  std::map<int32_t, std::string> texts;
  int32_t textcount = 2000;
  // The team art of the exhibition, controller set-up and matchup screens:
  // name pictures and team bars of the stock teams, the two logos, stills.
  bool art = false;
};

struct fetree {
  explicit fetree(const fetreedesc &desc = {});
  ~fetree();
  fetree(const fetree &) = delete;
  fetree &operator=(const fetree &) = delete;

  // The settings record of the common file as it is on disk now.
  std::vector<uint8_t> settingsondisk() const;

  stockfixture db;
  std::array<int32_t, 17> keptinstalled{};
  int32_t keptmode, keptleague, keptlanguage, keptmusic;
};

// The front-end text file's strings: "T0" .. "T<count - 1>" with the given
// texts in their places.
std::vector<std::string> fetexts(int32_t count, const std::map<int32_t, std::string> &texts = {});
