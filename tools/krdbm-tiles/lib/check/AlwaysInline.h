#ifndef KRDBM_TILES_ALWAYSINLINE_H
#define KRDBM_TILES_ALWAYSINLINE_H

// Inline even where the compiler would rather call: for the few functions
// that run for every name a directory lists, where a call costs as much as
// the work, and which a large caller's inlining budget would leave out.
#if defined(__GNUC__) || defined(__clang__)
#define KRDBM_TILES_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define KRDBM_TILES_ALWAYS_INLINE __forceinline
#else
#define KRDBM_TILES_ALWAYS_INLINE inline
#endif

#endif
