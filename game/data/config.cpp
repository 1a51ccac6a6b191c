// The settings record and the registry helpers under the settings key.
#include "data/config.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.h"
#include "data/gamefile.h"
#include "plat/files.h"
#include "plat/registry.h"

// Loads and stores the settings record through one table that ties each registry value to a record
// field, its default and its limit. readconfig resets the record, reads the rows in groups and, if
// a read failed, has writeconfig store the whole record again. Below these sit helpers that open
// the key, move one value and close it. regreaddword and regreadstring return 0 for success and
// leave the destination alone on failure, which is how presets survive; the writing helpers return
// 1 for success. A set of writes is flushed once, at its end.
configrecord config{};
int32_t permedia2card = 0;
int32_t voodoorushcard = 0;
std::array<char, 64> matchmakerserver{};

namespace {

constexpr char uninstallkey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEP 99 demo";
constexpr char matchmakerport[] = "8521";

// The limit applied to a number when it is read.
enum class rule : uint8_t {
  none,
  only3,     // anything but 3 becomes 3, and the read counts as failed
  bit0,      // bit 0 only
  low2,      // bits 0-1 only
  rem3,      // remainder of division by 3, keeping the sign
  percent,   // clamped to 0..100
  detail,    // clamped to 0..255
  gamekind,  // outside 0..8 becomes 0
};

enum class kind : uint8_t { number, text, language };

struct configsetting {
  const char *name;  // the registry value, as written
  kind type;
  // Number and language rows use this member pointer. Text rows leave it null and work by offset
  // and size instead, since arrays of different lengths have no common member pointer type.
  int32_t configrecord::*number;
  uint16_t textoffset, textsize;
  int32_t fallback;
  const char *textfallback;
  rule limit;
};

constexpr configsetting number(const char *name, int32_t configrecord::*field, int32_t fallback, rule limit) {
  return {name, kind::number, field, 0, 0, fallback, nullptr, limit};
}
constexpr configsetting text(const char *name, size_t offset, size_t size, const char *fallback) {
  return {name, kind::text, nullptr, uint16_t(offset), uint16_t(size), 0, fallback, rule::none};
}
#define TEXTFIELD(field) offsetof(configrecord, field), sizeof(configrecord::field)

// Every value of the record in the order it is written (and, but for the
// language, the directories and "3D Card", read).
constexpr std::array<configsetting, 44> settings = {{
    number("Version", &configrecord::version, 3, rule::only3),
    number("Install Type", &configrecord::installtype, 0, rule::none),
    {"Language ID", kind::language, &configrecord::language, 0, 0, lang_english, nullptr, rule::none},
    number("Current Mode", &configrecord::currentmode, 0, rule::gamekind),
    number("Current League", &configrecord::currentleague, 0, rule::none),
    text("CD Directory", TEXTFIELD(cddirectory), ""),      // see readdirectories
    text("Game Directory", TEXTFIELD(gamedirectory), ""),  // see readdirectories
    number("DX Sound", &configrecord::dxsound, 1, rule::bit0),
    number("Dolby On/Off", &configrecord::dolby, 0, rule::bit0),
    number("Audio Quality", &configrecord::audioquality, 2, rule::rem3),
    number("Music On/Off", &configrecord::musiconoff, 1, rule::bit0),
    number("Music Volume", &configrecord::musicvolume, 100, rule::percent),
    number("Sound On/Off", &configrecord::soundonoff, 1, rule::bit0),
    number("Sound Volume", &configrecord::soundvolume, 100, rule::percent),
    number("Rink Speech Volume", &configrecord::rinkspeechvolume, 100, rule::percent),
    number("Frontend Speech Volume", &configrecord::frontendspeechvolume, 100, rule::percent),
    number("Crowd Volume", &configrecord::crowdvolume, 100, rule::percent),
    number("PBP Volume", &configrecord::pbpvolume, 100, rule::percent),
    number("Organ Volume", &configrecord::organvolume, 100, rule::percent),
    number("Colour", &configrecord::colour, 1, rule::bit0),
    number("PBP Seed", &configrecord::pbpseed, 0, rule::none),
    number("GFX Mode", &configrecord::gfxmode, 0, rule::none),
    number("16Bit Rendering", &configrecord::render16bit, 0, rule::none),
    number("Window Size", &configrecord::windowsize, 3, rule::none),
    number("Hardware Acceleration", &configrecord::hardwareacceleration, 0, rule::none),
    text("Morvel Driver", TEXTFIELD(morveldriver), ""),
    number("Reflections Enable", &configrecord::reflectionsenable, 1, rule::bit0),
    number("Ice Texture", &configrecord::icetexture, 1, rule::bit0),
    number("Names", &configrecord::names, 1, rule::low2),
    number("Clock", &configrecord::clock, 0, rule::bit0),
    number("Puck Shadow", &configrecord::puckshadow, 1, rule::bit0),
    number("Shot Meter", &configrecord::shotmeter, 1, rule::bit0),
    number("Offplay Arena", &configrecord::offplayarena, 128, rule::detail),
    number("Offplay Player", &configrecord::offplayplayer, 128, rule::detail),
    number("Onplay Arena", &configrecord::onplayarena, 128, rule::detail),
    number("Onplay Player", &configrecord::onplayplayer, 128, rule::detail),
    number("Lighting Enable", &configrecord::lightingenable, 0, rule::bit0),
    number("Camera", &configrecord::camera, 4, rule::none),
    number("Reverse Cam", &configrecord::reversecam, 0, rule::bit0),
    text("Chat Name", TEXTFIELD(chatname), "ZEP 99"),
    number("Controller Setup", &configrecord::controllersetup, 0, rule::bit0),
    number("Help Text", &configrecord::helptext, 1, rule::bit0),
    text("IP dest", TEXTFIELD(ipdest), ""),
    text("Phone", TEXTFIELD(phone), ""),
}};
#undef TEXTFIELD

// The row of a value name (at compile time).
constexpr size_t at(std::string_view name) {
  // Rows are found by name so that inserting one does not shift the others, but readconfig also
  // reads ranges between two names, so table order matters. A name that is not in the table gives
  // 44, one past the last row.
  for (size_t i = 0; i < settings.size(); i++)
    if (name == settings[i].name) return i;
  return settings.size();
}

// The names the installer writes into "Language".
struct languagename {
  const char *name;
  int32_t language;
};
constexpr std::array<languagename, 5> languagenames = {{
    {"english", lang_english},
    {"french", lang_french},
    {"german", lang_german},
    {"swedish", lang_swedish},
    {"finnish", lang_finnish},
}};

char *textof(configrecord &record, const configsetting &s) {
  return reinterpret_cast<char *>(&record) + s.textoffset;
}

int32_t applyrule(rule limit, int32_t value) {
  // For example, percent turns 130 into 100 and -5 into 0, rem3 turns 5 into 2 and -4 into -1, and
  // gamekind turns 9 into 0.
  switch (limit) {
    case rule::none:
      return value;
    case rule::only3:
      return 3;
    case rule::bit0:
      return value & 1;
    case rule::low2:
      return value & 3;
    case rule::rem3:
      return value % 3;
    case rule::percent:
      return std::clamp(value, 0, 100);
    case rule::detail:
      return std::clamp(value, 0, 255);
    case rule::gamekind:
      return value < 0 || value > 8 ? 0 : value;
  }
  return value;
}

// Preset the default, read, apply the rule.  1 when the read failed.
int32_t readnumber(configrecord &record, const configsetting &s) {
  // A failed read leaves value at the fallback, which then passes through the same rule as a
  // stored number.
  int32_t value = s.fallback;
  int32_t failed = regreaddword(&value, s.name);
  // The raw value must be tested before applyrule, which turns any number into 3 here and would
  // hide a wrong version.
  if (s.limit == rule::only3 && !failed && value != 3) failed = 1;
  record.*s.number = applyrule(s.limit, value);
  return failed;
}

int32_t readnumbers(configrecord &record, size_t first, size_t last) {
  int32_t failed = 0;
  // Both ends are included, and a failure does not stop the loop, so the remaining fields still
  // get a value. The range must not contain text rows, because readnumber goes through the member
  // pointer, which is null there.
  for (size_t i = first; i <= last; i++) failed |= readnumber(record, settings[i]);
  return failed;
}

// Preset the default, read with the field's size, force its last byte to 0.
int32_t readtext(configrecord &record, const configsetting &s) {
  char *field = textof(record, s);
  // The fallback goes in first and is kept if the read fails, as regreadstring copies only a
  // complete text.
  snprintf(field, s.textsize, "%s", s.textfallback);
  uint32_t capacity = s.textsize;
  int32_t failed = regreadstring(field, s.name, &capacity);
  field[s.textsize - 1] = 0;
  return failed;
}

int32_t readlanguage(configrecord &record) {
  char name[16] = {};
  uint32_t capacity = sizeof name;
  int32_t failed = regreadstring(name, "Language", &capacity);
  // English stands unless a name matches exactly. An unknown word is not a failure, while a
  // missing value or one too long for the buffer is. This value is separate from the "Language ID"
  // that writeconfig stores.
  record.language = lang_english;
  if (!failed)
    for (const languagename &l : languagenames)
      if (strcmp(name, l.name) == 0) record.language = l.language;
  return failed;
}

// Appends text when it fits with its zero; false (and nothing appended) otherwise.
bool append(std::array<char, 128> &field, const char *text) {
  size_t length = strnlen(field.data(), field.size());
  size_t more = strlen(text);
  // Equality is refused because the zero needs a byte too: 120 characters plus 7 fit in 128, 121
  // plus 7 do not. A field without a zero counts as 128 long and takes nothing.
  if (length + more >= field.size()) return false;
  memcpy(field.data() + length, text, more + 1);
  return true;
}

// The game directory from the current directory, the CD directory from the
// CD drive (or the game directory), then, with a non-zero install type, both
// from their own values.
int32_t readdirectories(configrecord &record) {
  int32_t failed = 0;
  // The current directory with a backslash at its end.  One too long for the
  // field leaves it empty: paths then start from the current directory
  // itself, which is the same place.
  char here[plat::maxpath];
  uint32_t length = plat::currentdir(here, sizeof here);
  if (length > 0 && length < sizeof here) {
    bool slash = here[length - 1] == '\\';
    // The test counts the backslash still to be added, so the append cannot fail: 126 characters
    // without one are accepted, 127 are not.
    if (length + (slash ? 0 : 1) < record.gamedirectory.size()) {
      memcpy(record.gamedirectory.data(), here, length + 1);
      if (!slash) append(record.gamedirectory, "\\");
    }
  }
  // The install type must already be in the record. A missing "CD Drive" leaves the field empty,
  // so the folder name alone remains unless the "CD Directory" value below replaces it.
  if (record.installtype != 0) {
    uint32_t capacity = record.cddirectory.size();
    failed |= regreadstring(record.cddirectory.data(), "CD Drive", &capacity);
    if (!append(record.cddirectory, "ZEP99\\")) {
      // A drive too long to take the folder is rejected like a missing one.
      record.cddirectory[0] = 0;
      append(record.cddirectory, "ZEP99\\");
      failed = 1;
    }
  } else {
    record.cddirectory = record.gamedirectory;
  }
  // These stored paths override the ones worked out above, and a failed read keeps those.
  if (record.installtype != 0) {
    uint32_t capacity = record.cddirectory.size();
    failed |= regreadstring(record.cddirectory.data(), "CD Directory", &capacity);
    // A successful regreadstring has changed capacity to the length it read, so it must be set
    // again for the second field.
    capacity = record.gamedirectory.size();
    failed |= regreadstring(record.gamedirectory.data(), "Game Directory", &capacity);
  }
  record.cddirectory.back() = 0;
  record.gamedirectory.back() = 0;
  return failed;
}

int32_t readcardname() {
  // Both flags start at 0, so a missing value or a name that does not match exactly leaves them
  // so.
  permedia2card = 0;
  voodoorushcard = 0;
  char card[40] = {};
  uint32_t capacity = sizeof card;
  int32_t failed = regreadstring(card, "3D Card", &capacity);
  card[sizeof card - 1] = 0;
  if (!failed) {
    permedia2card = strcmp(card, "3DLabs Permedia 2") == 0 ? 1 : 0;
    voodoorushcard = strcmp(card, "3Dfx Voodoo Rush") == 0 ? 1 : 0;
  }
  return failed;
}

bool readvalue(const char *name, uint32_t wanted, void *data, uint32_t *size) {
  plat::regkey *key = plat::openregkey(plat::regroot::localmachine, configkey);
  if (key == nullptr) return false;
  uint32_t type = 0;
  // On entry size is the room in data, afterwards the length read. The type is checked after the
  // read, so data may already be changed when this gives false; both callers pass a local buffer.
  bool ok = plat::readregvalue(key, name, &type, data, size) && type == wanted;
  plat::closeregkey(key);
  return ok;
}

// Writes every change waiting in the registry, whichever key it is in.
bool flushregistry() {
  plat::regkey *root = plat::openregkey(plat::regroot::localmachine, "");
  bool ok = plat::flushregkey(root);
  plat::closeregkey(root);
  return ok;
}

bool writevalue(const char *keypath, const char *name, uint32_t type, const void *data, uint32_t size) {
  plat::regkey *key = plat::createregkey(plat::regroot::localmachine, keypath);
  if (key == nullptr) return false;
  bool ok = plat::writeregvalue(key, name, type, data, size);
  plat::closeregkey(key);
  return ok;
}

}  // namespace

