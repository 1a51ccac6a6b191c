// Address-space reservations over mmap: a reservation is mapped without
// access, commit opens pages to reading and writing, release unmaps it whole.
#include "plat/vm.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

namespace plat::vm {

namespace {

std::mutex reservationlock;
// Base -> bytes of every live reservation (release needs the length).
std::map<uintptr_t, size_t> &reservations() {
  static std::map<uintptr_t, size_t> table;
  return table;
}
// Zero means no limit; otherwise reserve compares it with the size asked for, before rounding to
// pages.
std::atomic<size_t> limitbytes{0};

size_t page() {
  long p = sysconf(_SC_PAGESIZE);
  return p > 0 ? static_cast<size_t>(p) : 4096;
}

}  // namespace

void setreservelimit(size_t limit) { limitbytes.store(limit); }
size_t reservelimit() { return limitbytes.load(); }

void *reserve(size_t bytes) {
  if (bytes == 0) return nullptr;
  size_t limit = limitbytes.load();
  if (limit != 0 && bytes > limit) return nullptr;
  size_t p = page();
  // Keeps the rounding below from wrapping. With 4096-byte pages, 5000 bytes become 8192, and that
  // rounded length is what the table holds.
  if (bytes > SIZE_MAX - p) return nullptr;
  size_t rounded = (bytes + p - 1) / p * p;
  void *base = mmap(nullptr, rounded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  std::lock_guard<std::mutex> g(reservationlock);
  reservations()[reinterpret_cast<uintptr_t>(base)] = rounded;
  return base;
}

bool commit(void *address, size_t bytes) {
  if (address == nullptr || bytes == 0) return false;
  uintptr_t start = reinterpret_cast<uintptr_t>(address);
  if (bytes > UINTPTR_MAX - start) return false;
  uintptr_t end = start + bytes;
  std::lock_guard<std::mutex> g(reservationlock);
  auto &table = reservations();
  // upper_bound gives the first base above start, so the entry before it is the only reservation
  // that can hold the range.
  auto it = table.upper_bound(start);
  if (it == table.begin()) return false;
  --it;
  if (end > it->first + it->second) return false;  // not inside one reservation
  size_t p = page();
  // mprotect needs a page-aligned start, so the range grows outward to whole pages: 10 bytes at
  // base + 5000 open base + 4096 up to base + 8192. It stays inside the reservation, whose length
  // is whole pages.
  uintptr_t first = start / p * p;
  uintptr_t last = (end + p - 1) / p * p;
  return mprotect(reinterpret_cast<void *>(first), last - first, PROT_READ | PROT_WRITE) == 0;
}

bool release(void *base) {
  std::lock_guard<std::mutex> g(reservationlock);
  auto &table = reservations();
  auto it = table.find(reinterpret_cast<uintptr_t>(base));
  if (it == table.end()) return false;
  // Unmapped under the lock, so commit can't find an entry whose pages are already gone.
  munmap(base, it->second);
  table.erase(it);
  return true;
}

// Answers only for the exact base, with the rounded length; an address inside a reservation gives
// 0.
size_t reservedsize(const void *base) {
  std::lock_guard<std::mutex> g(reservationlock);
  auto &table = reservations();
  auto it = table.find(reinterpret_cast<uintptr_t>(base));
  return it == table.end() ? 0 : it->second;
}

}  // namespace plat::vm
