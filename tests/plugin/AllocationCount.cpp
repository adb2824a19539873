// Two ways to see every allocation. Normally the allocation functions of the test program
// are replaced by counting wrappers around glibc's own. Under AddressSanitizer or
// ThreadSanitizer, which own malloc themselves (and allocate through it before main), the
// sanitizer allocator's hooks count instead.

#include "AllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Chooses the hook path when GCC's sanitizer macros or clang's feature checks show ASan or TSan.
#define KESTRIN_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KESTRIN_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace
{
// The flag is per thread, so only allocations made on a thread that holds an Armed are counted.
thread_local bool armed = false;
// The counters are atomic with relaxed order, because several armed threads may count at once and
// only the totals are read.
std::atomic<long> allocations { 0 };
std::atomic<unsigned long long> allocatedBytes { 0 }, largestAllocation { 0 };

inline void noteAllocation (size_t n) noexcept
{
    if (! armed)
        return;
    allocations.fetch_add (1, std::memory_order_relaxed);
    allocatedBytes.fetch_add (n, std::memory_order_relaxed);
    auto largest = largestAllocation.load (std::memory_order_relaxed);
    // compare_exchange_weak reloads largest when it fails, so the loop ends once the stored
    // maximum is at least n; for example, two threads offering 100 and 200 against a stored 64
    // leave 200.
    while (n > largest && ! largestAllocation.compare_exchange_weak (largest, n, std::memory_order_relaxed))
    {
    }
}
} // namespace

namespace allocationCount
{
// Clears the totals but leaves every thread's armed flag as it is.
void reset() noexcept
{
    allocations = 0;
    allocatedBytes = 0;
    largestAllocation = 0;
}
long total() noexcept { return allocations.load(); }
unsigned long long bytes() noexcept { return allocatedBytes.load(); }
unsigned long long largest() noexcept { return largestAllocation.load(); }
Armed::Armed() noexcept { armed = true; }
// The flag is a plain bool, so an inner Armed that ends disarms the thread even while an outer one
// still lives.
Armed::~Armed() { armed = false; }
} // namespace allocationCount

#if KESTRIN_SANITIZER_ALLOCATOR

// The sanitizers' common allocator interface, declared here as GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, size_t n) { noteAllocation (n); }
// Frees are not counted.
void onFree (const volatile void*) {}

// Installed before main, while only the main thread runs.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#else

// glibc's internal allocator entry points, called directly so that the replacements below do not
// call themselves.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

extern "C"
{
void* malloc (size_t n)
{
    noteAllocation (n);
    return __libc_malloc (n);
}

void* calloc (size_t count, size_t n)
{
    // Counts the product of count and size as the bytes asked for.
    noteAllocation (count * n);
    return __libc_calloc (count, n);
}

void* realloc (void* p, size_t n)
{
    // Every realloc counts as one allocation of the new size, shrinking ones included.
    noteAllocation (n);
    return __libc_realloc (p, n);
}

void* memalign (size_t alignment, size_t n)
{
    noteAllocation (n);
    return __libc_memalign (alignment, n);
}

// Served by __libc_memalign, the same as memalign.
void* aligned_alloc (size_t alignment, size_t n)
{
    noteAllocation (n);
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    noteAllocation (n);
    *out = __libc_memalign (alignment, n);
    return *out != nullptr ? 0 : 12; // ENOMEM
}

void free (void* p) { __libc_free (p); }
}

// A zero-byte request is counted as 0 but asks glibc for 1 byte; a null result throws
// std::bad_alloc.
void* operator new (size_t n)
{
    noteAllocation (n);
    if (void* p = __libc_malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[] (size_t n) { return operator new (n); }
void* operator new (size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation (n);
    return __libc_malloc (n == 0 ? 1 : n);
}
void* operator new[] (size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }
// Memory from these paths came from __libc_malloc or __libc_memalign, so every release goes to
// __libc_free.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

#endif
