// The demo's words.  One entry a line: file, text number, English, then the
// Finnish, German, Swedish and French words where there are any.  Texts the
// screens print in a box of their own (labels, buttons, help lines) are kept
// short, so that they fit the fonts' widths and each file stays small.
#include "demowords.h"

#include <map>
#include <stdexcept>

#include "textwriter.h"

const char *const wordlanguagesuffix[wordlanguages] = {"ENG", "FIN", "GER", "SWE", "FRA"};

namespace {

constexpr wordfile F = wordfile::front, M = wordfile::match;

const std::vector<demoword> table = {
    // ---- front end: screen titles and the game kinds ----
    {F, 1, "Exhibition", {"Näytösottelu", "Freundschaftsspiel", "Träningsmatch", "Match amical"}},
    {F, 2, "Exhibition Game", {"Näytösottelu", "Freundschaftsspiel", "Träningsmatch", "Match amical"}},
    {F, 3, "Shootout", {"Voittolaukaukset", "Penaltyschießen", "Straffläggning", "Tirs au but"}},
    {F, 9, "Rules", {"Säännöt", "Regeln", "Regler", "Règles"}},
    {F, 10, "Options", {"Asetukset", "Optionen", "Inställningar", "Options"}},
    {F, 14, "Controller Set-Up", {"Ohjainvalinta", "Steuerung", "Kontroller", "Manettes"}},
    {F, 1357, "Practice", {"Harjoitus", "Training", "Träning", "Entraînement"}},
    // ---- front end: the exhibition screen ----
    {F, 908, "Skill Level", {"Taitotaso", "Spielstärke", "Svårighet", "Niveau"}},
    {F, 1216, "Rookie", {"Aloittelija", "Anfänger", "Nybörjare", "Débutant"}},
    {F, 4, "Regular", {"Perustaso", "Normal", "Normal", "Normal"}},
    {F, 5, "Veteran", {"Kokenut", "Profi", "Veteran", "Vétéran"}},
    {F, 6, "Champion", {"Mestari", "Meister", "Mästare", "Champion"}},
    {F, 1907, "Team", {"Joukkue", "Team", "Lag", "Équipe"}},
    {F, 11, "Rosters", {"Kokoonpanot", "Kader", "Trupper", "Effectifs"}},
    {F, 12, "Records", {"Tilastot", "Rekorde", "Rekord", "Records"}},
    {F, 186, "at", {"vs", "bei", "mot", "à"}},
    {F, 1546, "Easier skill level", {}},
    {F, 1547, "Harder skill level", {}},
    {F, 1548, "Choose the skill level", {}},
    {F, 1549, "Team choice is not in the demo", {}},
    {F, 1550, "Set the rules of the match", {}},
    {F, 1551, "Set the game options", {}},
    {F, 1552, "Rosters are not in the demo", {}},
    {F, 1553, "Records are not in the demo", {}},
    {F, 1607, "Previous team", {}},
    {F, 1608, "Next team", {}},
    {F, 1531, "On to the controller set-up", {}},
    // ---- front end: help lines of the picture buttons ----
    {F, 1527, "Quit the game", {"Lopeta peli", "Spiel beenden", "Avsluta spelet", "Quitter le jeu"}},
    {F, 1528, "Replays", {"Uusinnat", "Wiederholungen", "Repriser", "Ralentis"}},
    {F, 1529, "Done", {"Valmis", "Fertig", "Klar", "Terminé"}},
    {F, 1530, "Next screen", {}},
    {F, 1532, "Play the match", {"Pelaa ottelu", "Spiel starten", "Spela matchen", "Jouer le match"}},
    {F, 1545, "Swap home and away", {}},
    {F, 1554, "Player photo", {}},
    {F, 1533, "Scroll up", {}},
    {F, 1534, "Scroll down", {}},
    {F, 1535, "Less", {}},
    {F, 1536, "More", {}},
    // ---- front end: the controller set-up ----
    {F, 121, "Users", {"Pelaajat", "Spieler", "Spelare", "Joueurs"}},
    {F, 1058, "Computer Skill", {"Tietokoneen taito", "Computerstärke", "Datorns skicklighet", "Niveau de l'ordinateur"}},
    {F, 1922, "How well the computer plays this team", {}},
    {F, 1912, "Start the practice", {}},
    {F, 1913, "Start the shootout", {}},
    {F, 50, "Player", {"Pelaaja", "Spieler", "Spelare", "Joueur"}},
    // ---- front end: dialogs ----
    {F, 896, "Quit the game", {"Lopeta peli", "Spiel beenden", "Avsluta spelet", "Quitter le jeu"}},
    {F, 1395, "Cancel", {"Peruuta", "Abbrechen", "Avbryt", "Annuler"}},
    {F, 1231, "Yes", {"Kyllä", "Ja", "Ja", "Oui"}},
    {F, 1232, "No", {"Ei", "Nein", "Nej", "Non"}},
    {F, 1892, "Put back every default setting?", {}},
    {F, 1921, "Choose your skill level", {"Valitse taitotaso", "Wählen Sie die Spielstärke", "Välj svårighetsgrad", "Choisissez le niveau"}},
    {F, 1206, "Rookie", {"Aloittelija", "Anfänger", "Nybörjare", "Débutant"}},
    {F, 1207, "Regular", {"Perustaso", "Normal", "Normal", "Normal"}},
    {F, 1208, "Veteran", {"Kokenut", "Profi", "Veteran", "Vétéran"}},
    {F, 1209, "Champion", {"Mestari", "Meister", "Mästare", "Champion"}},
    // ---- front end: the matchup and loading screens ----
    {F, 180, "Overall", {"Yhteensä", "Gesamt", "Totalt", "Global"}},
    {F, 181, "Offence", {"Hyökkäys", "Angriff", "Anfall", "Attaque"}},
    {F, 182, "Defence", {"Puolustus", "Abwehr", "Försvar", "Défense"}},
    {F, 183, "Goaltending", {"Maalivahti", "Torhüter", "Målvakt", "Gardien"}},
    {F, 184, "Skating", {"Luistelu", "Eislauf", "Skridsko", "Patinage"}},
    {F, 185, "Checking", {"Taklaus", "Checks", "Tacklingar", "Mises en échec"}},
    {F, 129, "Date", {"Päivä", "Datum", "Datum", "Date"}},
    {F, 130, "January", {"tammikuuta", "Januar", "januari", "janvier"}},
    {F, 131, "February", {"helmikuuta", "Februar", "februari", "février"}},
    {F, 132, "March", {"maaliskuuta", "März", "mars", "mars"}},
    {F, 133, "April", {"huhtikuuta", "April", "april", "avril"}},
    {F, 134, "May", {"toukokuuta", "Mai", "maj", "mai"}},
    {F, 135, "June", {"kesäkuuta", "Juni", "juni", "juin"}},
    {F, 136, "July", {"heinäkuuta", "Juli", "juli", "juillet"}},
    {F, 137, "August", {"elokuuta", "August", "augusti", "août"}},
    {F, 138, "September", {"syyskuuta", "September", "september", "septembre"}},
    {F, 139, "October", {"lokakuuta", "Oktober", "oktober", "octobre"}},
    {F, 140, "November", {"marraskuuta", "November", "november", "novembre"}},
    {F, 141, "December", {"joulukuuta", "Dezember", "december", "décembre"}},
    {F, 1472, "lb", {}},
    {F, 1479, "kg", {}},
    {F, 1480, "cm", {}},
    // ---- front end: leagues the program names ----
    {F, 165, "Group A", {"Lohko A", "Gruppe A", "Grupp A", "Groupe A"}},
    {F, 166, "Group B", {"Lohko B", "Gruppe B", "Grupp B", "Groupe B"}},
    {F, 167, "East Conference", {}},
    {F, 168, "West Conference", {}},
    {F, 1071, "North Division", {}},
    {F, 1072, "Central Division", {}},
    {F, 1075, "South Division", {}},
    {F, 1076, "Coast Division", {}},
    // ---- front end: choices the rules and options screens share ----
    {F, 33, "On", {"Päällä", "An", "På", "Oui"}},
    {F, 34, "Off", {"Pois", "Aus", "Av", "Non"}},
    {F, 37, "Defaults", {"Oletukset", "Standard", "Standard", "Par défaut"}},
    {F, 146, "Normal", {"Normaali", "Normal", "Normal", "Normal"}},
    {F, 147, "Assisted", {}},
    // ---- match: the presentation's period and state texts ----
    {M, 25, "End of 1st", {}},
    {M, 26, "End of 2nd", {}},
    {M, 27, "End of 3rd", {}},
    {M, 28, "Intermission", {}},
    {M, 44, "Final", {"Lopputulos", "Endstand", "Slutresultat", "Final"}},
    {M, 116, "Line 1", {}},
    {M, 117, "Line 2", {}},
    {M, 118, "Line 3", {}},
    {M, 119, "Line 4", {}},
    {M, 120, "Power Play", {}},
    {M, 121, "Penalty Kill", {}},
    {M, 122, "Extra Skater", {}},
    {M, 127, "%s at %s", {}},
    {M, 128, "Tonight", {}},
    {M, 129, "1st Period", {}},
    {M, 130, "2nd Period", {}},
    {M, 131, "3rd Period", {}},
    {M, 132, "Overtime", {"Jatkoaika", "Verlängerung", "Förlängning", "Prolongation"}},
    {M, 133, "%s Summary", {}},
    {M, 134, "Shots", {"Laukaukset", "Schüsse", "Skott", "Tirs"}},
    {M, 135, "1st", {}},
    {M, 136, "2nd", {}},
    {M, 137, "3rd", {}},
    {M, 138, "OT", {}},
    {M, 139, "Total", {}},
    {M, 140, "Unassisted", {}},
    {M, 141, "No goals", {}},
    {M, 142, "End of %s", {}},
    {M, 143, "Power Play", {}},
    {M, 144, "Line", {}},
    {M, 145, "1st", {}},
    {M, 146, "2nd", {}},
    {M, 147, "3rd", {}},
    {M, 148, "Goal!", {"Maali!", "Tor!", "Mål!", "But !"}},
    {M, 149, "Icing", {}},
    {M, 150, "Offside", {}},
    {M, 151, "Penalty Shot", {}},
    {M, 152, "Delayed Penalty", {}},
    {M, 154, "Penalty", {}},
    {M, 188, "Power Play", {}},
    {M, 232, "Forwards", {}},
    {M, 233, "Defence", {}},
    {M, 508, "Shootout", {"Voittolaukaukset", "Penaltyschießen", "Straffläggning", "Tirs au but"}},
    {M, 532, "Face-off", {}},
    {M, 580, "Goalie pulled", {}},
    {M, 581, "Goalie pulled", {}},
    {M, 582, "Goalie back in", {}},
    {M, 583, "Goalie back in", {}},
    {M, 604, "Replay", {}},
    {M, 817, "Goals", {}},
};

// Decodes one UTF-8 character from p; the number of bytes it took in n.
uint32_t decodeutf8(const unsigned char *p, int32_t &n) {
  if (p[0] < 0x80) {
    n = 1;
    return p[0];
  }
  if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
    n = 2;
    return uint32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
  }
  throw std::runtime_error("a demo text is not in Latin-1");
}

