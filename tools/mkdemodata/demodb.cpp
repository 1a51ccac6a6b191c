// The demo database, built on the stock database writer: its team table,
// players, attributes and team records are replaced by the demo's own.
#include "demodb.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/dbleague.h"
#include "data/dblines.h"
#include "data/dbrecords.h"
#include "demofig.h"
#include "recordwriter.h"
#include "settingswriter.h"

namespace {

// Options word of the settings: skill level 1 (bits 14-15), the first-run
// question answered (bit 31) and the rules as the rules screen's defaults
// button leaves them above level 0 (penalty setting 3; fighting, offside,
// icing, the two-line pass, injuries, fatigue and the crease rule on;
// overtime rule 0; the automatic rink and rules); the intro speech (bit 12)
// stays off.
constexpr uint32_t demolevel1 = (1u << 14) | (1u << 31);
constexpr uint32_t demooptions =
    ((((demolevel1 | 0x000A3420u) & 0xFF8AF7FFu) & 0xE67FFC23u) | 0x118003CCu) & ~(1u << 12);

// Slots of a team record: skaters from 0, goalies from 37.
constexpr int32_t goaliefirstslot = 37;
// Attribute records the line-up builder may look a player up in.
constexpr int32_t airecordcount = 1503;

struct teamnames {
  const char *city, *nickname, *shortname, *venue;
};
// Invented places and nicknames.
constexpr std::array<teamnames, demoteams> teams = {{
    {"Ashford Bay", "Gulls", "ASH", "Harbour Ice Hall"},    {"Brenmoor", "Wardens", "BRE", "Moorside Arena"},
    {"Caldera Falls", "Embers", "CAL", "Falls Coliseum"},   {"Dunmere", "Otters", "DUN", "Mere Gardens"},
    {"Eastvale", "Comets", "EAS", "Vale Ice Centre"},       {"Fenwick Harbour", "Pilots", "FEN", "Quayside Rink"},
    {"Glenrook", "Stags", "GLE", "Glen Forum"},             {"Halvard", "Foxes", "HAL", "Halvard Dome"},
    {"Ironwood", "Lumberjacks", "IRO", "Timber Arena"},     {"Juniper Creek", "Jays", "JUN", "Creekside Hall"},
    {"Kestrel Point", "Kestrels", "KES", "Point Pavilion"}, {"Larkhaven", "Larks", "LAR", "Haven Ice House"},
    {"Millbrook", "Millers", "MIL", "Brook Arena"},         {"Northgate", "Sentinels", "NOR", "Gate Coliseum"},
    {"Oakhurst", "Acorns", "OAK", "Hurst Gardens"},         {"Pinecliff", "Climbers", "PIN", "Cliff Top Rink"},
    {"Quarry Hill", "Masons", "QUA", "Quarry Forum"},       {"Redwater", "Rapids", "RED", "Riverside Hall"},
    {"Silverlake", "Pike", "SIL", "Lakeshore Arena"},       {"Thornbury", "Thistles", "THO", "Bury Ice Centre"},
    {"Upton Ridge", "Rams", "UPT", "Ridge Dome"},           {"Valemont", "Voyageurs", "VAL", "Mont Pavilion"},
    {"Westcombe", "Gales", "WES", "Combe Arena"},           {"Yarrowby", "Yaks", "YAR", "Yarrow Rink"},
    {"Zenith Park", "Zephyrs", "ZEN", "Park Coliseum"},     {"Amberly", "Lions", "AMB", "Amber Hall"},
    {"Blackstone", "Miners", "BLA", "Stone Forum"},         {"Coldharbour", "Walrus", "COL", "Dockside Arena"},
    {"Deepwell", "Divers", "DEE", "Wellspring Rink"},       {"Elmsworth", "Owls", "ELM", "Elm Gardens"},
    {"Frostmere", "Frost", "FRO", "Frozen Mere Hall"},      {"Greyhaven", "Wolves", "GRE", "Haven Coliseum"},
    {"Highcroft", "Falcons", "HIG", "Croft Arena"},         {"Icefield", "Polars", "ICE", "Field House"},
    {"Jadeport", "Mariners", "JAD", "Port Ice Centre"},     {"Kingsmoor", "Royals", "KIN", "Moor Palace"},
    {"Lowmarsh", "Herons", "LOW", "Marsh Arena"},           {"Mistral", "Winds", "MIS", "Mistral Dome"},
    {"Newhollow", "Badgers", "NEW", "Hollow Forum"},        {"Oldcastle", "Knights", "OLD", "Castle Rink"},
    {"Portwick", "Anchors", "POR", "Wick Harbour Hall"},    {"Riverbend", "Beavers", "RIV", "Bend Arena"},
    {"Stonebridge", "Trolls", "STO", "Bridge Coliseum"},    {"Tidewater", "Surge", "TID", "Tide Pavilion"},
    {"Umberfield", "Hornets", "UMB", "Field Arena"},        {"Vantage", "Vipers", "VAN", "Vantage Gardens"},
    {"Wolfden", "Howlers", "WOL", "Den Ice House"},         {"Brightwater", "Sparks", "BRI", "Brightwater Hall"},
    {"Cedarvale", "Cedars", "CED", "Cedar Forum"},          {"Driftwood", "Drifters", "DRI", "Driftwood Rink"},
    {"Emberton", "Flames", "EMB", "Emberton Arena"},
}};

constexpr std::array<const char *, 24> firstnames = {
    "Ari", "Bo", "Cal", "Dane", "Eli", "Finn", "Gus", "Hal", "Ivo", "Jon", "Kai", "Lars",
    "Milo", "Nils", "Otto", "Per", "Rolf", "Sven", "Teo", "Ulf", "Vik", "Wes", "Yan", "Zeb",
};
constexpr std::array<const char *, 16> firstsyllables = {"Ak", "Bern", "Cor", "Dal", "Ek", "Fal", "Gran", "Hol",
                                                         "Isk", "Jar", "Kell", "Lund", "Mar", "Nord", "Ost", "Ruk"};
constexpr std::array<const char *, 16> lastsyllables = {"berg", "by", "dahl", "ford", "gren", "holm", "ins", "lund",
                                                        "man", "ov", "quist", "rud", "son", "strom", "vik", "wood"};
// The syllables' sounds (espeak-ng's phonemes): the first stressed, the
// last as it is said after a stress.
constexpr std::array<const char *, 16> firstsounds = {"'ak",  "b'3:n", "k'o@", "d'al", "'Ek",   "f'al",  "gr'an", "h'0l",
                                                      "'Isk", "dZ'A@", "k'El", "l'Vnd", "m'A@", "n'o@d", "'0st",  "r'Vk"};
constexpr std::array<const char *, 16> lastsounds = {"b3:g", "bi",    "dA:l", "f3d",   "gr@n", "hoUm", "Inz",  "lVnd",
                                                     "m@n",  "0v",    "kwIst", "rVd",  "s@n",  "str0m", "vIk", "wUd"};

// The draws of the demo: its own sequence from the seed.
struct demodraw : seeddraw {
  explicit demodraw(uint32_t seed) : seeddraw(seed, 2246822519u, 0x165667B1u) {}
};

void putrecord(dbchunkplan &chunk, uint32_t index, const recordbytes &bytes) {
  if (bytes.size() != chunk.recordsize || size_t(index + 1) * chunk.recordsize > chunk.data.size())
    throw std::length_error("record does not fit its chunk");
  std::memcpy(chunk.data.data() + size_t(index) * chunk.recordsize, bytes.data(), bytes.size());
}

// A player's place in the roster: its kind and its slot in the team record.
uint8_t playerkind(int32_t index) {
  if (index < demoforwards) return uint8_t(lp_centre + index % 3);
  return index < demoforwards + demodefence ? lp_defence : lp_goalie;
}
int32_t playerslot(int32_t index) {
  return index < demoforwards + demodefence ? index : goaliefirstslot + index - demoforwards - demodefence;
}

// The line-up builder reads the attributes from the loaded league tables;
// the demo's are lent to it for the build and the tables put back after.
struct lentattributes {
  airecord *keptairecs;
  int32_t keptaicount;
  explicit lentattributes(std::vector<airecord> &records)
      : keptairecs(leaguetables.airecs), keptaicount(leaguetables.aicount) {
    leaguetables.airecs = records.data();
    leaguetables.aicount = int32_t(records.size());
  }
  ~lentattributes() {
    leaguetables.airecs = keptairecs;
    leaguetables.aicount = keptaicount;
  }
  lentattributes(const lentattributes &) = delete;
  lentattributes &operator=(const lentattributes &) = delete;
};

}  // namespace

