// The demo's words.  One entry a line: file, text number, English, then the
// Finnish, German, Swedish and French words where there are any.  Texts the
// screens print in a box of their own (labels, buttons, help lines) are kept
// short, so that they fit the fonts' widths and each file stays small.
#include "demowords.h"

#include <map>
#include <stdexcept>

#include "textwriter.h"

// Supplies the demo's texts from one fixed table of words, looked up by file, text number and
// language and turned from UTF-8 into Latin-1. demotextfile asks demotext for each number from 0
// up; demotext finds the entry through byid's index, picks the language's word or else the English
// one, and passes it through latin1, which decodes one character at a time with decodeutf8. A
// number without an entry becomes a bracketed placeholder, so that a string's position stays equal
// to its text number. A repeated number or a character outside Latin-1 throws instead of ending up
// in a file.
const char *const wordlanguagesuffix[wordlanguages] = {"ENG", "FIN", "GER", "SWE", "FRA"};

namespace {

// Short names for the two text files, so that an entry of the table fits on one line. They sit in
// the unnamed namespace and so cannot clash with names in other source files.
constexpr wordfile F = wordfile::front, M = wordfile::match;

// An entry is found by file and number together, so one number can mean different things: 25 is
// "Offside" in the front end and "End of 1st" in the match. Within one file a number may stand
// only once, or byid throws. The words in braces go by position, Finnish, German, Swedish, French,
// which is the order of wordlanguagesuffix after English; swapping two of them swaps the languages
// without any error. Empty braces mean English everywhere. The order of the entries does not
// matter to the lookup. Accented letters are typed as UTF-8 and must exist in Latin-1.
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
    // ---- front end: the mode screen's help lines ----
    {F, 1519, "Play a single game", {}},
    {F, 1520, "Play a whole season", {}},
    {F, 1521, "Go straight to the playoffs", {}},
    {F, 1522, "Play a tournament", {}},
    {F, 1523, "Jump straight into a game", {}},
    {F, 1524, "Practise on an empty rink", {}},
    {F, 1525, "Settle it in a shootout", {}},
    {F, 1526, "Play against a friend over a network", {}},
    // ---- front end: the controller configuration ----
    {F, 124, "Keyboard", {"Näppäimistö", "Tastatur", "Tangentbord", "Clavier"}},
    {F, 123, "Game Pad", {"Peliohjain", "Gamepad", "Handkontroll", "Manette"}},
    {F, 892, "Press a key (Esc cancels)", {}},
    {F, 893, "Press a pad button (any key cancels)", {}},
    {F, 609, "That key cannot be used", {}},
    {F, 1316, "Every main control needs a key or a button", {}},
    {F, 1331, "Attacking", {}},
    {F, 1332, "Defending", {}},
    {F, 1333, "Goaltending", {}},
    {F, 1334, "Loose Puck", {}},
    {F, 1261, "Face-off", {}},
    {F, 1279, "Line Changes", {}},
    {F, 1280, "Other Controls", {}},
    {F, 1353, "Directions", {}},
    {F, 1335, "Up", {}},
    {F, 1336, "Down", {}},
    {F, 1337, "Left", {}},
    {F, 1338, "Right", {}},
    {F, 1339, "Pass", {}},
    {F, 1340, "Shoot", {}},
    {F, 1341, "Check", {}},
    {F, 1342, "Speed Burst", {}},
    {F, 1343, "Pause", {}},
    {F, 1344, "Forward Lines", {}},
    {F, 1345, "Defence Pairs", {}},
    {F, 1346, "Pull the Goalie", {}},
    {F, 1347, "Camera", {}},
    {F, 1348, "Replay", {}},
    {F, 1349, "Strategy", {}},
    {F, 1350, "Hook", {}},
    {F, 1351, "Dump the Puck", {}},
    {F, 1352, "Deke", {}},
    {F, 1354, "Goalie Control", {}},
    {F, 1355, "Taunt", {}},
    // The keys' names, by scan code from text 519 on.
    {F, 520, "Esc", {}},  // scan code 1
    {F, 521, "1", {}},  // scan code 2
    {F, 522, "2", {}},  // scan code 3
    {F, 523, "3", {}},  // scan code 4
    {F, 524, "4", {}},  // scan code 5
    {F, 525, "5", {}},  // scan code 6
    {F, 526, "6", {}},  // scan code 7
    {F, 527, "7", {}},  // scan code 8
    {F, 528, "8", {}},  // scan code 9
    {F, 529, "9", {}},  // scan code 10
    {F, 530, "0", {}},  // scan code 11
    {F, 531, "-", {}},  // scan code 12
    {F, 532, "=", {}},  // scan code 13
    {F, 533, "Backspace", {}},  // scan code 14
    {F, 534, "Tab", {}},  // scan code 15
    {F, 535, "Q", {}},  // scan code 16
    {F, 536, "W", {}},  // scan code 17
    {F, 537, "E", {}},  // scan code 18
    {F, 538, "R", {}},  // scan code 19
    {F, 539, "T", {}},  // scan code 20
    {F, 540, "Y", {}},  // scan code 21
    {F, 541, "U", {}},  // scan code 22
    {F, 542, "I", {}},  // scan code 23
    {F, 543, "O", {}},  // scan code 24
    {F, 544, "P", {}},  // scan code 25
    {F, 545, "[", {}},  // scan code 26
    {F, 546, "]", {}},  // scan code 27
    {F, 547, "Enter", {}},  // scan code 28
    {F, 548, "Ctrl", {}},  // scan code 29
    {F, 549, "A", {}},  // scan code 30
    {F, 550, "S", {}},  // scan code 31
    {F, 551, "D", {}},  // scan code 32
    {F, 552, "F", {}},  // scan code 33
    {F, 553, "G", {}},  // scan code 34
    {F, 554, "H", {}},  // scan code 35
    {F, 555, "J", {}},  // scan code 36
    {F, 556, "K", {}},  // scan code 37
    {F, 557, "L", {}},  // scan code 38
    {F, 558, ";", {}},  // scan code 39
    {F, 559, "'", {}},  // scan code 40
    {F, 560, "`", {}},  // scan code 41
    {F, 561, "Left Shift", {}},  // scan code 42
    {F, 562, "\\", {}},  // scan code 43
    {F, 563, "Z", {}},  // scan code 44
    {F, 564, "X", {}},  // scan code 45
    {F, 565, "C", {}},  // scan code 46
    {F, 566, "V", {}},  // scan code 47
    {F, 567, "B", {}},  // scan code 48
    {F, 568, "N", {}},  // scan code 49
    {F, 569, "M", {}},  // scan code 50
    {F, 570, ",", {}},  // scan code 51
    {F, 571, ".", {}},  // scan code 52
    {F, 572, "/", {}},  // scan code 53
    {F, 573, "Right Shift", {}},  // scan code 54
    {F, 574, "Pad *", {}},  // scan code 55
    {F, 575, "Alt", {}},  // scan code 56
    {F, 576, "Space", {}},  // scan code 57
    {F, 577, "Caps Lock", {}},  // scan code 58
    {F, 578, "F1", {}},  // scan code 59
    {F, 579, "F2", {}},  // scan code 60
    {F, 580, "F3", {}},  // scan code 61
    {F, 581, "F4", {}},  // scan code 62
    {F, 582, "F5", {}},  // scan code 63
    {F, 583, "F6", {}},  // scan code 64
    {F, 584, "F7", {}},  // scan code 65
    {F, 585, "F8", {}},  // scan code 66
    {F, 586, "F9", {}},  // scan code 67
    {F, 587, "F10", {}},  // scan code 68
    {F, 588, "Num Lock", {}},  // scan code 69
    {F, 589, "Scroll Lock", {}},  // scan code 70
    {F, 591, "Up", {}},  // scan code 72
    {F, 593, "Pad -", {}},  // scan code 74
    {F, 594, "Left", {}},  // scan code 75
    {F, 595, "Pad 5", {}},  // scan code 76
    {F, 596, "Right", {}},  // scan code 77
    {F, 597, "Pad +", {}},  // scan code 78
    {F, 599, "Down", {}},  // scan code 80
    {F, 606, "F11", {}},  // scan code 87
    {F, 607, "F12", {}},  // scan code 88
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
    {F, 131, "January", {"tammikuuta", "Januar", "januari", "janvier"}},
    {F, 132, "February", {"helmikuuta", "Februar", "februari", "février"}},
    {F, 133, "March", {"maaliskuuta", "März", "mars", "mars"}},
    {F, 134, "April", {"huhtikuuta", "April", "april", "avril"}},
    {F, 135, "May", {"toukokuuta", "Mai", "maj", "mai"}},
    {F, 136, "June", {"kesäkuuta", "Juni", "juni", "juin"}},
    {F, 137, "July", {"heinäkuuta", "Juli", "juli", "juillet"}},
    {F, 138, "August", {"elokuuta", "August", "augusti", "août"}},
    {F, 139, "September", {"syyskuuta", "September", "september", "septembre"}},
    {F, 140, "October", {"lokakuuta", "Oktober", "oktober", "octobre"}},
    {F, 141, "November", {"marraskuuta", "November", "november", "novembre"}},
    {F, 142, "December", {"joulukuuta", "Dezember", "december", "décembre"}},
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
    // ---- front end: the leagues dialog ----
    {F, 60, "Season", {"Kausi", "Saison", "Säsong", "Saison"}},
    {F, 305, "Playoffs", {"Pudotuspelit", "Play-offs", "Slutspel", "Séries"}},
    {F, 306, "Tournament", {"Turnaus", "Turnier", "Turnering", "Tournoi"}},
    {F, 1174, "Seasons", {"Kaudet", "Saisons", "Säsonger", "Saisons"}},
    {F, 1175, "Playoffs", {"Pudotuspelit", "Play-offs", "Slutspel", "Séries"}},
    {F, 1176, "Tournaments", {"Turnaukset", "Turniere", "Turneringar", "Tournois"}},
    {F, 1180, "Delete Season", {}},
    {F, 1181, "Delete Playoffs", {}},
    {F, 1182, "Delete Tournament", {}},
    {F, 1724, "Deletes the chosen season and its saved game", {}},
    {F, 1852, "Deletes the chosen playoffs and their saved game", {}},
    {F, 1855, "Deletes the chosen tournament and its saved game", {}},
    {F, 1025, "Delete %s for good?", {}},
    // ---- front end: choices the rules and options screens share ----
    {F, 33, "On", {"Päällä", "An", "På", "Oui"}},
    {F, 34, "Off", {"Pois", "Aus", "Av", "Non"}},
    {F, 37, "Defaults", {"Oletukset", "Standard", "Standard", "Par défaut"}},
    {F, 146, "Normal", {"Normaali", "Normal", "Normal", "Normal"}},
    {F, 147, "Assisted", {}},
    // ---- front end: the options screen ----
    {F, 1503, "Clock", {"Kello", "Uhr", "Klocka", "Chrono"}},
    {F, 1919, "Player Names", {}},
    {F, 509, "Camera", {"Kamera", "Kamera", "Kamera", "Caméra"}},
    {F, 1478, "Help Text", {}},
    {F, 101, "Ice Texture", {}},
    {F, 898, "Colour", {"Väri", "Farbe", "Färg", "Couleur"}},
    {F, 946, "Audio Quality", {}},
    {F, 1013, "Puck Shadow", {}},
    {F, 172, "Surround Sound", {}},
    {F, 996, "Window Size", {}},
    {F, 74, "Music Volume", {}},
    {F, 77, "Menu Speech", {}},
    {F, 73, "Sound Volume", {}},
    {F, 78, "Rink Speech", {}},
    {F, 75, "Crowd Volume", {}},
    {F, 82, "Commentary", {}},
    {F, 1473, "Player in Play", {}},
    {F, 1474, "Player out of Play", {}},
    {F, 1475, "Arena in Play", {}},
    {F, 1476, "Arena out of Play", {}},
    {F, 1477, "Lighting", {}},
    {F, 989, "Reflections", {}},
    {F, 1785, "Resolution", {}},
    {F, 1823, "16-Bit Rendering", {}},
    {F, 1848, "Shot Meter", {}},
    {F, 635, "Overhead", {}},
    {F, 636, "Broadcast", {}},
    {F, 637, "Low Broadcast", {}},
    {F, 638, "Rinkside", {}},
    {F, 639, "Behind the Play", {}},
    {F, 640, "High", {}},
    {F, 641, "End to End", {}},
    {F, 642, "Free", {}},
    {F, 943, "High", {"Korkea", "Hoch", "Hög", "Haute"}},
    {F, 944, "Low", {"Matala", "Niedrig", "Låg", "Basse"}},
    {F, 945, "Medium", {"Keski", "Mittel", "Medel", "Moyenne"}},
    {F, 211, "None", {"Ei mitään", "Keine", "Inga", "Aucun"}},
    {F, 67, "Numbers", {}},
    {F, 194, "Names", {}},
    {F, 240, "Both", {}},
    {F, 992, "Small", {}},
    {F, 993, "Medium", {}},
    {F, 994, "Large", {}},
    {F, 995, "Full Screen", {}},
    {F, 1512, "Off", {"Pois", "Aus", "Av", "Non"}},
    {F, 1513, "On", {"Päällä", "An", "På", "Oui"}},
    {F, 1824, "Off", {"Pois", "Aus", "Av", "Non"}},
    {F, 1825, "On", {"Päällä", "An", "På", "Oui"}},
    {F, 1628, "Put back the default options", {}},
    {F, 1579, "Surround sound on or off", {}},
    {F, 1580, "Show the game clock", {}},
    {F, 1581, "The camera of the match", {}},
    {F, 1582, "What the players show", {}},
    {F, 1583, "Lights on the ice", {}},
    {F, 1584, "Reflections on the ice", {}},
    {F, 1585, "The size of the picture", {}},
    {F, 1586, "The screen resolution", {}},
    {F, 1587, "Draw in 16 bits", {}},
    {F, 1588, "The quality of the sound", {}},
    {F, 1589, "A shadow under the puck", {}},
    {F, 1590, "Help lines on or off", {}},
    {F, 1591, "The player's detail in play", {}},
    {F, 1592, "The player's detail out of play", {}},
    {F, 1593, "The arena's detail in play", {}},
    {F, 1594, "The arena's detail out of play", {}},
    {F, 1595, "How loud the music plays", {}},
    {F, 1596, "How loud the sounds play", {}},
    {F, 1597, "How loud the crowd is", {}},
    {F, 1598, "How loud the menus speak", {}},
    {F, 1599, "How loud the rink announcer is", {}},
    {F, 1600, "How loud the commentary is", {}},
    {F, 1849, "Show the shot meter", {}},
    {F, 1861, "Textured ice", {}},
    // ---- front end: the rules screen ----
    {F, 15, "Period Length", {}},
    {F, 16, "5 Minutes", {}},
    {F, 17, "10 Minutes", {}},
    {F, 18, "20 Minutes", {}},
    {F, 143, "Penalties", {"Rangaistukset", "Strafen", "Utvisningar", "Pénalités"}},
    {F, 24, "Fighting", {}},
    {F, 25, "Offside", {}},
    {F, 26, "Icing", {}},
    {F, 27, "Two-Line Pass", {}},
    {F, 28, "Injuries", {}},
    {F, 30, "Instant Replay", {}},
    {F, 1017, "Off", {"Pois", "Aus", "Av", "Non"}},
    {F, 941, "Strict", {}},
    {F, 950, "Lenient", {}},
    {F, 1060, "Crease Rule", {}},
    {F, 1061, "Line Changes", {}},
    {F, 1155, "Linesmen", {}},
    {F, 1156, "Referee", {}},
    {F, 1221, "Position Lock", {}},
    {F, 1222, "Computer Trades", {}},
    {F, 1223, "Overtime", {"Jatkoaika", "Verlängerung", "Förlängning", "Prolongation"}},
    {F, 1224, "Tie", {}},
    {F, 1225, "Sudden Death", {}},
    {F, 1226, "Shootout", {}},
    {F, 1227, "Overtime, Shootout", {}},
    {F, 1228, "Fatigue", {}},
    {F, 1229, "Pre-Game Intro", {}},
    {F, 1396, "Coincidental Minors", {}},
    {F, 1397, "Four on Four", {}},
    {F, 1398, "Five on Five", {}},
    {F, 1906, "Shot Aiming", {}},
    {F, 1555, "How long each period lasts", {}},
    {F, 1556, "How often penalties are called", {}},
    {F, 1557, "Fights on or off", {}},
    {F, 1558, "Offside called or not", {}},
    {F, 1559, "Icing called or not", {}},
    {F, 1560, "Two-line passes called or not", {}},
    {F, 1561, "Injuries on or off", {}},
    {F, 1562, "Players tire or not", {}},
    {F, 1563, "Computer trades on or off", {}},
    {F, 1564, "The crease rule on or off", {}},
    {F, 1565, "When replays are shown", {}},
    {F, 1566, "The intro before the match", {}},
    {F, 1567, "Who changes the lines", {}},
    {F, 1568, "How strict the referee is", {}},
    {F, 1569, "How strict the linesmen are", {}},
    {F, 1570, "How a tied game ends", {}},
    {F, 1571, "Matching minor penalties", {}},
    {F, 1572, "Play one position only", {}},
    {F, 1923, "How shots are aimed", {}},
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
    // ---- match: the overlay panels' other texts ----
    {M, 21, "Offside Pass", {}},
    {M, 234, "Left Wing", {}},
    {M, 235, "Centre", {}},
    {M, 236, "Right Wing", {}},
    {M, 271, "PP", {}},
    {M, 272, "SH", {}},
    {M, 343, "Season", {}},
    {M, 344, "Tonight", {}},
    {M, 442, "Scoring", {}},
    {M, 455, "EN", {}},
    {M, 563, "vs %s", {}},
    // ---- match: the pause menu, the in-game page frame and the side menus ----
    {M, 376, "Game Paused", {}},
    {M, 608, "Match Locked", {}},
    {M, 433, "Camera", {}},
    {M, 380, "Statistics", {}},
    {M, 834, "Difficulty", {}},
    {M, 537, "Rookie", {}},
    {M, 538, "Veteran", {}},
    {M, 539, "All-Star", {}},
    {M, 540, "Legend", {}},
    {M, 579, "Cancel", {}},
    {M, 381, "Rules", {}},
    {M, 74, "Audio", {}},
    {M, 382, "Presentation", {}},
    {M, 379, "Save Game", {}},
    {M, 377, "Instant Replay", {}},
    {M, 826, "Restart Drill", {}},
    {M, 46, "Restart Game", {}},
    {M, 385, "Resume Game", {}},
    {M, 386, "Quit Game", {}},
    {M, 387, "Quit this game?", {}},
    {M, 388, "Yes", {}},
    {M, 389, "No", {}},
    {M, 434, "High Side", {}},
    {M, 435, "Low Side", {}},
    {M, 436, "Overhead", {}},
    {M, 437, "Behind the Net", {}},
    {M, 438, "Ice Level", {}},
    {M, 439, "Follow the Puck", {}},
    {M, 440, "Broadcast", {}},
    {M, 441, "Blimp", {}},
    {M, 832, "Coaching Drill", {}},
    {M, 76, "Shots", {}},
    {M, 273, "Goals", {}},
    {M, 49, "Penalties", {}},
    {M, 395, "Breakaways", {}},
    {M, 569, "Body Checks", {}},
    {M, 304, "Passing", {}},
    {M, 585, "Power Play Units", {}},
    {M, 586, "Penalty Kill Units", {}},
    {M, 587, "Choose a Line", {}},
    {M, 472, "Offence", {}},
    {M, 473, "Defence", {}},
    {M, 474, "Power Play", {}},
    {M, 475, "Penalty Kill", {}},
    {M, 70, "Normal", {}},
    {M, 29, "Dump and Chase", {}},
    {M, 30, "Crash the Net", {}},
    {M, 31, "Cycle the Puck", {}},
    {M, 703, "Point Shots", {}},
    {M, 704, "Stretch Passes", {}},
    {M, 32, "All Out Attack", {}},
    {M, 37, "Man to Man", {}},
    {M, 599, "Zone", {}},
    {M, 38, "Trap", {}},
    {M, 705, "Collapse", {}},
    {M, 706, "Forecheck", {}},
    {M, 39, "Protect the Lead", {}},
    {M, 33, "Umbrella", {}},
    {M, 34, "Overload", {}},
    {M, 35, "Point Shots", {}},
    {M, 36, "Crash the Net", {}},
    {M, 600, "Box", {}},
    {M, 40, "Diamond", {}},
    {M, 41, "Aggressive", {}},
    {M, 42, "Passive", {}},
    {M, 699, "Special Teams", {}},
    {M, 698, "Aggression", {}},
    {M, 700, "With the Puck", {}},
    {M, 701, "Without the Puck", {}},
    // ---- match: the settings pages, the statistics menu, the summaries, tables and team comparison ----
    {M, 341, "Back", {"Takaisin", "Zurück", "Tillbaka", "Retour"}},
    {M, 62, "On", {}},
    {M, 63, "Off", {}},
    {M, 71, "Automatic", {}},
    {M, 115, "None", {}},
    {M, 367, "Player", {}},
    {M, 766, "Selected", {}},
    {M, 767, "Users", {}},
    {M, 763, "Low", {}},
    {M, 764, "High", {}},
    {M, 523, "Player Names", {}},
    {M, 702, "Game Clock", {}},
    {M, 520, "Ice Texture", {}},
    {M, 601, "Puck Shadow", {}},
    {M, 820, "Shot Gauge", {}},
    {M, 525, "Reflections", {}},
    {M, 768, "Lighting", {}},
    {M, 528, "Window Size", {}},
    {M, 769, "Player Detail in Play", {}},
    {M, 770, "Player Detail off Play", {}},
    {M, 771, "Arena Detail in Play", {}},
    {M, 772, "Arena Detail off Play", {}},
    {M, 779, "Surround Sound", {}},
    {M, 65, "Effects Volume", {}},
    {M, 66, "Crowd Volume", {}},
    {M, 64, "Music Volume", {}},
    {M, 67, "Announcer Volume", {}},
    {M, 780, "Commentary Volume", {}},
    {M, 781, "Colour Commentary", {}},
    {M, 61, "Two-Line Pass", {}},
    {M, 69, "Injuries", {}},
    {M, 567, "Few", {}},
    {M, 568, "Many", {}},
    {M, 598, "Fighting", {}},
    {M, 784, "Line Changes", {}},
    {M, 785, "Crease Rule", {}},
    {M, 786, "Off", {}},
    {M, 787, "On", {}},
    {M, 788, "Rule Set", {}},
    {M, 789, "National", {}},
    {M, 790, "International", {}},
    {M, 791, "Tied Games", {}},
    {M, 792, "Tag-up Offside", {}},
    {M, 793, "Hand Pass", {}},
    {M, 794, "Home Line Changes", {}},
    {M, 795, "Away Line Changes", {}},
    {M, 796, "Tie", {}},
    {M, 797, "Sudden Death", {}},
    {M, 798, "Sudden Death and Shootout", {}},
    {M, 828, "Human Aiming", {}},
    {M, 72, "Game Statistics", {}},
    {M, 751, "Scoring Summary", {}},
    {M, 752, "Penalty Summary", {}},
    {M, 447, "Home Players", {}},
    {M, 448, "Away Players", {}},
    {M, 753, "Goalies", {}},
    {M, 45, "Team Comparison", {}},
    {M, 754, "No penalties", {}},
    {M, 155, "1st", {}},
    {M, 156, "2nd", {}},
    {M, 157, "3rd", {}},
    {M, 158, "4th", {}},
    {M, 456, "(PP)", {}},
    {M, 457, "(SH)", {}},
    {M, 460, "Minor", {}},
    {M, 461, "Double Minor", {}},
    {M, 462, "Major", {}},
    {M, 463, "Major", {}},
    {M, 464, "Misconduct", {}},
    {M, 465, "Game Misconduct", {}},
    {M, 466, "Major and Misconduct", {}},
    {M, 467, "Match Penalty", {}},
    {M, 43, "Skaters", {}},
    {M, 366, "No.", {}},
    {M, 365, "Pos", {}},
    {M, 53, "G", {}},
    {M, 54, "A", {}},
    {M, 55, "P", {}},
    {M, 56, "+/-", {}},
    {M, 57, "PIM", {}},
    {M, 59, "S", {}},
    {M, 471, "S%", {}},
    {M, 584, "Hits", {}},
    {M, 482, "TOI", {}},
    {M, 290, "C", {}},
    {M, 291, "LW", {}},
    {M, 292, "RW", {}},
    {M, 293, "D", {}},
    {M, 294, "G", {}},
    {M, 801, "E", {}},
    {M, 516, "Goalie", {}},
    {M, 60, "SA", {}},
    {M, 484, "SV", {}},
    {M, 485, "SV%", {}},
    {M, 52, "GA", {}},
    {M, 108, "GAA", {}},
    {M, 483, "ENG", {}},
    {M, 390, "Shooting %", {}},
    {M, 391, "Power Plays", {}},
    {M, 392, "Power Play Time", {}},
    {M, 394, "Short-Handed Goals", {}},
    {M, 570, "One-Timers", {}},
    {M, 571, "Rebound Goals", {}},
    {M, 399, "Penalty Shots", {}},
    {M, 400, "Faceoffs Won", {}},
    {M, 97, "Penalty Minutes", {}},
    {M, 445, "Empty-Net Goals", {}},
    {M, 403, "Passing %", {}},
    {M, 572, "Attack Zone Time", {}},
    // ---- match: the infractions by kind (text = kind - 14), named on the penalty
    // summary; 21 is also the one-line panel's offside pass, which wins there
    // (kind 35, the penalty shot, never reaches the penalty box), and 25, 26
    // stay the status line's period ends (kind 39 is called as 17) ----
    {M, 1, "Tripping", {}},
    {M, 2, "Slashing", {}},
    {M, 3, "Roughing", {}},
    {M, 4, "Charging", {}},
    {M, 5, "Hooking", {}},
    {M, 6, "Holding", {}},
    {M, 7, "Elbowing", {}},
    {M, 8, "Kneeing", {}},
    {M, 9, "High-Sticking", {}},
    {M, 10, "Cross-Checking", {}},
    {M, 11, "Unsportsmanlike", {}},
    {M, 12, "Boarding", {}},
    {M, 13, "Checking from Behind", {}},
    {M, 14, "Delay of Game", {}},
    {M, 15, "Fighting", {}},
    {M, 16, "Instigating", {}},
    {M, 17, "Diving", {}},
    {M, 18, "Too Many Men", {}},
    {M, 19, "Holding the Stick", {}},
    {M, 20, "Spearing", {}},
    {M, 22, "Interference", {}},
    {M, 23, "Butt-Ending", {}},
    {M, 24, "Obstruction", {}},
    // ---- match: the replay viewer's label panel, targets and camera kinds ----
    {M, 369, "Replay Camera", {}},
    {M, 449, "Puck", {}},
    {M, 589, "Net 1", {}},
    {M, 590, "Net 2", {}},
    {M, 591, "Point on the Ice", {}},
    {M, 593, "Referee", {}},
    {M, 720, "Linesman", {}},
    {M, 707, "Player's Eye", {}},
    {M, 708, "Close Orbit", {}},
    {M, 709, "Wide Orbit", {}},
    {M, 710, "Low Behind", {}},
    {M, 711, "Low in Front", {}},
    {M, 712, "High Behind", {}},
    {M, 713, "High in Front", {}},
    {M, 714, "Near Stand", {}},
    {M, 715, "Far Stand", {}},
    {M, 716, "Corner 1", {}},
    {M, 717, "Corner 2", {}},
    {M, 718, "Corner 3", {}},
    {M, 719, "Corner 4", {}},
    // ---- match: the goal and penalty stat lines (289 is also the title's
    // position 0, which no dressed player has) ----
    {M, 207, "Power-Play Goal", {}},
    {M, 208, "Short-Handed Goal", {}},
    {M, 209, "Even-Strength Goal", {}},
    {M, 210, "Unassisted", {}},
    {M, 211, "Assist:", {}},
    {M, 212, "Assists:", {}},
    {M, 267, "Goals Against", {}},
    {M, 274, "Assists", {}},
    {M, 276, "Plus/Minus", {}},
    {M, 289, "Saves", {}},
    {M, 503, "Stars", {}},
    {M, 723, "2 min", {}},
    {M, 724, "4 min", {}},
    {M, 726, "5 min", {}},
    // ---- match: the storyline stat lines' cell labels and subheadings ----
    {M, 2001, "Season", {}},
    {M, 2002, "Career", {}},
    {M, 2003, "Tonight", {}},
    {M, 2004, "League rank", {}},
    {M, 2005, "Team rank", {}},
    {M, 2006, "Wins", {}},
    {M, 2007, "Losses", {}},
    {M, 2008, "Ties", {}},
    {M, 2009, "Games", {}},
    {M, 2010, "Goals", {}},
    {M, 2011, "Assists", {}},
    {M, 2114, "Among the league's best goals-against averages", {}},
    {M, 2115, "Among the league's best save percentages", {}},
    {M, 2116, "Among the league leaders in wins", {}},
    {M, 2117, "Among the league leaders in shutouts", {}},
    {M, 2118, "Among the league's most tested goalies", {}},
    {M, 2119, "Games in goal", {}},
    {M, 2120, "Goals-against average", {}},
    {M, 2121, "Career goals-against average", {}},
    {M, 2122, "His record this season", {}},
    {M, 2123, "His career record", {}},
    {M, 2124, "Save percentage", {}},
    {M, 2125, "Career save percentage", {}},
    {M, 2126, "Tested often this season", {}},
    {M, 2127, "Shots faced", {}},
    {M, 2128, "Shots faced tonight", {}},
    {M, 2129, "A shutout in the making", {}},
    {M, 2130, "Back after his last decision", {}},
    {M, 2131, "No goals against so far tonight", {}},
    {M, 2132, "On a winning streak", {}},
    {M, 2133, "Looking to end a losing streak", {}},
    {M, 2135, "A workhorse in goal", {}},
    {M, 2136, "A rough night in goal", {}},
    {M, 2137, "In relief tonight", {}},
    {M, 2138, "His record against tonight's opponent", {}},
    {M, 2139, "Games without a goal against", {}},
    {M, 2140, "A milestone game in goal", {}},
    {M, 2141, "Career shutouts", {}},
    {M, 2144, "Record this season", {}},
    {M, 2145, "When trailing after one period", {}},
    {M, 2146, "When leading after one period", {}},
    {M, 2147, "When tied after one period", {}},
    {M, 2148, "When trailing after two periods", {}},
    {M, 2149, "When leading after two periods", {}},
    {M, 2150, "When tied after two periods", {}},
    {M, 2151, "In close games", {}},
    {M, 2152, "Record this month", {}},
    {M, 2153, "Record on this day of the week", {}},
    {M, 2154, "Since their last tie", {}},
    {M, 2155, "Unbeaten lately", {}},
    {M, 2156, "Since their last win", {}},
    {M, 2157, "Since their last loss", {}},
    {M, 2158, "When outshot", {}},
    {M, 2159, "When outshooting the opponent", {}},
    {M, 2160, "When even in shots", {}},
    {M, 2161, "Record at home", {}},
    {M, 2162, "Record on the road", {}},
    {M, 2163, "Home record", {}},
    {M, 2164, "Road record", {}},
    {M, 2165, "Record in the last ten games", {}},
    {M, 2166, "Form in the last ten games", {}},
    {M, 2167, "On a winning streak", {}},
    {M, 2168, "On a losing streak", {}},
    {M, 2169, "On an unbeaten streak", {}},
    {M, 2170, "Looking for a win", {}},
    {M, 2171, "Since their last win", {}},
    {M, 2172, "Since their last loss", {}},
    {M, 2173, "Since their last tie", {}},
    {M, 2174, "Longest streak this season", {}},
    {M, 2175, "Close to their most goals in a game", {}},
    {M, 2176, "Their last tie", {}},
    {M, 2179, "Among the league leaders in goals", {}},
    {M, 2180, "Among the league leaders in assists", {}},
    {M, 2181, "Among the league leaders in points", {}},
    {M, 2182, "Among the league leaders in penalty minutes", {}},
    {M, 2183, "Among the league leaders in plus/minus", {}},
    {M, 2184, "Among the league leaders in shots", {}},
    {M, 2185, "Among the league leaders in power-play goals", {}},
    {M, 2186, "Among the league leaders in short-handed goals", {}},
    {M, 2187, "Among the league leaders in go-ahead goals", {}},
    {M, 2188, "Among the league leaders in tying goals", {}},
    {M, 2189, "Among the team leaders in goals", {}},
    {M, 2190, "Among the team leaders in assists", {}},
    {M, 2191, "Among the team leaders in points", {}},
    {M, 2192, "Among the team leaders in penalty minutes", {}},
    {M, 2193, "Among the team leaders in plus/minus", {}},
    {M, 2194, "Among the team leaders in shots", {}},
    {M, 2195, "Among the team leaders in power-play goals", {}},
    {M, 2196, "Among the team leaders in short-handed goals", {}},
    {M, 2197, "Among the team leaders in go-ahead goals", {}},
    {M, 2198, "Among the team leaders in tying goals", {}},
    {M, 2199, "A milestone game", {}},
    {M, 2200, "A milestone goal", {}},
    {M, 2201, "A milestone assist", {}},
    {M, 2202, "A milestone point", {}},
    {M, 2203, "Penalty minutes milestone", {}},
    {M, 2204, "A milestone power-play goal", {}},
    {M, 2205, "A milestone short-handed goal", {}},
    {M, 2206, "A career scoring touch", {}},
    {M, 2207, "Scoring touch this season", {}},
    {M, 2208, "Against tonight's opponent", {}},
    {M, 2209, "Goals this season", {}},
    {M, 2210, "Assists this season", {}},
    {M, 2211, "Goals this season", {}},
    {M, 2212, "Points this season", {}},
    {M, 2213, "Career penalty minutes", {}},
    {M, 2214, "Penalty minutes this season", {}},
    {M, 2215, "Career go-ahead goals", {}},
    {M, 2216, "Go-ahead goals this season", {}},
    {M, 2217, "Career tying goals", {}},
    {M, 2218, "Tying goals this season", {}},
    {M, 2219, "Career shooting", {}},
    {M, 2220, "Shooting this season", {}},
    {M, 2221, "Busy in his last game", {}},
    {M, 2222, "Three goals in a game", {}},
    {M, 2223, "More than three goals in a game", {}},
    {M, 2224, "Near his most goals in a game", {}},
    {M, 2225, "Multi-point games", {}},
    {M, 2226, "Two-goal games", {}},
    {M, 2227, "Three-goal games", {}},
    {M, 2228, "Games of more than three goals", {}},
    {M, 2229, "Early in his career", {}},
    {M, 2230, "On a goal streak", {}},
    {M, 2231, "On a point streak", {}},
    {M, 2232, "Looking for a point", {}},
    {M, 2233, "Scoring at home", {}},
    {M, 2234, "Scoring on the road", {}},
    {M, 2235, "Another go-ahead goal", {}},
};

