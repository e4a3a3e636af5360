#pragma once

// The per-element loops are written for GCC's vectoriser. On x86-64 the hottest of them also get an
// AVX2 build that the loader picks on machines that have it: twice the lanes, and the same results,
// since AVX2 brings no fused multiply-add and every lane still rounds each operation on its own.
// ThreadSanitizer instruments the clones' resolver, which the loader runs before the sanitizer's
// runtime is up: such builds keep the single build of each loop.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define BRIMVALE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
// Loops that need not give the same bits on every machine (approximations with a stated error) may
// use fused multiply-adds and AVX-512's sixteen lanes as well.
#define BRIMVALE_WIDE_VECTOR_CLONES                                                                          \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define BRIMVALE_VECTOR_CLONES
#define BRIMVALE_WIDE_VECTOR_CLONES
#endif
