/*
 * Counts the heap allocations, frees and mutex locks that one thread makes while a Scope is alive
 * on it. Scope zeroes thread-local counters and sets a watching flag, and every counting hook
 * checks that flag before it increments, so other threads and unwatched stretches of code leave no
 * trace. In builds without AddressSanitizer or ThreadSanitizer, the malloc family and
 * pthread_mutex_lock are replaced by functions that look up the C library's own versions through
 * dlsym(RTLD_NEXT) on first use and forward to them, and global new and delete count through
 * malloc. In sanitizer builds only new and delete count, and they do it directly.
 */
#include "RealtimeProbe.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers install their own malloc and pthread_mutex_lock interceptors, so interposition is
// switched off whenever either sanitizer macro is defined.
#define BRIMVALE_PROBE_INTERPOSES 0
#else
#define BRIMVALE_PROBE_INTERPOSES 1
#endif

#if BRIMVALE_PROBE_INTERPOSES
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace
{

// Plain thread-locals: the probe must not allocate or lock while it counts.
thread_local bool watching = false;
// Each thread has its own counters; Scope zeroes them on entry and adds them to its Counts on
// exit.
thread_local int64_t allocations = 0;
thread_local int64_t frees = 0;
thread_local int64_t mutexLocks = 0;

inline void noteAllocation()
{
    // Allocations made outside any Scope, or on another thread, cost only this check.
    if (watching)
        ++allocations;
}

inline void noteFree(void* pointer)
{
    // Freeing a null pointer does nothing, so it is not counted as a free.
    if (watching && pointer != nullptr)
        ++frees;
}

} // namespace

namespace RealtimeProbe
{

// Scopes on one thread must not nest: the counters are per thread, so an inner Scope would zero
// them, and its destructor would stop the outer Scope's counting.
Scope::Scope(Counts& counts) : target(counts)
{
    allocations = 0;
    frees = 0;
    mutexLocks = 0;
    watching = true;
}

Scope::~Scope()
{
    // Watching is cleared before the totals are added, so nothing done here is counted. The totals
    // accumulate, so one Counts can gather many Scopes, as the tests do once per block.
    watching = false;
    target.allocations += allocations;
    target.frees += frees;
    target.mutexLocks += mutexLocks;
}

bool countsMallocAndMutexes()
{
    // Callers use this to skip checks on lock counts in sanitizer builds, where no lock is ever
    // counted and a zero would prove nothing.
    return BRIMVALE_PROBE_INTERPOSES != 0;
}

} // namespace RealtimeProbe

#if BRIMVALE_PROBE_INTERPOSES

// --- the malloc family, forwarded to the C library's own functions ---

namespace
{

using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);
using MemalignFn = int (*)(void**, size_t, size_t);
using AlignedAllocFn = void* (*)(size_t, size_t);
using MutexLockFn = int (*)(pthread_mutex_t*);

// These stay null until resolve() runs. Each interposed function checks its own pointer, and
// resolve() fills all of them at once.
MallocFn realMalloc = nullptr;
CallocFn realCalloc = nullptr;
ReallocFn realRealloc = nullptr;
FreeFn realFree = nullptr;
MemalignFn realPosixMemalign = nullptr;
AlignedAllocFn realAlignedAlloc = nullptr;
MutexLockFn realMutexLock = nullptr;

// dlsym may allocate while we look the functions up; those few bytes come from here.
alignas(std::max_align_t) char bootstrap[16384];
// Bump index into bootstrap. It never decreases, because bootstrap blocks are never given back.
size_t bootstrapUsed = 0;
bool resolving = false;

void* bootstrapAllocate(size_t size)
{
    // Rounds the request up to a multiple of max_align_t's alignment so that every block stays
    // aligned; with 16-byte alignment, a 20-byte request takes 32 bytes. There is no fallback once
    // the array is full, so the process aborts.
    const size_t aligned = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (bootstrapUsed + aligned > sizeof(bootstrap))
        std::abort();
    void* result = bootstrap + bootstrapUsed;
    bootstrapUsed += aligned;
    return result;
}

bool isBootstrap(void* pointer)
{
    // free and realloc must not pass bootstrap memory to the C library, so they use this range
    // test to recognise it.
    return pointer >= static_cast<void*>(bootstrap) &&
           pointer < static_cast<void*>(bootstrap + sizeof(bootstrap));
}

