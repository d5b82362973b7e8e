#pragma once
// The first of a byte in a range, looked for where it is called: the readers and the load take a
// few such steps for every tag or record, each of which a library call cost as much as its search.
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mr::com {

// The first `c` in [p, end) (end when there is none), 16 bytes at a time.
[[gnu::always_inline]] inline const char* FindByte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(x, v))) return p + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  while (p < end && *p != c) ++p;
  return p;
}

}  // namespace mr::com