std::string demoteamname(int32_t team) {
  return std::string(teams.at(size_t(team)).city) + " " + teams.at(size_t(team)).nickname;
}
std::string demoteamshort(int32_t team) { return teams.at(size_t(team)).shortname; }
std::string demovenue(int32_t team) { return teams.at(size_t(team)).venue; }
std::string demoteamcity(int32_t team) { return teams.at(size_t(team)).city; }
std::string demoteamnickname(int32_t team) { return teams.at(size_t(team)).nickname; }

std::vector<demosurname> demosurnames(uint32_t seed) {
  // The codes 1..4094 in an order drawn from the seed (255 left out: the
  // speech index looks a negative value up as 255); the first ones are
  // the surnames' codes.
  std::vector<uint32_t> codes;
  for (uint32_t c = 1; c < 4095; c++)
    if (c != 255) codes.push_back(c);
  demodraw d(seed ^ 0x9E3779B9u);
  for (size_t i = codes.size() - 1; i > 0; i--) std::swap(codes[i], codes[d.below(uint32_t(i + 1))]);
  std::vector<demosurname> names;
  for (size_t first = 0; first < firstsyllables.size(); first++)
    for (size_t last = 0; last < lastsyllables.size(); last++)
      names.push_back({codes[names.size()], std::string(firstsyllables[first]) + lastsyllables[last],
                       std::string("[[") + firstsounds[first] + lastsounds[last] + "]]"});
  return names;
}

