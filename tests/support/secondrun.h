// State saved in one process and restored in another: a second run of this
// test program, started as a death test's child in the thread-safe style
// (a fresh program, not a fork of this one), plays one part and leaves its
// files in a folder the first run made and named in the environment; the
// first run reads them.  Also the logs both runs compare: the fake driver's
// calls with every vertex they sent, and a window's rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct fakedriverstate;
struct window;

struct secondrun {
  // Makes the folder in the first run, finds it in the second; death tests
  // run their child in the thread-safe style while this lives.
  secondrun();
  // The first run removes the folder and puts the style back.
  ~secondrun();
  secondrun(const secondrun &) = delete;
  secondrun &operator=(const secondrun &) = delete;

  // This run is the second (the child), handed the folder.
  bool child() const { return !owner; }
  std::string file(const std::string &name) const { return folder + "/" + name; }
  // The folder's files by name: bytes, or text one line an entry (empty when
  // the file cannot be read).
  void put(const std::string &name, const std::vector<uint8_t> &bytes) const;
  std::vector<uint8_t> bytes(const std::string &name) const;
  void putlines(const std::string &name, const std::vector<std::string> &lines) const;
  std::vector<std::string> lines(const std::string &name) const;

  std::string folder;

 private:
  bool owner = false;
  std::string style;
};

// Where two logs first part: "" when they are equal, else the line number
// and both lines (or which one ended first).
std::string firstdifference(const std::vector<std::string> &a, const std::vector<std::string> &b);

// The driver's draws from call number from on, one a line: the draw with
// its arguments and the states and texture in effect (every setstate and
// settexture since the log began folded in, so that a state set again to
// the value it has, or left out because a cache knew it, makes no
// difference), then each vertex the draw reads (through its indices when
// it has any: position, reciprocal, texture coordinates, colours, the
// floats to their last bit).  The window, clear and clip calls stay in
// their places; texture uploads are left out.
std::vector<std::string> fakedrawlog(const fakedriverstate &driver, size_t from = 0);
// A window's pixels, one line a row: its number and the hash of its pixels
// (8-bit ones by their colours in the display palette).
std::vector<std::string> windowrows(const window *w);

// The match view's window cleared to 0 on the software paths, so that a
// frame's pixels do not depend on the last frame's where the scene draws
// nothing (the glass blends over what lies behind it).
void clearsoftwareview();

// The registry's blocks, one a line: index, name and restore size.
std::vector<std::string> stateblocklist();
// The restore image of every block, with the named blocks' bytes taken from
// another image of the same registry.
std::vector<uint8_t> spliceblocks(const std::vector<uint8_t> &own, const std::vector<uint8_t> &other,
                                  const std::string &name);