const std::map<std::pair<wordfile, int32_t>, const demoword *> &byid() {
  static const std::map<std::pair<wordfile, int32_t>, const demoword *> index = [] {
    std::map<std::pair<wordfile, int32_t>, const demoword *> m;
    for (const demoword &w : table)
      if (!m.emplace(std::make_pair(w.file, w.id), &w).second)
        throw std::logic_error("a demo text number is in the table twice");
    return m;
  }();
  return index;
}

}  // namespace

const std::vector<demoword> &demowords() { return table; }

std::string latin1(const char *utf8) {
  std::string out;
  const auto *p = reinterpret_cast<const unsigned char *>(utf8);
  while (*p != 0) {
    int32_t n = 0;
    const uint32_t c = decodeutf8(p, n);
    if (c < 32 || c > 255) throw std::runtime_error("a demo text is not in Latin-1");
    out.push_back(char(c));
    p += n;
  }
  return out;
}

std::string demotext(wordfile file, int32_t language, int32_t id) {
  const auto &index = byid();
  auto it = index.find({file, id});
  if (it == index.end()) return "[" + std::to_string(id) + "]";
  const demoword &w = *it->second;
  const char *words = language > 0 && language < wordlanguages && w.other[language - 1] != nullptr
                          ? w.other[language - 1]
                          : w.english;
  return latin1(words);
}

std::vector<uint8_t> demotextfile(wordfile file, int32_t language) {
  std::vector<std::string> strings;
  for (int32_t n = 0; n < demotextcount; n++) strings.push_back(demotext(file, language, n));
  return buildtexts(strings);
}
