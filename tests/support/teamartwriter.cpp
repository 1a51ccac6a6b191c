/*
 * Builds small marked pictures in memory and pairs them with their archive names. The shape
 * helpers fill a pixel buffer and then set one mark pixel; the build functions wrap the shapes as
 * a shape file, and logos can be packed on top of that. The entries functions call these once per
 * id, with the default sizes. No state is kept between calls.
 */
#include "teamartwriter.h"

#include <cstdio>

#include "ffnwriter.h"
#include "fshwriter.h"
#include "packwriter.h"

namespace {

constexpr uint8_t type16 = 0x78;
constexpr uint8_t type32 = 0x7D;

void put16(std::vector<uint8_t> &p, size_t at, uint32_t v) {
  p[at] = static_cast<uint8_t>(v);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t> &p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

fshshape shape16(const std::string &tag, uint16_t width, uint16_t height, uint16_t fill, uint16_t mark) {
  fshshape s;
  s.tag = tag;
  s.type = type16;
  s.width = width;
  s.height = height;
  const size_t row = static_cast<size_t>(fshrowbytes(type16, width));
  s.pixels.assign(row * height, 0);
  // Rows are stepped by fshrowbytes, not by 2 * width, so padding at a row's end stays 0.
  for (size_t y = 0; y < height; y++)
    for (size_t x = 0; x < width; x++) put16(s.pixels, y * row + 2 * x, fill);
  // Written after the fill, which would otherwise cover it. The picture needs at least one pixel.
  put16(s.pixels, 0, mark);
  return s;
}

// frame: the outer pixels fully transparent (0).
fshshape shape32(const std::string &tag, uint16_t width, uint16_t height, uint32_t fill, uint32_t mark, bool frame) {
  fshshape s;
  s.tag = tag;
  s.type = type32;
  s.width = width;
  s.height = height;
  const size_t row = static_cast<size_t>(fshrowbytes(type32, width));
  s.pixels.assign(row * height, 0);
  for (size_t y = 0; y < height; y++)
    for (size_t x = 0; x < width; x++) {
      const bool edge = frame && (x == 0 || y == 0 || x + 1 == width || y + 1 == height);
      put32(s.pixels, y * row + 4 * x, edge ? 0 : fill);
    }
  // Without a frame the mark is pixel (0, 0). With one it moves to (1, 1), at row + 4 bytes,
  // because the edge has to stay 0. A framed picture below 3 x 3 has no inner pixel and gets no
  // mark.
  if (!frame) put32(s.pixels, 0, mark);
  else if (width > 2 && height > 2) put32(s.pixels, row + 4, mark);
  return s;
}

std::string name(const char *format, int id) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, format, id);
  return buffer;
}

// An empty list stands for ids 0 to 50; stillentries uses the same range for its venues.
std::vector<int> orall(const std::vector<int> &teams) {
  if (!teams.empty()) return teams;
  std::vector<int> all;
  for (int i = 0; i <= 50; i++) all.push_back(i);
  return all;
}

}  // namespace

std::vector<int> logoteams() { return {8, 26}; }

uint32_t artmark(int kind, int id, int index) {
  // Each field is cut to a byte so that it can't spill into the next: kind 3, id 8, index 2 give
  // 0xFF030802.
  return 0xFF000000u | uint32_t(kind & 0xFF) << 16 | uint32_t(id & 0xFF) << 8 | uint32_t(index & 0xFF);
}

std::vector<uint8_t> buildteamname(int team, uint16_t width, uint16_t height) {
  fshfile f;
  // The id goes in the high byte and the kind in the low one: team 26 is marked 0x1A01.
  f.shapes.push_back(shape16("name", width, height, 0x7BEF, static_cast<uint16_t>(team << 8 | 1)));
  return buildfsh(f);
}

std::vector<uint8_t> buildteamlogo(int team, uint16_t width, uint16_t height) {
  fshfile f;
  // The team is merged into the fill's red byte, so logos differ by colour too: team 8 turns 0x20
  // into 0x28.
  f.shapes.push_back(shape32("logo", width, height, 0xFF2040C0u | uint32_t(team) << 16, artmark(2, team, 0), true));
  return buildfsh(f);
}

std::vector<uint8_t> buildpackedlogo(int team, uint16_t width, uint16_t height) {
  return packtokpack(buildteamlogo(team, width, height));
}

std::vector<uint8_t> buildteambar(int team, uint16_t width, uint16_t height) {
  fshfile f;
  for (int i = 0; i < 5; i++)
    f.shapes.push_back(shape32(name("BAR%d", i), width, height, 0x80C08040u, artmark(3, team, i), false));
  return buildfsh(f);
}

std::vector<uint8_t> buildstill(int id, uint16_t width, uint16_t height) {
  fshfile f;
  f.shapes.push_back(shape16("stil", width, height, 0x0841, static_cast<uint16_t>(id << 8 | 4)));
  return buildfsh(f);
}

std::vector<vivfile> teamnameentries(const std::vector<int> &teams) {
  std::vector<vivfile> v;
  for (int t : orall(teams)) v.push_back({name("00%02d.FSH", t), buildteamname(t)});
  return v;
}

std::vector<vivfile> teamlogoentries() {
  std::vector<vivfile> v;
  for (int t : logoteams()) v.push_back({name("LOGO%02d.QFS", t), buildpackedlogo(t)});
  return v;
}

std::vector<vivfile> teambarentries(const std::vector<int> &teams) {
  std::vector<vivfile> v;
  for (int t : orall(teams)) v.push_back({name("TBAR%02d.FSH", t), buildteambar(t)});
  return v;
}

std::vector<vivfile> stillentries(const std::vector<int> &venues) {
  std::vector<vivfile> v;
  for (int t : orall(venues)) v.push_back({name("STIL_%02d.FSH", t), buildstill(t)});
  // Added whatever venues are asked for. Their ids lie above the default venues' 0 to 50, which
  // keeps the marks apart.
  v.push_back({"STIL_ZQ.FSH", buildstill(100)});
  v.push_back({"STIL_INT.FSH", buildstill(101)});
  return v;
}

std::vector<vivfile> screenfontentries() {
  std::vector<uint16_t> codes;
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  return {{"COM12BI.FFN", buildffn(ffncells(codes, 1, 8, 10))}};
}
