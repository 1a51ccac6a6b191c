// The settings of the game: one record in memory, kept between runs as named
// values under one registry key.  Every part of the program reads its fields
// directly; readconfig fills it at start-up with a default and a limit for
// every value, writeconfig writes it back.
#pragma once

#include <array>
#include <cstdint>

// The fields lie in this order and the record stays a plain copyable
// structure: the options screen copies it whole into a working copy and back.
// Texts are always zero-terminated inside their arrays.
struct configrecord {
  int32_t version;                   // "Version"
  int32_t installtype;               // "Install Type"
  int32_t language;                  // read from "Language", written as "Language ID"
  int32_t currentmode;               // "Current Mode"
  int32_t currentleague;             // "Current League"
  std::array<char, 128> cddirectory;    // "CD Directory"
  std::array<char, 128> gamedirectory;  // "Game Directory", ends with a backslash
  int32_t dxsound;                   // "DX Sound"
  int32_t dolby;                     // "Dolby On/Off"
  int32_t audioquality;              // "Audio Quality"
  int32_t musiconoff;                // "Music On/Off"
  int32_t musicvolume;               // "Music Volume"
  int32_t soundonoff;                // "Sound On/Off"
  int32_t soundvolume;               // "Sound Volume"
  int32_t rinkspeechvolume;          // "Rink Speech Volume"
  int32_t frontendspeechvolume;      // "Frontend Speech Volume"
  int32_t crowdvolume;               // "Crowd Volume"
  int32_t pbpvolume;                 // "PBP Volume"
  int32_t organvolume;               // "Organ Volume"
  int32_t colour;                    // "Colour"
  int32_t pbpseed;                   // "PBP Seed"
  int32_t gfxmode;                   // "GFX Mode"
  int32_t render16bit;               // "16Bit Rendering"
  int32_t windowsize;                // "Window Size"
  int32_t hardwareacceleration;      // "Hardware Acceleration"
  std::array<char, 16> morveldriver;  // "Morvel Driver"
  int32_t reflectionsenable;         // "Reflections Enable"
  int32_t icetexture;                // "Ice Texture"
  int32_t names;                     // "Names"
  int32_t shotmeter;                 // "Shot Meter"
  int32_t clock;                     // "Clock"
  int32_t puckshadow;                // "Puck Shadow"
  int32_t offplayarena;              // "Offplay Arena"
  int32_t offplayplayer;             // "Offplay Player"
  int32_t onplayarena;               // "Onplay Arena"
  int32_t onplayplayer;              // "Onplay Player"
  int32_t lightingenable;            // "Lighting Enable"
  int32_t camera;                    // "Camera"
  int32_t reversecam;                // "Reverse Cam"
  std::array<char, 16> chatname;     // "Chat Name"
  int32_t controllersetup;           // "Controller Setup"
  int32_t helptext;                  // "Help Text"
  std::array<char, 20> ipdest;       // "IP dest"
  std::array<char, 20> phone;        // "Phone"
};
static_assert(sizeof(configrecord) == 480);

// Languages of "Language".
enum : int32_t { lang_english = 0, lang_swedish = 1, lang_german = 2, lang_finnish = 3, lang_french = 4 };

extern configrecord config;

// Set by readconfig from "3D Card": 1 for exactly "3DLabs Permedia 2" or
// "3Dfx Voodoo Rush", else 0.
extern int32_t permedia2card;
extern int32_t voodoorushcard;

// The address of the matchmaking server that regwritematchmaker writes; a
// setting, empty unless someone sets it.
extern std::array<char, 64> matchmakerserver;

// The registry key of the settings (under the local machine's root).
constexpr char configkey[] = "SOFTWARE\\ZQ DODUDI\\ZEP 99 demo";

// Fills the record; 0 when every value was there and current, otherwise
// non-zero, after the whole set has been written back.
int32_t readconfig(configrecord *record);
// Writes every value and flushes the key; non-zero when at least one value
// was written.
int32_t writeconfig(configrecord *record);
// The install flag of each data folder from its value (a missing value leaves
// the flag as it was); the base, database, user and required folders are
// always installed.
int32_t readinstallflags();

// Registry helpers on the settings key, which each opens and closes again.
// Reads answer 0 when read and 1 on failure (the key or value missing, or of
// another type or size), leaving the destination as it was; writes answer 1
// when written (making the key when missing) and 0 on failure.
int32_t regreaddword(int32_t *destination, const char *name);
// capacity: the buffer's size on entry, the stored length with its zero on
// return.  A text that does not fit with its zero fails.
int32_t regreadstring(char *destination, const char *name, uint32_t *capacity);
int32_t regwritedword(const int32_t *source, const char *name);
int32_t regwritestring(const char *text, const char *name);
int32_t regflush();
// Deletes the settings key and the uninstall key; 1 when either went.
int32_t regdeletekeys();
// Writes "Server IP" and "Server Port" under the key's "Matchmaker" subkey;
// 1 when either was written.
int32_t regwritematchmaker();
