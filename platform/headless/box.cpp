// Headless message boxes: printed to stderr, recorded, answered as a test said.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "headless.h"
#include "plat/ui.h"

namespace plat {
namespace {

struct boxes {
  std::mutex lock;
  std::vector<boxrecord> list;
  int answer = id_ok;
};
boxes &state() {
  static boxes *b = new boxes;  // lives as long as the process
  return *b;
}

}  // namespace

namespace headless {

int messagebox(const char *text, const char *caption, uint32_t style) {
  fprintf(stderr, "%s\n%s\n", caption, text);
  auto &s = state();
  std::lock_guard<std::mutex> g(s.lock);
  // The strings are copied because the caller's may be gone by the time a test reads the record;
  // the list owns the copies until clearboxes frees them.
  s.list.push_back(boxrecord{strdup(text), strdup(caption), style});
  return s.answer;
}

}  // namespace headless

void setboxanswer(int answer) {
  std::lock_guard<std::mutex> g(state().lock);
  state().answer = answer;
}

int boxcount() {
  std::lock_guard<std::mutex> g(state().lock);
  return static_cast<int>(state().list.size());
}

boxrecord getbox(int index) {
  std::lock_guard<std::mutex> g(state().lock);
  auto &l = state().list;
  if (index < 0 || index >= static_cast<int>(l.size())) return boxrecord{nullptr, nullptr, 0};
  // The record is copied but its strings are not: they still belong to the list, so they must not
  // be freed or used after clearboxes.
  return l[index];
}

// Only the records go; the answer set by setboxanswer stays in force for later boxes.
void clearboxes() {
  std::lock_guard<std::mutex> g(state().lock);
  for (auto &b : state().list) {
    free(const_cast<char *>(b.text));
    free(const_cast<char *>(b.caption));
  }
  state().list.clear();
}

}  // namespace plat
