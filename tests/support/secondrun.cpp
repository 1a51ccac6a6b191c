// A second run of the test program for state carried between processes.
#include "secondrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

#include "createw.h"
#include "engine/stateblk.h"
#include "fakedriver/fakedriver.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "palette.h"
#include "present/params.h"
#include "present/scene.h"

namespace {

// Passes files between two runs of the test program through a temporary folder, and turns the
// state those runs compare into lines of text. The constructor either makes the folder and names
// it in this variable or finds it already named there; which of the two happened decides who
// removes it. fakedrawlog, windowrows and stateblocklist return plain lines, which putlines and
// lines can carry through the folder and firstdifference can compare. spliceblocks works on the
// raw restore images instead, taking chosen blocks from a second image.
constexpr const char *folderkey = "RINK_SECONDRUN_FOLDER";

// The float's bits in hex, so that two values match only when they are identical: 1.0f gives
// "3f800000", and 0.0f and -0.0f give different text.
std::string floatbits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", u);
  return text;
}

}  // namespace

secondrun::secondrun() {
  // Kept before the flag changes, and on both paths through the constructor, because the
  // destructor puts it back in either run.
  style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An empty value counts as not set. On this path owner stays false, so the destructor leaves the
  // folder and the variable alone.
  if (const char *given = std::getenv(folderkey); given != nullptr && given[0] != '\0') {
    folder = given;
    return;
  }
  // mkdtemp writes the final name over the X's in place, so it needs this string's own writable
  // buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "rinksecondrun-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no folder for the second run";
    return;
  }
  folder = pattern;
  owner = true;
  // The child inherits the environment as it is when it starts, so the object must exist before
  // the death test runs.
  setenv(folderkey, folder.c_str(), 1);
}

secondrun::~secondrun() {
  if (owner) {
    // With an error code given, a failed removal is reported there and not thrown, which from a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    unsetenv(folderkey);
  }
  GTEST_FLAG_SET(death_test_style, style);
}

