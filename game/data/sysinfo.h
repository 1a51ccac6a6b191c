// Small queries about the machine: free disk space, the joysticks present,
// and the figures that only the system report gathers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "bytes.h"

// One joystick of the list that enumjoysticks fills: index (16-bit, -1 for an
// empty entry) at 0, name (31 characters and a zero) at 2, button count at 34,
// axis flags at 38.  Kept as its 42 bytes, as the controller code reads them.
struct joystickinfo {
  std::array<uint8_t, 42> bytes;

  int16_t index() const { return static_cast<int16_t>(get16le(&bytes[0])); }
  void setindex(int16_t v) { put16le(&bytes[0], static_cast<uint16_t>(v)); }
  const char *name() const { return reinterpret_cast<const char *>(&bytes[2]); }
  char *name() { return reinterpret_cast<char *>(&bytes[2]); }
  int32_t buttons() const { return static_cast<int32_t>(get32le(&bytes[34])); }
  void setbuttons(int32_t v) { put32le(&bytes[34], static_cast<uint32_t>(v)); }
  int32_t axes() const { return static_cast<int32_t>(get32le(&bytes[38])); }
  void setaxes(int32_t v) { put32le(&bytes[38], static_cast<uint32_t>(v)); }
};
static_assert(sizeof(joystickinfo) == 42);

constexpr int32_t joystickinfocount = 6;
constexpr int32_t joystickinfoname = 32;

// Free space of a drive in KB, in 64 bits (the drive letter in either case);
// 0 when the drive cannot be asked.
uint64_t diskfreekb(char letter);
// The KB of so many free clusters.
uint64_t clusterkb(uint64_t clusters, uint32_t bytespersector, uint32_t sectorspercluster);
// Clears the list, then fills an entry for each of the first six joysticks
// that answers; 0, or -1 when the system has no joystick.
int32_t enumjoysticks(std::span<joystickinfo, joystickinfocount> list);
// Platform 3 (the 95/98 family), 4 (NT) or 1; version = major x 65536 + minor.
int32_t osversion(int32_t *platform, int32_t *version);
// Class 3 (family 5 and later; answer 0) or 1 (answer 1); the clock in MHz.
int32_t cpuinfo(int32_t *cpuclass, int32_t *mhz);
int32_t logicaldrives(uint32_t *mask, int32_t flag);
// Bits 0 and 3 from the display detection, bit 2 from the sound detection.
int32_t directxflags(int32_t *flags);
uint32_t usablememory();
// The size of a file on disk or in the current archive (a missing file is
// the library's fatal error).
int32_t filesizeof(const char *path);
// The size rounded up to whole clusters of the drive.
uint64_t filesizeondisk(const char *path, char letter);
void gathersysinfo();
int32_t sysinfonop();
