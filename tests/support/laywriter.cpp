/*
 * Turns item descriptions into layout text, with layat filling in the usual keys and buildlay
 * joining the sections without checking or escaping anything.
 */
#include "laywriter.h"

#include <cstdio>

layitem layat(const std::string &name, int32_t x, int32_t y, int32_t width, int32_t height) {
  layitem item;
  item.header = name;
  item.name = name;
  item.keys = {{"xposition", x}, {"yposition", y}};
  // One negative size is enough to leave out both keys.
  if (width >= 0 && height >= 0) {
    item.keys.emplace_back("width", width);
    item.keys.emplace_back("height", height);
  }
  return item;
}

std::string buildlay(const layplan &plan) {
  const char *assign = plan.spaced ? " = " : "=";
  std::string text;
  for (const layitem &item : plan.items) {
    // With the defaults, layat("ok", 10, 20) becomes the lines [ok], name = "ok", xposition = 10,
    // yposition = 20 and an empty one.
    text += "[" + item.header + "]" + plan.lineend;
    if (!item.name.empty()) text += "name" + std::string(assign) + "\"" + item.name + "\"" + plan.lineend;
    for (const auto &[key, value] : item.keys) text += key + assign + std::to_string(value) + plan.lineend;
    text += plan.lineend;
  }
  return text;
}

std::string buildlay(const std::vector<layitem> &items) {
  layplan plan;
  plan.items = items;
  return buildlay(plan);
}

std::string laytoken(size_t n, char letter) { return std::string(n, letter); }
