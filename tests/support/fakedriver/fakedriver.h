// The fake renderer driver (fakedrv.so): a driver module of our own for the
// tests of the loader, the display binding and the host services.  It exports
// every entry by its plain C name, logs each call with its arguments, takes
// its capability record, tables and buffers from the test, and switches
// modes as a real driver does: on the main window thread, through handlers
// of messages 1124, 1125 and 1128 installed with host service 2, waiting on
// an event of its own.
//
// The test reaches the driver's state through the exported
// fakedriver_state(); tests/support/fakedriverhost.h holds the module open.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "morvel.h"

namespace plat {
struct event;
namespace dd {
struct object;
}
}  // namespace plat

// One call the driver received.  Draw calls keep copies of the vertices and
// indices they read.
struct fakecall {
  std::string name;  // the entry without "MORVEL_", or "switch", "create", "release" for the handlers
  std::vector<intptr_t> args;
  std::vector<screenvertex> vertices;
  std::vector<uint32_t> indices;
  uint32_t thread = 0;  // the thread that made the call
  // "setstate 31 104"
  std::string text() const {
    std::string s = name;
    for (intptr_t a : args) s += " " + std::to_string(a);
    return s;
  }
};

// A buffer the driver locks.  With pixels set by the test, the test's memory
// is the buffer; otherwise the driver keeps its own of the mode's size.
struct fakebuffer {
  void *pixels = nullptr;
  int32_t pitch = 0;
  int32_t format = TEXTURE_RGB_565;
  int32_t width = 0, height = 0;
};

struct fakedriverstate {
  std::mutex lock;  // the log and the switch results (handlers run on the window thread)
  std::vector<fakecall> calls;

  // Set by the test.
  driverabout about{};
  bool aboutnull = false;         // MORVEL_about answers null
  int32_t isanswer = 100;
  int32_t initanswer = 1;
  bool lockfails = false;
  std::array<fakebuffer, 4> buffers{};  // by buffer number; 0 is the front buffer
  std::vector<drivermode> modes;        // the mode table the record points at
  std::vector<int32_t> textureformats;  // each ends with -1
  std::vector<int32_t> paletteformats;
  // Scripted answers of MORVEL_readrect, first in first out: while any is
  // left, a read fills every asked pixel with the next one (16 bits) and
  // answers 1, whatever the buffers hold.
  std::deque<uint16_t> readanswers;

  // What the driver has been told or has done.
  const hostservices *host = nullptr;
  void *mainwindow = nullptr;
  intptr_t windowed = 0;
  int32_t interfaceversion = 0;
  int32_t currentbuffer = 0;
  int32_t mode = 0, modebuffers = 0, modedepth = 0;
  int32_t switches = 0;         // modes set
  uint32_t switchthread = 0;    // the thread that set the last one
  int32_t initialised = 0;
  int32_t idles = 0;
  lockrecord *outstanding = nullptr;
  plat::dd::object *ddobject = nullptr;  // the driver's own reference
  std::map<int32_t, intptr_t> states;
  std::array<std::vector<uint8_t>, 4> ownpixels{};
  intptr_t nexttexture = 1;
  plat::event *done = nullptr;  // the handlers' signal
  std::array<morvelmessagehandler, 3> savedhandlers{};

  // The texts of the calls so far; only the calls of these names when given.
  std::vector<std::string> log(const std::vector<std::string> &names = {}) {
    std::lock_guard<std::mutex> g(lock);
    std::vector<std::string> out;
    for (const fakecall &c : calls) {
      if (!names.empty()) {
        bool wanted = false;
        for (const std::string &n : names) wanted = wanted || n == c.name;
        if (!wanted) continue;
      }
      out.push_back(c.text());
    }
    return out;
  }
  void clearlog() {
    std::lock_guard<std::mutex> g(lock);
    calls.clear();
  }
};

extern "C" {
typedef fakedriverstate *fakedriver_state_t();
// Puts the state back to the defaults: a record of version 104, the default
// mode table and formats, no buffers of the test's, nothing logged.
typedef void fakedriver_reset_t();
}