void resolve()
{
    // While this flag is set, any malloc or calloc that dlsym makes during the lookups below is
    // served from bootstrap instead of entering resolve() again.
    resolving = true;
    realMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    realCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    realRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    realFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    realPosixMemalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
    realAlignedAlloc = reinterpret_cast<AlignedAllocFn>(dlsym(RTLD_NEXT, "aligned_alloc"));
    realMutexLock = reinterpret_cast<MutexLockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    resolving = false;
}

} // namespace

extern "C"
{

    void* malloc(size_t size)
    {
        // No lookup has happened yet. A call made from inside resolve() gets bootstrap memory; any
        // other call starts the resolution.
        if (realMalloc == nullptr)
        {
            if (resolving)
                return bootstrapAllocate(size);
            resolve();
        }
        noteAllocation();
        return realMalloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        if (realCalloc == nullptr)
        {
            if (resolving)
            {
                // calloc must return zeroed memory, so the bootstrap block is cleared explicitly.
                void* result = bootstrapAllocate(count * size);
                __builtin_memset(result, 0, count * size);
                return result;
            }
            resolve();
        }
        noteAllocation();
        return realCalloc(count, size);
    }

    void* realloc(void* pointer, size_t size)
    {
        if (realRealloc == nullptr)
            resolve();
        // A bootstrap block cannot go to the C library's realloc, so it is moved instead. The
        // block's length was never recorded, so the copy takes up to size bytes but stops at the
        // end of the bootstrap array.
        if (isBootstrap(pointer))
        {
            // This malloc counts the move as one allocation when the thread is watched.
            void* result = malloc(size);
            const size_t available =
                static_cast<size_t>(bootstrap + sizeof(bootstrap) - static_cast<char*>(pointer));
            __builtin_memcpy(result, pointer, size < available ? size : available);
            return result;
        }
        // A realloc of a heap block counts as one allocation and no free, whether it grows,
        // shrinks or moves the block.
        noteAllocation();
        return realRealloc(pointer, size);
    }

    void free(void* pointer)
    {
        // Bootstrap blocks are simply dropped; their bytes are never reused.
        if (pointer == nullptr || isBootstrap(pointer))
            return;
        if (realFree == nullptr)
            resolve();
        noteFree(pointer);
        realFree(pointer);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        if (realPosixMemalign == nullptr)
            resolve();
        noteAllocation();
        return realPosixMemalign(result, alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        if (realAlignedAlloc == nullptr)
            resolve();
        noteAllocation();
        return realAlignedAlloc(alignment, size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (realMutexLock == nullptr)
            resolve();
        // Only pthread_mutex_lock calls are counted.
        if (watching)
            ++mutexLocks;
        return realMutexLock(mutex);
    }

} // extern "C"

#endif

// --- global operator new and delete; with malloc interposed, malloc does the counting ---

namespace
{

// With interposition on, std::malloc is the interposed one and already counts, so counting here as
// well would count twice. A size of 0 becomes 1 so that new still returns a distinct, non-null
// pointer.
void* allocate(size_t size)
{
#if !BRIMVALE_PROBE_INTERPOSES
    noteAllocation();
#endif
    if (void* result = std::malloc(size == 0 ? 1 : size))
        return result;
    throw std::bad_alloc();
}

void* allocateAligned(size_t size, std::align_val_t alignment)
{
#if !BRIMVALE_PROBE_INTERPOSES
    noteAllocation();
#endif
    const auto align = static_cast<size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: 40 bytes at 32-byte
    // alignment becomes 64, and 0 becomes 32.
    const size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* result = std::aligned_alloc(align, rounded))
        return result;
    throw std::bad_alloc();
}

void release(void* pointer)
{
#if !BRIMVALE_PROBE_INTERPOSES
    // noteFree does not count a null pointer, so deleting null adds no free.
    noteFree(pointer);
#endif
    std::free(pointer);
}

} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}
void* operator new[](size_t size)
{
    return allocate(size);
}
// The nothrow forms turn the bad_alloc from allocate into a null return.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, size_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept
{
    release(pointer);
}
// Aligned blocks come from aligned_alloc, and they are released with the same free as every other
// block.
void operator delete(void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    release(pointer);
}