// Decodes one UTF-8 character from p; the number of bytes it took in n.
uint32_t decodeutf8(const unsigned char *p, int32_t &n) {
  // Bytes below 0x80 are ASCII and stand for themselves, so an entry without accents comes through
  // unchanged: "Q" is 0x51 both before and after.
  if (p[0] < 0x80) {
    // Set on both paths that return and left alone on the one that throws, so the caller may use n
    // only after a normal return.
    n = 1;
    return p[0];
  }
  // A lead byte of the form 110xxxxx is followed by exactly one byte of the form 10xxxxxx. Looking
  // at p[1] stays inside the string even when it breaks off after the lead byte, because p[1] is
  // then the terminating null, which fails the second test. The first test must stay in front: it
  // makes sure that p[0] is not itself the null.
  if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
    n = 2;
    // Five bits come from the lead byte and six from the next. For "ä", the bytes C3 A4, this is 3
    // * 64 + 36 = 228, its Latin-1 code. Two bytes can hold codes up to 2047, so the caller still
    // has to test the range.
    return uint32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
  }
  // Sequences of three and four bytes stand for codes from 2048 up, far past Latin-1's last, 255,
  // so they are refused without being decoded. A curly apostrophe, the bytes E2 80 99, ends here,
  // and so do a continuation byte without its lead and a lead byte without its continuation.
  throw std::runtime_error("a demo text is not in Latin-1");
}

