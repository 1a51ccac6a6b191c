// The scene object list and the draw zones.
#include "present/sceneobj.h"

#include <cstring>

#include "errors.h"
#include "sortkeys.h"

// Keeps the scene's objects in a fixed array of slots and threads the used ones through one singly
// linked list per draw zone. Drawing a zone gathers its visible objects into a pool shared by all
// zones, sorts that stretch by depth key and calls the draw procedures in the sorted order.
// scenepooltotal marks the end of the used pool and grows with every sorted zone; drawzone does
// not rewind it, so it has to be back at 0 before a new view is drawn.
std::array<sceneobj, sceneobjcount> sceneobjs{};
std::array<scenezonelist, scenezonecount> scenezones{};
std::array<sceneobj *, sceneobjcount> scenepoolobjs{};
std::array<int32_t, sceneobjcount> scenepoolkeys{};
int32_t scenepooltotal = 0;
int32_t sceneserial = 1;

namespace {

// Walks the links rather than the entries, so the head needs no special case. An entry that is not
// in its zone's list changes nothing, which makes a second removal harmless.
void unlink(sceneobj &entry) {
  if (entry.zone < 0 || entry.zone >= scenezonecount) return;
  sceneobj **link = &scenezones[size_t(entry.zone)].head;
  while (*link != nullptr && *link != &entry) link = &(*link)->next;
  if (*link == &entry) *link = entry.next;
}

void push(sceneobj &entry, int32_t zone) {
  scenezonelist &list = scenezones[size_t(zone)];
  entry.zone = zone;
  entry.next = list.head;
  list.head = &entry;
}

// An unknown zone becomes zone 0, so a new object always lands in a list.
int32_t clampzone(int32_t zone) { return zone >= 0 && zone < scenezonecount ? zone : 0; }

}  // namespace

int32_t sceneadd(const char *name, const float *position, scenedepthproc depth, scenedrawproc draw, int32_t kind,
                 int32_t zone, void *user) {
  int32_t slot = 0;
  while (slot < sceneobjcount && sceneobjs[size_t(slot)].kind != so_free) ++slot;
  if (slot == sceneobjcount) {
    abortmessage("sceneadd - SCENE LIST FULL\n");
    return -1;
  }
  sceneobj &entry = sceneobjs[size_t(slot)];
  entry.name.fill(0);
  if (name != nullptr) std::strncpy(entry.name.data(), name, entry.name.size());
  // The low byte holds the slot and the serial sits above it: serial 3 in slot 5 gives 773, and
  // 773 & 0xFF is 5 again. This needs sceneobjcount to stay within 256.
  entry.handle = sceneserial * 256 + slot;
  ++sceneserial;
  entry.kind = kind;
  // The pointer is kept, not the coordinates: they must outlive the entry, and scenerezone reads
  // their current values through it. Null marks an object that never changes zone.
  entry.position = position;
  entry.depth = depth;
  entry.draw = draw;
  entry.user = user;
  push(entry, clampzone(zone));
  return entry.handle;
}

void sceneremove(int32_t handle) {
  int32_t slot = handle & 0xFF;
  if (slot >= sceneobjcount) return;
  sceneobj &entry = sceneobjs[size_t(slot)];
  unlink(entry);
  entry.kind = so_free;
}

int32_t scenerezone(int32_t handle) {
  int32_t slot = handle & 0xFF;
  if (slot >= sceneobjcount) return 0;
  sceneobj &entry = sceneobjs[size_t(slot)];
  if (entry.position == nullptr) return 0;
  int32_t zone = scenezone(entry.position);
  if (zone == entry.zone) return 0;
  unlink(entry);
  push(entry, zone);
  return 1;
}