int32_t readconfig(configrecord *record) {
  configrecord &r = *record;
  r = configrecord{};
  int32_t failed = 0;
  failed |= readnumber(r, settings[at("Version")]);
  // This row must be read before readdirectories, which branches on it.
  failed |= readnumber(r, settings[at("Install Type")]);
  failed |= readlanguage(r);
  failed |= readnumbers(r, at("Current Mode"), at("Current League"));
  failed |= readdirectories(r);
  failed |= readnumbers(r, at("DX Sound"), at("PBP Seed"));
  failed |= readcardname();
  failed |= readnumbers(r, at("GFX Mode"), at("Hardware Acceleration"));
  failed |= readtext(r, settings[at("Morvel Driver")]);
  failed |= readnumbers(r, at("Reflections Enable"), at("Reverse Cam"));
  failed |= readtext(r, settings[at("Chat Name")]);
  failed |= readnumbers(r, at("Controller Setup"), at("Help Text"));
  failed |= readtext(r, settings[at("IP dest")]);
  failed |= readtext(r, settings[at("Phone")]);
  // One failure is enough to write the whole record back, defaults included, so the next read can
  // find those values. The result stays 1 whether or not the write works. "Language", "CD Drive"
  // and "3D Card" are not in the table and are not written.
  if (failed) return failed | writeconfig(record);
  return 0;
}