// Gives the index from file and text number to the table's entry, built on the first call and
// shared by the later ones. It also does the table's one consistency check, so a repeated number
// is noticed at the first lookup of any text, not only when that number is asked for.
const std::map<std::pair<wordfile, int32_t>, const demoword *> &byid() {
  // The first call must come after table has been initialised, which holds from main on but not
  // for a global initialiser in another source file. If the building throws, the static counts as
  // not yet made, and the next call builds it, and throws, again.
  static const std::map<std::pair<wordfile, int32_t>, const demoword *> index = [] {
    // The map holds pointers to the entries, not copies. They stay valid because table is
    // constant: its vector does not grow or move once it has been made.
    std::map<std::pair<wordfile, int32_t>, const demoword *> m;
    // The loop variable must be a reference, since the address of a copy would be of no use after
    // its turn. emplace keeps an entry already there and reports false, which turns a second use
    // of a number into an error instead of a text that is quietly lost. Two entries for match text
    // 25 would throw; front text 25 beside match text 25 does not, as their keys differ in the
    // file.
    for (const demoword &w : table)
      if (!m.emplace(std::make_pair(w.file, w.id), &w).second)
        throw std::logic_error("a demo text number is in the table twice");
    // Handing the map out of the lambda leaves its pointers good, because they lead into table and
    // not into m.
    return m;
  }();
  return index;
}

}  // namespace

