// The layout parser's cost: indexing a layout shaped as the exhibition
// screen's (PARSE_Init) and reading every item's keys as the controls'
// makers do, against one PARSE_CountSections pass over the same text.
// Goal: at most 20 times the counting pass.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/parse.h"
#include "mem.h"

namespace {

const char *const keys[] = {"xposition", "yposition", "width", "height"};
constexpr int itemcount = 24;

// Items "I00".."I23", each with a name, a position and a size.
const std::string &layouttext() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < itemcount; i++) {
      std::string name = "I" + std::to_string(100 + i).substr(1);
      t += "[" + name + "]\r\nname = \"" + name + "\"\r\n";
      t += "xposition = " + std::to_string(20 * i) + "\r\nyposition = " + std::to_string(10 + i) + "\r\n";
      t += "width = 120\r\nheight = 24\r\n\r\n";
    }
    return t;
  }();
  return text;
}

void memory() {
  static bool made = false;
  if (!made) initmem(4 << 20);
  made = true;
}

void BM_ReadEveryItem(benchmark::State &state) {
  memory();
  const char *text = layouttext().c_str();
  for (auto _ : state) {
    layoutsection *table = nullptr;
    int32_t count = PARSE_Init(text, &table);
    int32_t sum = 0;
    for (int32_t i = 0; i < count; i++) {
      if (PARSE_SetSectionByName(table, table[i].name) == 0) continue;
      for (const char *key : keys) {
        int32_t value = 0;
        PARSE_GetInt(text, key, &value);
        sum += value;
      }
    }
    benchmark::DoNotOptimize(sum);
    PARSE_Free(&table);
  }
}
BENCHMARK(BM_ReadEveryItem);

void BM_CountSections(benchmark::State &state) {
  const char *text = layouttext().c_str();
  for (auto _ : state) benchmark::DoNotOptimize(PARSE_CountSections(text));
}
BENCHMARK(BM_CountSections);

}  // namespace
