// System information: disk space, joysticks, processor, memory, drives.
#include "data/sysinfo.h"

#include <cstring>

#include "cpu.h"
#include "file.h"
#include "fileio.h"
#include "joystick.h"
#include "plat/files.h"
#include "sysmem.h"
#include "systask.h"

namespace {

// The drive's geometry by letter; false when it cannot be read.
bool drivegeometry(char letter, plat::diskgeometry *g) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  char root[4] = {letter, ':', '\\', 0};
  return plat::diskinfo(root, g);
}

}  // namespace

// Multiplies before dividing by 1,024, so clusters smaller than 1 KB still count: 3 clusters of 1
// x 512 bytes are 1,536 bytes, giving 1 KB. A product past 64 bits answers the largest KB figure
// instead of wrapping.
uint64_t clusterkb(uint64_t clusters, uint32_t bytespersector, uint32_t sectorspercluster) {
  uint64_t cluster = static_cast<uint64_t>(bytespersector) * sectorspercluster;
  if (cluster != 0 && clusters > UINT64_MAX / cluster) return UINT64_MAX >> 10;
  return clusters * cluster >> 10;
}

uint64_t diskfreekb(char letter) {
  plat::diskgeometry g{};
  if (!drivegeometry(letter, &g)) return 0;
  return clusterkb(g.freeclusters, g.bytespersector, g.sectorspercluster);
}

int32_t enumjoysticks(std::span<joystickinfo, joystickinfocount> list) {
  for (joystickinfo &j : list) {
    j.bytes.fill(0);
    // Index 0 is a real joystick, so an empty entry needs -1; zeroed bytes alone would look like
    // joystick 0.
    j.setindex(-1);
  }
  systemtask(0);
  int32_t count = countjoysticks();
  // The list is already cleared here, so a caller that ignores the -1 still sees only empty
  // entries.
  if (count <= 0) return -1;
  for (int32_t i = 0; i < count && i < joystickinfocount; i++) {
    char name[joynamesize] = {};
    int32_t buttons = 0, axes = 0;
    // Entry i belongs to joystick i. One that does not answer leaves its entry empty and the later
    // ones are not moved up, so readers must test index() instead of stopping at the first gap.
    if (getjoystickinfo(i, name, &buttons, &axes)) {
      list[i].setindex(static_cast<int16_t>(i));
      snprintf(list[i].name(), joystickinfoname, "%.*s", int(joystickinfoname - 1), name);  // cut to the field
      list[i].setbuttons(buttons);
      list[i].setaxes(axes);
    }
    systemtask(0);
  }
  return 0;
}

int32_t osversion(int32_t *platform, int32_t *version) {
  // The stand-in platform is of the 95/98 family, version 4.10: the program
  // never takes the paths it keeps for NT.
  if (platform != nullptr) *platform = 3;
  // Major in the high 16 bits, minor in the low: 262,154 splits back into 4 and 10.
  if (version != nullptr) *version = 4 * 65536 + 10;
  return 0;
}

int32_t cpuinfo(int32_t *cpuclass, int32_t *mhz) {
  int32_t c = isp5 ? 3 : 1;
  if (cpuclass != nullptr) *cpuclass = c;
  if (mhz != nullptr) *mhz = static_cast<int32_t>(getcpuspeed() / 1000000);
  return c == 3 ? 0 : 1;
}

int32_t logicaldrives(uint32_t *mask, int32_t) {
  if (mask != nullptr) *mask = getlogicaldrives();
  return 0;
}

int32_t directxflags(int32_t *flags) {
  // The display detection (bits 0 and 3) and the sound detection (bit 2)
  // both report success.
  if (flags != nullptr) *flags = 0x01 | 0x08 | 0x04;
  return 0;
}

uint32_t usablememory() { return getusablemem(); }

int32_t filesizeof(const char *path) { return filesize(path); }

uint64_t filesizeondisk(const char *path, char letter) {
  // The cast through 32 unsigned bits keeps a size of 2 GB or more, negative as int32_t, from
  // becoming a huge 64-bit number.
  uint64_t size = static_cast<uint32_t>(filesizeof(path));
  plat::diskgeometry g{};
  if (!drivegeometry(letter, &g)) return size;
  uint64_t cluster = static_cast<uint64_t>(g.bytespersector) * g.sectorspercluster;
  if (cluster == 0) return size;
  // Rounds up in whole numbers: 5,000 bytes on 4,096-byte clusters give (5,000 + 4,095) / 4,096 =
  // 2 clusters, 8,192 bytes. An exact multiple and an empty file stay as they are.
  return (size + cluster - 1) / cluster * cluster;
}

// The report is a local that is dropped at the end, so only the side effects of the queries
// remain, such as the systemtask calls made while the joysticks are listed.
void gathersysinfo() {
  struct {
    uint64_t freekb;
    uint32_t memory;
    int32_t cpuclass, mhz;
    uint32_t drives;
    int32_t platform, version;
    int32_t directx;
    std::array<joystickinfo, joystickinfocount> joysticks;
    int32_t mapsize;
    uint64_t mapondisk;
  } report{};
  report.freekb = diskfreekb('D');
  report.memory = usablememory();
  cpuinfo(&report.cpuclass, &report.mhz);
  logicaldrives(&report.drives, 0);
  osversion(&report.platform, &report.version);
  directxflags(&report.directx);
  enumjoysticks(report.joysticks);
  report.mapsize = filesizeof("ZEP98F.MAP");
  report.mapondisk = filesizeondisk("ZEP98F.MAP", 'C');
  (void)report;  // the report goes nowhere
}

int32_t sysinfonop() { return 0; }