// Gives the table itself, so references to its entries hold until the program ends. The words are
// still UTF-8 here and no fallback has been applied: a language without a word must be tested for,
// as demotext does. Use demotext for a text in the form the files carry.
const std::vector<demoword> &demowords() { return table; }

// Makes one byte of each character, so the length of the result is the number of characters:
// "Näytösottelu" goes in as 14 bytes and comes out as 12. It takes UTF-8 text from outside the
// table as well, as long as it ends in a null; an empty string gives an empty string. The pointer
// itself must not be null, as it is read at once.
std::string latin1(const char *utf8) {
  std::string out;
  // The bytes are read as unsigned because plain char may be signed. The C3 that begins an "ä"
  // would then be -61, and decodeutf8's test for values below 0x80 would take it for ASCII. The
  // literals must also arrive as UTF-8, so this source has to be saved and compiled that way.
  const auto *p = reinterpret_cast<const unsigned char *>(utf8);
  // Looking for the null at the start of each character is enough, because no byte inside a longer
  // UTF-8 character is zero.
  while (*p != 0) {
    int32_t n = 0;
    const uint32_t c = decodeutf8(p, n);
    // Some characters decode well and are still refused. Codes below 32 are control characters, so
    // a tab or a line break inside an entry throws. Codes above 255 have no Latin-1 byte: the
    // French "œ", the bytes C5 93, decodes to 5 * 64 + 19 = 339 and throws, so a word that has it
    // must be spelled with "oe".
    if (c < 32 || c > 255) throw std::runtime_error("a demo text is not in Latin-1");
    // After the range test the code fits one byte. 228 is kept as the bits E4 whether char is
    // signed or not, but a reader that wants the number back must go through unsigned char.
    // Percent signs are copied like other characters, so "%s at %s" keeps both of its marks.
    out.push_back(char(c));
    // n is 1 or 2 by now, so each turn moves on and lands on the first byte of the next character.
    p += n;
  }
  return out;
}