// Height decides first, then x against zone 0, then z along the side. If zone 8 spans z -30..-10
// and zone 6 spans 10..30, a point beyond zone 0's xmax gets 8 at z -20, 7 at 0, 6 at 20 and 5 at
// 40. The other side works alike with zones 4, 3, 2 and 1.
int32_t scenezone(const float *p) {
  const scenezonelist &z0 = scenezones[0];
  if (p[1] >= sceneoverheady) return 12;
  if (p[0] >= z0.xmax) {
    const scenezonelist &z6 = scenezones[6], &z8 = scenezones[8];
    if (p[2] < z8.zmin || p[2] > z6.zmax) return 5;
    if (p[2] < z8.zmax) return 8;
    if (p[2] <= z6.zmin) return 7;
    return 6;
  }
  if (p[0] > z0.xmin) {
    if (p[2] >= z0.zmax) return 9;
    if (p[2] <= z0.zmin) return 10;
    return 0;
  }
  const scenezonelist &z2 = scenezones[2], &z4 = scenezones[4];
  if (p[2] < z4.zmin || p[2] > z2.zmax) return 1;
  if (p[2] < z4.zmax) return 4;
  if (p[2] <= z2.zmin) return 3;
  return 2;
}

void sceneremovefigures() {
  for (int32_t slot = 0; slot < sceneobjcount; ++slot)
    if (sceneobjs[size_t(slot)].kind == so_figure) sceneremove(slot);
}

void setzonecentre(int32_t zone, float xmin, float xmax, float zmin, float zmax) {
  if (zone < 0 || zone >= scenezonecount) return;
  scenezonelist &list = scenezones[size_t(zone)];
  list.xmin = xmin;
  list.xmax = xmax;
  list.zmin = zmin;
  list.zmax = zmax;
}

int32_t scenezonesort(scenezonelist &zone) {
  zone.runcount = 0;
  if (zone.head == nullptr) return 0;
  zone.run = scenepooltotal;
  for (sceneobj *entry = zone.head; entry != nullptr; entry = entry->next) {
    // Each object is in one zone and each zone is sorted once a view, so the
    // pool cannot overflow; the check keeps a stray double sort harmless.
    int32_t slot = scenepooltotal + zone.runcount;
    if (slot >= sceneobjcount) break;
    scenepoolobjs[size_t(slot)] = entry;
    int32_t key = entry->depth != nullptr ? entry->depth(entry->user) : 0;
    scenepoolkeys[size_t(slot)] = key;
    // A key of 0 or less leaves the count alone, so the next object overwrites this slot. Keys 50,
    // 0, 20 end as 50, 20 with a count of 2. An object without a depth procedure gets 0 and is
    // never drawn.
    if (key > 0) ++zone.runcount;
  }
  if (zone.runcount > 1)
    sortkeys(zone.runcount, &scenepoolkeys[size_t(zone.run)],
             reinterpret_cast<intptr_t *>(&scenepoolobjs[size_t(zone.run)]));
  scenepooltotal += zone.runcount;
  return zone.runcount;
}

void scenezonedraw(const scenezonelist &zone) {
  for (int32_t i = 0; i < zone.runcount; ++i) {
    sceneobj *entry = scenepoolobjs[size_t(zone.run + i)];
    if (entry->draw != nullptr) entry->draw(entry->user);
  }
}

void drawzone(int32_t zone) {
  if (zone < 0 || zone >= scenezonecount) return;
  scenezonelist &list = scenezones[size_t(zone)];
  if (scenezonesort(list) != 0) scenezonedraw(list);
}

// Empties the slots and lists but keeps the zone extents and the serial; scenelistrestart clears
// those too, after which setzonecentre has to be called again.
void scenereset() {
  for (sceneobj &entry : sceneobjs) {
    entry.kind = so_free;
    entry.next = nullptr;
  }
  for (scenezonelist &list : scenezones) {
    list.head = nullptr;
    list.runcount = 0;
  }
}

void scenelistrestart() {
  sceneobjs = {};
  scenezones = {};
  scenepooltotal = 0;
  sceneserial = 1;
}
