#pragma once

// Counts the allocations a thread makes while it has armed the count; other threads and
// unarmed stretches are not counted.

namespace allocationCount
{
void reset() noexcept;
long total() noexcept;
// The bytes asked for in all, and in the largest single allocation, since the reset.
unsigned long long bytes() noexcept;
unsigned long long largest() noexcept;

// Arms the count on this thread for its lifetime.
struct Armed
{
    Armed() noexcept;
    ~Armed();
    Armed (const Armed&) = delete;
    Armed& operator= (const Armed&) = delete;
};
} // namespace allocationCount
