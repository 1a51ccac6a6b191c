// The national keyboard maps, one table per layout of pairs (US character,
// character of the layout), by the configured language: 0 English,
// 1 Swedish, 2 German, 3 Finnish, 4 French.  Finnish shares the Swedish
// layout.
#include "frontend/keymap.h"

#include <span>

#include "data/config.h"

namespace {

// Translates a US-layout character by searching the table that config.language selects, from front
// to back, taking the first match. The two filtered variants call keymap first and test its
// result, so they judge the translated character and not the key pressed. The language is read on
// each call, so a changed setting applies to the next key.
struct keypair {
  uint8_t from;
  uint8_t to;
};

constexpr keypair germankeys[] = {
    {'"', 196}, {'#', 0},   {'&', 47},  {'\'', 228}, {'(', 41},  {')', 61},  {'*', 40},  {'+', 96},
    {'_', 96},  {'-', 223}, {'/', 45},  {':', 214},  {';', 246}, {'<', 59},  {'=', 39},  {'>', 58},
    {'?', 95},  {'@', 34},  {'Y', 90},  {'Z', 89},   {'[', 252}, {']', 43},  {'^', 38},  {'`', 94},
    {'y', 122}, {'z', 121}, {'{', 220}, {'}', 42},
};

constexpr keypair frenchkeys[] = {
    {'!', 49},  {'"', 37},  {'#', 51},  {'$', 52},  {'%', 53},  {'&', 55},  {'\'', 249}, {'(', 57},
    {')', 48},  {'*', 56},  {',', 59},  {'-', 41},  {'.', 58},  {'/', 33},  {'0', 224},  {'1', 38},
    {'2', 233}, {'3', 34},  {'4', 124}, {'5', 40},  {'6', 45},  {'7', 232}, {'8', 95},   {'9', 231},
    {':', 77},  {';', 109}, {'<', 46},  {'>', 47},  {'?', 167}, {'@', 50},  {'A', 81},   {'M', 44},
    {'Q', 65},  {'W', 90},  {'Z', 87},  {']', 36},  {'^', 54},  {'_', 176}, {'`', 178},  {'~', 178},
    {'a', 113}, {'m', 63},  {'q', 97},  {'w', 122}, {'z', 119}, {'}', 163},
};

constexpr keypair swedishkeys[] = {
    {'"', 196}, {'$', 0},  {']', 0},  {'`', 0},  {'~', 0},   {'&', 47},  {'\'', 228}, {'(', 41},  {')', 61},
    {'*', 40},  {'+', 96}, {'-', 43}, {'/', 45}, {':', 214}, {';', 246}, {'<', 59},   {'=', 39},  {'>', 58},
    {'?', 95},  {'@', 34}, {'[', 229}, {'^', 38}, {'_', 63},  {'{', 197}, {'}', 94},
};

std::span<const keypair> layoutfor(int32_t language) {
  switch (language) {
    case 1:
    case 3:
      return swedishkeys;
    case 2:
      return germankeys;
    case 4:
      return frenchkeys;
    default:
      // English and any unlisted language get an empty span, so the search loop runs zero times
      // and the character comes back unchanged.
      return {};
  }
}

}  // namespace

int32_t keymap(int32_t c) {
  for (const keypair &k : layoutfor(config.language))
    if (k.from == c) return k.to;
  return c;
}

int32_t keymapentry(int32_t c) {
  int32_t k = keymap(c);
  // The test runs after translation: on the French layout '4' gives 124, which is '|', so a text
  // entry receives 0 for it.
  return k == '\\' || k == '|' ? 0 : k;
}

int32_t keymapfilename(int32_t c) {
  int32_t k = keymap(c);
  // Control codes and the space pass, and the last range has no upper end, so accented letters
  // pass too: German ';' gives 246, which is kept. An untranslated '=' (61) falls between the
  // ranges and gives 0.
  bool keep = (k >= 0 && k <= 32) || k == '#' || k == '%' || (k >= '\'' && k <= ':') || k == '<' || k == '>' ||
              k == '?' || (k >= 'A' && k <= '^') || (k >= 'a' && k <= 'z') || (k > '{' && k != '}');
  return keep ? k : 0;
}
