// The demo's commentary: the commentator's phrases, the clubs' names and
// the players' surnames, each a clip of its own in the stream file, found
// through the speech key index; the rules speak them on the events of play,
// with the names the events carry.  The rink announcer's speech bank file
// holds a patch for each of its sample entries and for every club, number
// and surname.
#include "democommentary.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "demodb.h"
#include "demoditties.h"
#include "speechwriter.h"
#include "spchwriter.h"
#include "speechidxwriter.h"
#include "vivwriter.h"

namespace {

// The commentator's phrases; phrase 9 is the rink announcer's goal call.
// Phrases 17 on follow a name the event gives.
const char *const phraselines[demophrases] = {
    "Nice pass, right on the tape.",                  // 0: a pass
    "He lets a shot go!",                             // 1: a shot
    "Here they come, up the ice in a hurry.",         // 2: a rush
    "He picks up the loose puck.",                    // 3: possession
    "He scores! What a goal!",                        // 4: a goal
    "He wins the draw.",                              // 5: a faceoff won
    "The players line up for the faceoff.",           // 6: a faceoff set up
    "An unassisted goal. He did it all by himself.",  // 7: a goal signalled, unassisted
    "Let's have a look at the score.",                // 8: the score
    "Ladies and gentlemen, that's a goal!",           // 9: the announcer's goal call
    "A fine goal, and there's an assist on that one.",  // 10: a goal signalled
    "That's a penalty. He's off to the box.",         // 11
    "The whistle goes, and play is stopped.",         // 12
    "The linesman blows that one dead.",              // 13: offside or icing
    "There's the whistle for a line violation.",      // 14
    "And that's the end of the period.",              // 15
    "There's the final horn. This one is over!",      // 16
    "shoots!",                                        // 17
    "scores! What a goal!",                           // 18
    "wins the draw.",                                 // 19
    "picks up the puck.",                             // 20
    "takes the pass.",                                // 21
    "carries it up the ice.",                         // 22
    "Unassisted, the goal goes to",                   // 23
    "The goal is scored by",                          // 24
    "with the assist to",                             // 25
    "is called for a penalty.",                       // 26
    "Welcome to tonight's game between",              // 27
    "and",                                            // 28
    "Welcome to tonight's hockey game.",              // 29
    "are in front.",                                  // 30: the score summary
    "We're all square.",                              // 31
    "with a big hit on",                              // 32: a body check
    "What a hit!",                                    // 33
    "picks off the pass.",                            // 34: an interception
    "The pass is picked off.",                        // 35
    "One minute remaining in the period.",            // 36: the announcer's minute call
    "Ladies and gentlemen, a penalty on the play.",   // 37: the announcer's penalty call
};
// The rink announcer's phrases: his goal, minute and penalty calls.
bool announcerphrase(int32_t p) { return p == 9 || p == 36 || p == 37; }

// One part of a sentence: a phrase, or the name or club sample an event
// word gives.
struct part {
  enum { phrase, name, team } kind;
  int32_t value;  // the phrase, or the event word
};
part say(int32_t phrase) { return {part::phrase, phrase}; }
part nameof(int32_t word) { return {part::name, word}; }
part teamof(int32_t word) { return {part::team, word}; }

// Events the demo's commentator speaks: a sentence with the names the
// event carries first, and the plain phrase when a name has no sample.  A
// rule may hang on an event word: the named sentence is then said when the
// word is not 0, the other one when it is 0; without another one nothing is
// said for 0, not even the plain phrase.
struct demorule {
  uint16_t event;
  int8_t chance;
  std::vector<part> named;  // empty: only the plain one
  int32_t plain;
  int32_t word = 0;         // the event word the sentences hang on, 0 none
  std::vector<part> other = {};  // the sentence when that word is 0
};
const demorule rules[] = {
    // Play: passes, shots, rushes, possession, faceoffs, the score, the announcer.
    // A pass is posted when it is released and again when a team-mate
    // takes it (its last word 1): only the taken one is spoken, so that the
    // commentator never says a receiver took a pass that was cut off, nor
    // the same pass twice.
    {0, 40, {nameof(2), say(21)}, 0, 9},
    {1, 60, {nameof(1), say(17)}, 1},
    {2, 40, {nameof(6), say(22)}, 2},
    {3, 40, {nameof(1), say(20)}, 3},
    {20, 80, {nameof(3), say(19)}, 5},
    {21, 100, {}, 6},
    // The score summary says who leads, or that the clubs are level (its
    // seventh word); short, since a goal may follow while it is said.
    {145, 100, {say(31)}, 8, 7, {teamof(1), say(30)}},
    // Body checks and interceptions, which play is full of.
    {5, 50, {nameof(1), say(32), nameof(2)}, 33},
    {10, 80, {nameof(3), say(34)}, 35},
    // The rink announcer: a goal, a minute left in the period, a penalty.
    {0xE001, 100, {}, 9},
    {0xE008, 100, {}, 36},
    {0xE003, 100, {}, 37},
    // The broadcast's opening names both clubs.
    {34, 100, {say(27), teamof(1), say(28), teamof(2)}, 29},
    // The goal and its signal.
    {4, 60, {nameof(1), say(18)}, 4},
    {132, 80, {say(23), nameof(1)}, 7},
    {131, 100, {say(24), nameof(1), say(25), nameof(2)}, 10},
    // The whistles: a penalty, a stoppage, an offside or icing call, a
    // line-rule whistle, a period's end; and the game's end.
    {7, 100, {nameof(4), say(26)}, 11},
    {27, 100, {}, 12},
    {28, 100, {}, 13},
    {136, 100, {}, 14},
    {36, 100, {}, 15},
    {26, 100, {}, 16},
};

spchphrasedesc phraseof(const part &p) {
  spchphrasedesc d;
  if (p.kind == part::phrase) {
    d.bankid = int16_t(demophrasebank + p.value);
    return d;
  }
  // The bank the event word names, when it is a name (or club) bank.
  d.bankid = p.kind == part::name ? demonamebank : demoteambank;
  d.kind = 1;
  d.index = uint8_t(p.value);
  return d;
}

// A club as each kind of club sample says it: its full name, its place and
// its nickname.
std::string teamline(int32_t team, int32_t kind) {
  if (kind == 9) return demoteamcity(team);
  if (kind == 10) return "the " + demoteamnickname(team);
  return "the " + demoteamname(team);
}

// A sample of the sequencer: one entry as long as its clip, so that the
// sequencer times the sentence by it.  The commentary start gives the
// sequencer the data rate of 22,050 Hz 16-bit mono speech of its kind 1,
// a tenth of the bytes of plain samples: a clip counts a tenth of its
// 16-bit bytes, in 256-byte units.
std::vector<uint8_t> samplebank(int16_t id, size_t frames) {
  spchbankwriter w = plainspchbank(id, 1, 0);
  w.length = uint16_t(std::clamp<size_t>((frames * 2 / 10 + 255) / 256, 1, 0x7FFF));
  return w.build();
}

void padto16(std::vector<uint8_t> &bytes) {
  while (bytes.size() % 16 != 0) bytes.push_back(0);
}

std::string quoted(const demovoicebook &book, int32_t clip) { return "\"" + book.text(clip) + "\""; }

}  // namespace

