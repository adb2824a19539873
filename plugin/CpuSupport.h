#pragma once

// What the processor running this can execute, asked of the CPU itself: for the files,
// compiled for any x86-64, that choose an instruction-set build.
namespace cpu
{
inline bool hasAvx2() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

// The AVX-512 subsets the wide builds use: F, DQ, BW and VL.
inline bool hasAvx512() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw")
           && __builtin_cpu_supports ("avx512vl");
#else
    return false;
#endif
}
} // namespace cpu