int32_t writeconfig(configrecord *record) {
  int32_t written = 0;
  for (const configsetting &s : settings) {
    switch (s.type) {
      case kind::number:
      case kind::language:
        written += regwritedword(&(record->*s.number), s.name);
        break;
      case kind::text: {
        const char *field = textof(*record, s);
        // strnlen stops at the field's end, so a text that fills the field without a zero is not
        // read past it.
        std::string value(field, strnlen(field, s.textsize));
        written += regwritestring(value.c_str(), s.name);
        break;
      }
    }
  }
  // The whole set reaches the file in one write, here; a set that could not
  // be stored is nothing written.
  if (regflush() == 0) written = 0;
  // One stored row is enough for 1, provided the flush worked; it does not mean that every row was
  // stored.
  return written > 0 ? 1 : 0;
}

int32_t readinstallflags() {
  for (datafolder &folder : datafolders) {
    // Starting from the present flag keeps it when the value is missing. The four rows below are
    // then set to 1 whatever the registry holds.
    int32_t flag = folder.installed;
    if (regreaddword(&flag, folder.name) == 0) folder.installed = flag;
  }
  for (int32_t row : {df_root, df_db, df_user, df_required}) datafolders[row].installed = 1;
  return 0;
}

int32_t regreaddword(int32_t *destination, const char *name) {
  uint8_t bytes[4];
  uint32_t size = sizeof bytes;
  // A value of another type or length counts as missing, and the destination is written only after
  // every check.
  if (destination == nullptr || !readvalue(name, plat::reg_dword, bytes, &size) || size != 4) return 1;
  *destination = static_cast<int32_t>(get32le(bytes));
  return 0;
}