std::vector<int32_t> demofaces(uint32_t seed) {
  // Each team's players take the faces in an order of their own, so that no
  // two of a team look alike; drawn in a sequence apart from the others, so
  // that every other draw stays as it was.
  demodraw d(seed ^ 0x85EBCA6Bu);
  std::vector<int32_t> faces;
  faces.reserve(size_t(demoteams * demoplayers));
  for (int32_t t = 0; t < demoteams; t++) {
    std::array<int32_t, figfacecount> order{};
    for (int32_t i = 0; i < figfacecount; i++) order[size_t(i)] = 100 + i;
    for (size_t i = order.size() - 1; i > 0; i--) std::swap(order[i], order[d.below(uint32_t(i + 1))]);
    for (int32_t index = 0; index < demoplayers; index++) faces.push_back(order[size_t(index % figfacecount)]);
  }
  return faces;
}

stockdb demodatabase(uint32_t seed) {
  stockdbdesc desc;
  desc.teams = demoteams;
  desc.players = demoplayers;
  desc.seed = seed;
  stockdb db = makestockdb(desc);
  demodraw d(seed);
  const std::vector<demosurname> surnames = demosurnames(seed);
  const std::vector<int32_t> faces = demofaces(seed);

  dbchunkplan &infos = db.chunk(0);
  for (int32_t t = 0; t < demoteams; t++) {
    teaminfodesc s;
    s.head = uint16_t(d.next());
    s.full = demoteamname(t);
    s.shortname = demoteamshort(t);
    s.third = teams[size_t(t)].nickname;
    s.venue = demovenue(t);
    s.venue2 = teams[size_t(t)].city;
    putrecord(infos, uint32_t(t), teaminfobytes(s));
  }

  // Players and their attributes, team by team.
  dbchunkplan &players = db.chunk(1);
  dbchunkplan &ais = db.chunk(2);
  std::vector<airecord> attributes(airecordcount);
  for (int32_t id = 0; id < demoteams * demoplayers; id++) {
    const int32_t team = id / demoplayers, index = id % demoplayers;
    playerdesc p;
    p.id = uint32_t(id);
    // The draw that once gave each player a code of his own is still taken,
    // so that every draw after it stays as it was.
    d.next();
    p.block = uint32_t(id & 1);
    p.team = uint32_t(team);
    p.kind = playerkind(index);
    p.first = firstnames[d.below(firstnames.size())];
    const uint32_t first = d.below(firstsyllables.size()), last = d.below(lastsyllables.size());
    const demosurname &surname = surnames[first * lastsyllables.size() + last];
    p.last = surname.name;
    p.namecode = surname.code;
    // The face number: bits 3-14 of the word at byte 4, above the kind.
    const uint32_t face = uint32_t(faces[size_t(id)]);
    p.kindhigh = uint8_t(face & 0x1F);
    p.bytes5to7[0] = uint8_t(face >> 5);
    putrecord(players, uint32_t(id), playerbytes(p));
    aidesc a;
    for (int32_t n = 0; n < aiindices; n++)
      a.set(n, demoattributelow + d.below(demoattributehigh - demoattributelow + 1));
    const recordbytes bytes = aibytes(a);
    putrecord(ais, uint32_t(id), bytes);
    std::memcpy(attributes[size_t(id)].b, bytes.data(), sizeof attributes[size_t(id)].b);
  }

  // Team records: the roster in its slots, dressed and lined up by the
  // program's builder.
  dbchunkplan &records = db.chunk(7);
  lentattributes lent(attributes);
  for (int32_t t = 0; t < demoteams; t++) {
    teamrecord team{};
    std::memcpy(team.b, records.data.data() + size_t(t) * sizeof team.b, sizeof team.b);
    for (int32_t i = 0; i < DBteamslots; i++) team.setslot(i, 0);
    for (int32_t index = 0; index < demoplayers; index++) {
      const int32_t id = t * demoplayers + index;
      slotworddesc w;
      w.player = uint32_t(id);
      w.position = playerkind(index);
      w.jersey = uint32_t(1 + (index * 7 + t) % 98);
      team.setslot(playerslot(index), slotword(w));
    }
    clearlines(&team);
    autolines(&team);
    putrecord(records, uint32_t(t), recordbytes(team.b, team.b + sizeof team.b));
  }

  settingsplan s;
  s.options = demooptions;
  s.home = demohome;
  s.away = demoaway;
  setstocksettings(db, buildsettings(s));
  return db;
}