void secondrun::put(const std::string &name, const std::vector<uint8_t> &bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> secondrun::bytes(const std::string &name) const {
  std::ifstream in(file(name), std::ios::binary);
  // Stream buffer iterators hand over the bytes raw; formatted reading would skip those that look
  // like white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void secondrun::putlines(const std::string &name, const std::vector<std::string> &lines) const {
  std::ofstream out(file(name), std::ios::trunc);
  // An entry must hold no newline of its own, or lines() reads it back as two.
  for (const std::string &l : lines) out << l << '\n';
}

std::vector<std::string> secondrun::lines(const std::string &name) const {
  std::ifstream in(file(name));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string firstdifference(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++)
    if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
  if (a.size() == b.size()) return "";
  return "line " + std::to_string(n) + ": the " + (a.size() < b.size() ? "first" : "second") + " log ends (" +
         std::to_string(a.size()) + " against " + std::to_string(b.size()) + " lines)";
}

std::vector<std::string> fakedrawlog(const fakedriverstate &driver, size_t from) {
  std::vector<std::string> out;
  // Sorted by state number, so the order in which states were set does not show in a draw's line.
  std::map<intptr_t, intptr_t> states;
  intptr_t texture = 0;
  const auto vertexline = [](const screenvertex &v) {
    std::string line = "  v";
    for (float f : {v.x, v.y, v.z, v.rhw, v.u, v.v}) line += " " + floatbits(f);
    char colours[32];
    std::snprintf(colours, sizeof colours, " %08x %08x", v.colour, v.specular);
    return line + colours;
  };
  for (size_t n = 0; n < driver.calls.size(); n++) {
    const fakecall &c = driver.calls[n];
    if (c.name == "setstate" && c.args.size() >= 2) {
      // States and textures are followed from call 0, ahead of the test against from, so the first
      // draw listed also carries what was set before it.
      states[c.args[0]] = c.args[1];
      continue;
    }
    if (c.name == "settexture" && !c.args.empty()) {
      texture = c.args[0];
      continue;
    }
    if (n < from) continue;
    if (c.name == "window" || c.name == "clearwindow" || c.name == "clip") {
      out.push_back(c.text());
      continue;
    }
    // rfind from position 0 matches only at the start of the name, which makes this a prefix test.
    if (c.name.rfind("draw", 0) != 0) continue;
    std::string line = c.text() + " | texture " + std::to_string(texture) + " states";
    for (const auto &[state, value] : states) line += " " + std::to_string(state) + "=" + std::to_string(value);
    out.push_back(line);
    if (c.indices.empty()) {
      for (const screenvertex &v : c.vertices) out.push_back(vertexline(v));
      continue;
    }
    // An index beyond the vertices gets a line saying so and is not used to read the array.
    for (uint32_t i : c.indices)
      out.push_back(i < c.vertices.size() ? vertexline(c.vertices[i]) : "  v (index " + std::to_string(i) + " past the vertices)");
  }
  return out;
}

std::vector<std::string> windowrows(const window *w) {
  std::vector<std::string> out;
  if (w == nullptr) return out;
  // Bytes a pixel: up to 8 bits take one, 9 to 16 take two, anything deeper four.
  const int32_t bytes = w->bpp <= 8 ? 1 : w->bpp <= 16 ? 2 : 4;
  for (int32_t y = 0; y < w->height; y++) {
    const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[0];
    // A 64-bit FNV-1a hash started afresh on each row, so a changed pixel alters its own row's
    // line and no other.
    uint64_t h = 0xCBF29CE484222325ull;
    const auto add = [&h](uint8_t b) {
      h ^= b;
      h *= 0x100000001B3ull;
    };
    if (bytes == 1) {
      // An 8-bit pixel by its colour: two scenes may settle the palette's
      // entries in another order.
      for (int32_t x = 0; x < w->width; x++)
        for (int32_t k = 0; k < 24; k += 8) add(uint8_t(palette[p[x]] >> k));
    } else {
      // Stops at the window's width, so bytes past the row's last pixel do not count.
      for (int32_t i = 0; i < w->width * bytes; i++) add(p[i]);
    }
    char line[48];
    std::snprintf(line, sizeof line, "row %d %016llx", y, static_cast<unsigned long long>(h));
    out.push_back(line);
  }
  return out;
}

void clearsoftwareview() {
  window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
  if (w == nullptr || renderabout != nullptr) return;
  alignas(window) uint8_t saved[windowsavesize];
  // fillrect draws in the current window, so the caller's window state is saved here and put back
  // after the fill.
  savewindows(saved);
  setcurrentwindow(w);
  fillrect(0, 0, w->width, w->height, 0);
  restorewindows(saved);
}

std::vector<std::string> stateblocklist() {
  std::vector<std::string> out;
  for (int32_t i = 0; i < stateblockcount(); i++)
    out.push_back(std::to_string(i) + " '" + stateblockat(i).name.data() + "' " +
                  std::to_string(stateblockat(i).restsize));
  return out;
}

std::vector<uint8_t> spliceblocks(const std::vector<uint8_t> &own, const std::vector<uint8_t> &other,
                                  const std::string &name) {
  std::vector<uint8_t> out = own;
  size_t at = 0;
  for (int32_t i = 0; i < stateblockcount(); i++) {
    const stateblock &b = stateblockat(i);
    // The images hold the blocks back to back in registry order, so a block starts at the sum of
    // the sizes before it: sizes 16, 8 and 32 put the third at 24.
    const size_t size = size_t(b.restsize);
    // A block that would run past the end of either image is left as it was in own. Each block
    // bearing the name is copied, not just the first.
    if (name == b.name.data() && at + size <= out.size() && at + size <= other.size())
      std::memcpy(out.data() + at, other.data() + at, size);
    at += size;
  }
  return out;
}