int32_t regreadstring(char *destination, const char *name, uint32_t *capacity) {
  if (destination == nullptr || capacity == nullptr || *capacity == 0) return 1;
  // Reading into a separate buffer keeps the destination whole if a later check fails.
  std::vector<char> text(*capacity);
  uint32_t size = *capacity;
  if (!readvalue(name, plat::reg_string, text.data(), &size)) return 1;
  // The text must end inside the buffer; one stored without its zero gets one
  // when there is room.
  if (size == 0 || text[size - 1] != 0) {
    // With room for 16 bytes, 15 without a zero get one and 16 are refused rather than cut.
    if (size >= text.size()) return 1;
    text[size++] = 0;
  }
  memcpy(destination, text.data(), size);
  *capacity = size;
  return 0;
}

int32_t regwritedword(const int32_t *source, const char *name) {
  if (source == nullptr) return 0;
  uint8_t bytes[4];
  put32le(bytes, static_cast<uint32_t>(*source));
  return writevalue(configkey, name, plat::reg_dword, bytes, sizeof bytes) ? 1 : 0;
}

int32_t regwritestring(const char *text, const char *name) {
  if (text == nullptr) return 0;
  // The length includes the zero, so regreadstring finds the text complete.
  return writevalue(configkey, name, plat::reg_string, text, static_cast<uint32_t>(strlen(text) + 1)) ? 1 : 0;
}

