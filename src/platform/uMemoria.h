#pragma once
// Giving memory a worker freed back to the system.

/// Returns the free memory of the process's heaps to the system (glibc's malloc_trim; nothing
/// elsewhere). Calls are serialised: glibc sets its allocator up on the first one, and two
/// threads doing that at once corrupt its per-thread bookkeeping (seen when no allocation went
/// through glibc before, as under AddressSanitizer).
void DevolverMemoria();
