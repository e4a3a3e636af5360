#pragma once

#include <cstdint>

// Counts what a stretch of code does that an audio thread must not: heap allocations and frees,
// and mutex locks. Only the thread inside a Scope is watched, so other threads (and the test's own
// set-up) do not disturb the counts.
//
// Allocations are counted through the replaced global operator new/delete and, in builds without
// a sanitizer, through malloc/calloc/realloc/free interposed in the test program (JUCE's containers
// allocate with realloc). Mutex locks are counted by interposing pthread_mutex_lock, also only in
// builds without a sanitizer (ThreadSanitizer intercepts it itself).
namespace RealtimeProbe
{

struct Counts
{
    int64_t allocations = 0;
    int64_t frees = 0;
    int64_t mutexLocks = 0;
};

// Watches the current thread while it lives and adds what it saw to `counts`.
class Scope
{
public:
    explicit Scope(Counts& counts);
    ~Scope();

    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Counts& target;
};

// Whether the malloc family and pthread_mutex_lock are interposed in this build.
bool countsMallocAndMutexes();

} // namespace RealtimeProbe