std::string numberwords(int32_t n) {
  static const char *const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                     "five",    "six",     "seven",     "eight",    "nine",
                                     "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                     "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const char *const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  if (n < 0 || n > 100) throw std::out_of_range("numberwords");
  if (n == 100) return "one hundred";
  if (n < 20) return ones[n];
  return std::string(tens[n / 10]) + (n % 10 != 0 ? std::string("-") + ones[n % 10] : "");
}

democommentaryclips democommentarylines(demovoicebook &book, uint32_t seed) {
  democommentaryclips c;
  for (int32_t p = 0; p < demophrases; p++)
    c.phrases.push_back(book.add(phraselines[p], announcerphrase(p) ? announcervoice : commentatorvoice));
  for (int32_t t = 0; t < demoteams; t++) {
    std::vector<int32_t> kinds;
    for (int32_t kind : demoteamkinds) kinds.push_back(book.add(teamline(t, kind)));
    c.teams.push_back(kinds);
  }
  const std::vector<demosurname> surnames = demosurnames(seed);
  for (const demosurname &s : surnames) c.names.emplace_back(s.code, book.add(s.spoken));

  // The announcer's entries: the two team values, the numbers he calls (3
  // and the multiples of 5), and "number" for the players' numbers, which
  // depend on the rosters; then each club, number and surname.
  auto announce = [&](const std::string &file, const std::string &line) {
    c.announcer.emplace_back(file, book.add(line, announcervoice));
  };
  for (int32_t e = demoannouncerfirst; e < demoannouncerfirst + demoannouncerentries; e++) {
    char file[16];
    snprintf(file, sizeof file, "R%03d.PAT", e);
    const int32_t k = e - demoannouncerfirst;
    announce(file, k == 0 ? "the home team" : k == 1 ? "the visitors" : k <= 21 ? numberwords(5 * (k - 1)) : "number");
  }
  for (int32_t t = 0; t < demoteams; t++) {
    char file[16];
    snprintf(file, sizeof file, "T%02d.PAT", t);
    announce(file, "the " + demoteamname(t));
  }
  for (int32_t n = 0; n <= 100; n++) {
    char file[16];
    snprintf(file, sizeof file, "N%03d.PAT", n);
    announce(file, "number " + numberwords(n));
  }
  for (const demosurname &s : surnames) {
    char file[16];
    snprintf(file, sizeof file, "S%04u.PAT", s.code);
    announce(file, s.spoken);
  }
  return c;
}