// The language is a position in wordlanguagesuffix: 0 is English, 1 Finnish, 2 German. Front text
// 9 in language 2 gives "Regeln", while match text 149, which has English words only, gives
// "Icing" in each language. A missing entry or an unknown language is no error here; only the
// table's own mistakes, a repeated number or a character outside Latin-1, throw.
std::string demotext(wordfile file, int32_t language, int32_t id) {
  // Held by reference: plain auto would copy the whole map on each call, and demotextfile makes
  // one call for each text number.
  const auto &index = byid();
  // The file is part of the key, so a number that only the other file has is not found: text 2001
  // exists for the match, but for the front end it counts as missing.
  auto it = index.find({file, id});
  // The placeholder shows which number has no words. The keys' names run as 519 plus the scan
  // code, and scan code 71 has no entry, so front text 590 reads "[590]". Brackets and digits are
  // ASCII, which is the same in Latin-1, so no conversion is needed. A negative number is treated
  // alike and gives "[-1]".
  if (it == index.end()) return "[" + std::to_string(id) + "]";
  // The pointer needs no test, as byid stores nothing but addresses of entries in table.
  const demoword &w = *it->second;
  // The order of the tests matters: the language's range is checked first, so that other is read
  // only at the positions it has. English has no place in other, hence the minus one: German is
  // language 2 and reads other[1]. Language 0, a language out of range such as -1, and a language
  // without a word of its own for this text all end at the English words.
  const char *words = language > 0 && language < wordlanguages && w.other[language - 1] != nullptr
                          ? w.other[language - 1]
                          : w.english;
  // Words are converted when they are asked for, not when the table is made. A character outside
  // Latin-1 in a Swedish word therefore goes unnoticed until that text is wanted in Swedish, so
  // after a change to the table each language's file should be built once.
  return latin1(words);
}

// Makes the whole text file of one language in memory and gives its bytes to the caller; nothing
// is written to disk here. An exception from demotext passes straight through, so a table with a
// mistake gives no file at all rather than one with a text missing.
std::vector<uint8_t> demotextfile(wordfile file, int32_t language) {
  std::vector<std::string> strings;
  // A string's position in the list is its text number, so numbers without an entry need a string
  // too. The front end's list in Finnish begins "[0]", "Näytösottelu", "Näytösottelu",
  // "Voittolaukaukset"; leaving out the empty 0 would move the later texts down by one and give
  // each the words of its neighbour. An entry numbered demotextcount or higher is not asked for
  // here, so the count must stay above the table's highest number, which is 2235, in the match
  // texts.
  for (int32_t n = 0; n < demotextcount; n++) strings.push_back(demotext(file, language, n));
  // buildtexts is given no numbers, only the strings in their order, so the list must be complete
  // and in order before this call.
  return buildtexts(strings);
}
