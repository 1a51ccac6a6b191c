// Address-space reservations: a range reserved without memory behind it,
// committed piece by piece and released in one call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::vm {

// A range of at least bytes (whole pages), inaccessible until committed; null
// when the system or the fault switch refuses it.
void *reserve(size_t bytes);
// Makes the pages that hold [address, address + bytes) of a reservation
// readable and writable; false outside a reservation or on failure.
bool commit(void *address, size_t bytes);
// Gives back the whole reservation that begins at base; false for another address.
bool release(void *base);
// The bytes reserved at base, 0 for an address that begins no reservation.
size_t reservedsize(const void *base);

// Fault switch: reservations above limit bytes are refused (0: no limit).
void setreservelimit(size_t limit);
size_t reservelimit();

}  // namespace plat::vm