void adddemocommentary(demotree &tree, const demovoicebook &book, const democommentaryclips &c) {
  // The stream file: each clip once, whichever records share it.
  pbpclipfile clips;
  std::map<int32_t, int32_t> positions;
  auto clipat = [&](int32_t clip) {
    auto it = positions.find(clip);
    if (it != positions.end()) return it->second;
    const int32_t at = int32_t(clips.bytes.size());
    const std::vector<uint8_t> stream = speechstreamclip(book.samples(clip));
    clips.bytes.insert(clips.bytes.end(), stream.begin(), stream.end());
    clips.positions.push_back(at);
    positions.emplace(clip, at);
    return at;
  };
  speechidxwriter index;
  auto record = [&](int32_t kind, int32_t value, int32_t clip, int16_t bank) {
    index.records.push_back({kind, value, samplebank(bank, book.samples(clip).size()), clipat(clip)});
  };
  for (int32_t p = 0; p < demophrases; p++) record(2, p, c.phrases[size_t(p)], int16_t(demophrasebank + p));
  for (int32_t t = 0; t < int32_t(c.teams.size()); t++)
    for (size_t k = 0; k < std::size(demoteamkinds); k++) record(demoteamkinds[k], t, c.teams[size_t(t)][k], demoteambank);
  for (const auto &[code, clip] : c.names) {
    record(code > 800 ? 3 : 1, int32_t(code), clip, demonamebank);
    for (int32_t kind : demonamekinds) record(kind, int32_t(code), clip, demonamebank);
  }
  if (book.spoken())
    for (const auto &[clip, at] : positions)
      checkvoice("PBP/AUDPBPE.BIG at " + std::to_string(at) + " " + quoted(book, clip),
                 decodespeechstream(clips.bytes, size_t(at)), demospeechrate);

  std::vector<vivfile> announcerfiles;
  const auto announcerbankfile = [&announcerfiles] {
    vivoptions options;
    options.headerlength = (vivheaderlength(announcerfiles, 2) + 15) / 16 * 16;
    return buildviv(announcerfiles, options);
  };
  for (const auto &[file, clip] : c.announcer) {
    announcerfiles.push_back({file, speechpatchfile(book.samples(clip))});
    if (book.spoken())
      checkvoice("RINKSPCH/AUDRSPKE.BIG " + file + " " + quoted(book, clip), decodespeechpatch(announcerfiles.back().data),
                 demospeechrate);
    // Each on a 16-byte boundary, as a loaded patch needs.
    padto16(announcerfiles.back().data);
  }
  spchrulewriter events;
  for (const demorule &r : rules) {
    spchruledesc d;
    d.code = r.event;
    // The score summary asks whether the score is the last summary's: the
    // asking moves the summary's next time on, so that the score is not
    // summed up again every second the puck is in the neutral zone.
    if (r.event == 145) d.conditions = {{12, 0, 6}};
    // The word the sentences hang on is the next condition's bit.
    const uint8_t bit = uint8_t(0x80 >> d.conditions.size());
    if (r.word != 0) d.conditions.push_back({0, 4, uint8_t(r.word)});
    d.chance = r.chance;
    d.priority = r.event == 21 || r.event == 0xE001 || r.event == 131 || r.event == 34 ? 5 : 1;
    d.life = 600;
    // A sentence of weight 0 is tried after every weighted one.
    if (!r.named.empty()) {
      spchsentencedesc named;
      named.weight = 1;
      if (r.word != 0) named.mask = named.values = bit;
      for (const part &p : r.named) named.phrases.push_back(phraseof(p));
      d.sentences.push_back(named);
    }
    if (!r.other.empty()) {
      spchsentencedesc other;
      other.weight = 1;
      other.mask = bit;
      for (const part &p : r.other) other.phrases.push_back(phraseof(p));
      d.sentences.push_back(other);
    }
    spchsentencedesc s;
    if (r.word != 0 && r.other.empty()) s.mask = s.values = bit;
    s.phrases = {phraseof(say(r.plain))};
    d.sentences.push_back(s);
    events.rules.push_back(d);
  }
  const dittiesfiles ditties = demoditties();
  tree.files.push_back({"REQUIRED/ZEP98E.IDX", index.build()});
  tree.files.push_back({"REQUIRED/EVENTE.DAT", events.build()});
  tree.files.push_back({"PBP/AUDPBPE.BIG", clips.bytes});
  tree.files.push_back({"REQUIRED/DITTIES.IDX", ditties.idx});
  tree.files.push_back({"DITTIES/DITTIES.VIV", ditties.viv});
  tree.files.push_back({"RINKSPCH/AUDRSPKE.BIG", announcerbankfile()});
}
