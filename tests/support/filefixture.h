// Host folders for file tests: a fresh folder mapped as a drive for one test,
// and plain byte files written into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/files.h"

// The folder every temporary file and folder of a test program goes in: made
// on first use under the system's temporary folder and removed, with what
// the program's death-test children left in it, when the program ends.
std::string testtempfolder();

// A new empty folder under the test program's temporary folder, mapped as the drive
// (C: by default) and made the current directory's drive; removed with all it
// holds at the end, when the drive goes back to what it was mapped to before.
struct tempdrive {
  explicit tempdrive(char letter = 'C', plat::drivekind kind = plat::drivekind::fixed);
  ~tempdrive();
  tempdrive(const tempdrive &) = delete;
  tempdrive &operator=(const tempdrive &) = delete;

  // The host path of a relative path inside the folder ("db/zep99001.dbf").
  std::string host(const std::string &relative) const;

  char letter;
  std::string root;
  // The drive's mapping before this one: its folder ("" when unmapped) and
  // kind; and the folder as the drive map holds this one.
  std::string before, mapped;
  plat::drivekind beforekind = plat::drivekind::none;
};

// Writes bytes to a host file, making its folders.
void writebytes(const std::string &hostpath, const std::vector<uint8_t> &bytes);
void writetext(const std::string &hostpath, const std::string &text);
std::vector<uint8_t> readbytes(const std::string &hostpath);
bool hostexists(const std::string &hostpath);
// Bytes 0, 1, 2 ... (mod 251) so that a misplaced byte shows.
std::vector<uint8_t> patternbytes(size_t count, uint32_t seed = 0);

// Blocks in use in a memory class (neither free nor a bound), for tests that
// check that nothing is left behind.
int32_t blocksinuse(uint32_t type = 0);

// Installs an abort hook that keeps every fatal message and lets the caller
// go on, so that a chain of reports can be seen in order.
void recordaborts();
std::vector<std::string> &recordedaborts();