int32_t regflush() {
  plat::regkey *key = plat::createregkey(plat::regroot::localmachine, configkey);
  if (key == nullptr) return 0;
  bool ok = plat::flushregkey(key);
  plat::closeregkey(key);
  return ok ? 1 : 0;
}

int32_t regdeletekeys() {
  bool settingsgone = plat::deleteregkey(plat::regroot::localmachine, configkey);
  bool uninstallgone = plat::deleteregkey(plat::regroot::localmachine, uninstallkey);
  // regflush would not do here, since it creates the settings key again. One deleted key is enough
  // for 1, but a failed flush gives 0.
  if ((settingsgone || uninstallgone) && !flushregistry()) return 0;
  return settingsgone || uninstallgone ? 1 : 0;
}

int32_t regwritematchmaker() {
  std::string key = std::string(configkey) + "\\Matchmaker";
  std::string server(matchmakerserver.data(), strnlen(matchmakerserver.data(), matchmakerserver.size()));
  bool ip = writevalue(key.c_str(), "Server IP", plat::reg_string, server.c_str(),
                       static_cast<uint32_t>(server.size() + 1));
  // sizeof counts the zero of the port text, matching the + 1 for the server.
  bool port = writevalue(key.c_str(), "Server Port", plat::reg_string, matchmakerport, sizeof matchmakerport);
  if ((ip || port) && !flushregistry()) return 0;
  return ip || port ? 1 : 0;
}
