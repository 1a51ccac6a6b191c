// Speech fixtures.
#include "speechwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "events/pbp.h"
#include "events/pbprules.h"
#include "vivwriter.h"

namespace {

// A whole number of frames per period keeps each cycle alike: at period 40, frame 10 is the peak,
// 9000, stored low byte first as 0x28, 0x23. The period must not be 0, since it divides.
std::vector<uint8_t> tone(int32_t frames, int32_t period) {
  std::vector<uint8_t> data;
  data.reserve(size_t(frames) * 2);
  for (int32_t i = 0; i < frames; i++) {
    const double phase = 2.0 * M_PI * double(i % period) / double(period);
    const auto v = static_cast<int16_t>(std::lround(9000.0 * std::sin(phase)));
    data.push_back(uint8_t(uint16_t(v) & 0xFF));
    data.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return data;
}

std::string format(const char *pattern, const char *text, int number = -1) {
  char buffer[64];
  // A negative number means that the pattern takes only the text; a result past 63 characters is
  // cut off.
  if (number >= 0)
    snprintf(buffer, sizeof buffer, pattern, text, number);
  else
    snprintf(buffer, sizeof buffer, pattern, text);
  return buffer;
}

}  // namespace

patchwriter phrasepatch(int32_t frames, int32_t period) {
  patchwriter p;
  sampledesc s;
  s.frames = frames;
  if (period > 0) s.data = tone(frames, period);
  p.sample(s);
  return p;
}

std::vector<uint8_t> phrasefile(int32_t frames, int32_t period) { return patchfile(phrasepatch(frames, period)); }

std::vector<uint8_t> fespeecharchive(const std::vector<std::string> &names, int32_t frames) {
  std::vector<vivfile> files;
  int32_t period = 40;
  for (const std::string &name : names) {
    files.push_back({name, phrasefile(frames, period)});
    // Eleven periods run from 40 to 120 in steps of 8, so the twelfth name sounds like the first.
    period = period >= 120 ? 40 : period + 8;
  }
  return buildviv(files);
}

std::vector<std::string> introphrasenames(int32_t sentence, int32_t team, int32_t first, int32_t second) {
  std::vector<std::string> names;
  auto stem = [](int32_t t) { return t >= 0 && t < pbpteamcount ? pbpteamstems[size_t(t)] : nullptr; };
  // These teams are settled before any stem is looked up, so a stem they may have is not used for
  // the intro file.
  if (team == 49 || team == 50) {
    names.emplace_back("TIZQ10.PAT");
  } else if (team >= 27 && team <= 30) {
    names.emplace_back(pbpsharedintro);
  } else if (const char *s = stem(team)) {
    for (int v = 1; v <= pbpintrovariants[size_t(team)]; v++) names.push_back(format("TI%s%d.PAT", s, v));
  }
  // An index outside the playlist adds no stem and no team names either.
  if (sentence >= 0 && sentence < int32_t(pbpplayliststems.size())) {
    names.push_back(format("%s.PAT", pbpplayliststems[size_t(sentence)]));
    // Sentences up to 22 also name both teams, the first with TA and the second with TH; a team
    // without a stem adds nothing.
    if (sentence <= 22) {
      if (const char *a = stem(first)) names.push_back(format("TA%s.PAT", a));
      if (const char *h = stem(second)) names.push_back(format("TH%s.PAT", h));
    }
  }
  return names;
}

std::vector<std::string> allintrophrasenames() {
  std::vector<std::string> names = {"TIZQ10.PAT", pbpsharedintro};
  for (int32_t team = 0; team < pbpteamcount; team++) {
    // The teams skipped by number are those that introphrasenames sends to the two shared files;
    // the two tests must stay alike.
    if (team == 49 || team == 50 || (team >= 27 && team <= 30) || pbpteamstems[size_t(team)] == nullptr) continue;
    for (int v = 1; v <= pbpintrovariants[size_t(team)]; v++)
      names.push_back(format("TI%s%d.PAT", pbpteamstems[size_t(team)], v));
  }
  for (const char *stem : pbpplayliststems) names.push_back(format("%s.PAT", stem));
  for (int32_t team = 0; team < pbpteamcount; team++) {
    if (pbpteamstems[size_t(team)] == nullptr) continue;
    names.push_back(format("TA%s.PAT", pbpteamstems[size_t(team)]));
    names.push_back(format("TH%s.PAT", pbpteamstems[size_t(team)]));
  }
  // Keeps the first of each repeated name, so the order stays as built.
  std::vector<std::string> unique;
  for (const std::string &n : names)
    if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
  return unique;
}

bankwriter periodhornbank(int32_t frames) {
  bankwriter w;
  w.patches.emplace_back(phrasepatch(frames, 200));
  return w;
}
