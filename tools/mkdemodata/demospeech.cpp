// The demo installation's front-end speech.
#include "demospeech.h"

#include <cstdio>
#include <stdexcept>

#include "demodb.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "speechwriter.h"
#include "vivwriter.h"

namespace {

// The club whose speech stem begins text at from ("T08"), or -1.
int32_t stemteam(const std::string &text, size_t from) {
  // Stops at the smaller of the two counts, so an index found here is valid both for the stems and
  // for the demo clubs' names. The test is for a prefix only: callers must compare sizes
  // themselves to reject trailing text.
  for (int32_t t = 0; t < pbpteamcount && t < demoteams; t++) {
    const char *stem = pbpteamstems[size_t(t)];
    if (stem != nullptr && text.compare(from, std::string(stem).size(), stem) == 0) return t;
  }
  return -1;
}

std::string withoutsuffix(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The kind of game, by its playlist stem's index.
std::string gameline(int32_t stem) {
  auto numbered = [](const char *pattern, int32_t n) {
    char text[96];
    snprintf(text, sizeof text, pattern, n);
    return std::string(text);
  };
  if (stem == 0) return "Tonight's game is an exhibition.";
  if (stem >= 1 && stem <= 7) return numbered("It's cup night, and this is game %d.", stem);
  // These three stems carry the cup series on from game 7: stem 19 gives game 8 and stem 21 gives
  // game 10.
  if (stem >= 19 && stem <= 21) return numbered("It's cup night, and this is game %d.", stem - 11);
  if (stem == 8) return "It's a league game tonight.";
  if (stem == 9) return "It's an important league game tonight.";
  if (stem == 10) return "It's a big league game tonight, with the standings on the line.";
  if (stem >= 11 && stem <= 14) return numbered("This is round %d of the tournament.", stem - 10);
  if (stem >= 15 && stem <= 18) return numbered("International play tonight, round %d.", stem - 14);
  if (stem == 22) return "Welcome to the championship final.";
  return "Let's get this game under way.";
}

}  // namespace

// Tries the fixed names first, then the playlist stems, then the club patterns, and returns at the
// first match. The suffix is cut before every test but the shared intro's, which compares the
// whole name.
std::string demointroline(const std::string &name) {
  const std::string stem = withoutsuffix(name);
  if (stem == "TIZQ10") return "Welcome, everybody, to tonight's game.";
  if (name == pbpsharedintro) return "Welcome to a great night of hockey.";
  for (size_t k = 0; k < pbpplayliststems.size(); k++)
    if (stem == pbpplayliststems[k]) return gameline(int32_t(k));
  if (stem.size() > 2 && (stem.compare(0, 2, "TA") == 0 || stem.compare(0, 2, "TH") == 0)) {
    const int32_t team = stemteam(stem, 2);
    // The size test makes the club stem fill the rest of the name. The away line has no full stop
    // and the home line starts in lower case, so the two read as one sentence.
    if (team >= 0 && stem.size() == 2 + std::string(pbpteamstems[size_t(team)]).size())
      return (stem[1] == 'A' ? "The " : "take on the ") + demoteamname(team) + (stem[1] == 'A' ? "" : ".");
  }
  if (stem.size() > 2 && stem.compare(0, 2, "TI") == 0) {
    const int32_t team = stemteam(stem, 2);
    // Index of the variant digit: after "TI" and a three-letter stem such as "T08" it is 5, so the
    // name must be 6 long. The 0 for no club is never used, as the test below checks team first.
    const size_t at = team < 0 ? 0 : 2 + std::string(pbpteamstems[size_t(team)]).size();
    if (team >= 0 && stem.size() == at + 1 && stem[at] >= '1' && stem[at] <= '4') {
      const std::string venue = demovenue(team), city = demoteamcity(team), club = demoteamname(team);
      switch (stem[at]) {
        case '1': return "Welcome to " + venue + ", home of the " + club + ".";
        case '2': return "Good evening from " + venue + " in " + city + ".";
        case '3': return "Hello again from " + city + ", where the " + demoteamnickname(team) + " are at home tonight.";
        default: return "We're live at " + venue + " for a night of hockey.";
      }
    }
  }
  // A name without a line throws, which also ends demospeechlines at that name instead of leaving
  // a phrase out.
  throw std::invalid_argument("no line for the phrase " + name);
}

demospeechclips demospeechlines(demovoicebook &book) {
  demospeechclips c;
  for (const std::string &name : allintrophrasenames()) c.phrases.emplace_back(name, book.add(demointroline(name)));
  return c;
}

// The clip numbers are only meaningful in the book that demospeechlines filled, so both must come
// from the same run.
void adddemospeech(demotree &tree, const demovoicebook &book, const demospeechclips &clips) {
  std::vector<vivfile> files;
  for (const auto &[name, clip] : clips.phrases) {
    files.push_back({name, speechpatchfile(book.samples(clip))});
    // Decodes the patch just stored rather than checking the book's samples, so the encoding is
    // tested along with the voice.
    if (book.spoken())
      checkvoice("FESPEECH/FESPCHE.VIV " + name + " \"" + book.text(clip) + "\"", decodespeechpatch(files.back().data),
                 demospeechrate);
  }
  tree.files.push_back({"FESPEECH/FESPCHE.VIV", buildviv(files)});
}
