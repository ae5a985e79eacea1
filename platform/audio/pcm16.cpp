#include "platform/audio/pcm16.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavu::audio {

void to_pcm16(const float* in, std::int16_t* out, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight samples at a time with the processor's rounding conversion and saturating pack: about
  // four times faster than what the compiler makes of the loop below. The conversion turns what
  // is out of its range (a damaged stream's infinity or NaN) into the most negative value, so NaN
  // is zeroed and the rest clipped first.
  const __m128 scale = _mm_set1_ps(32768.0f);
  const __m128 lowest = _mm_set1_ps(-32768.0f);
  const __m128 highest = _mm_set1_ps(32767.0f);
  auto convert = [&](const float* four) {
    __m128 scaled = _mm_mul_ps(_mm_loadu_ps(four), scale);
    __m128 numbers = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(numbers, lowest), highest));
  };
  for (; i + 8 <= count; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packs_epi32(convert(in + i), convert(in + i + 4)));
  }
#endif
  for (; i < count; ++i) {
    float scaled = std::isnan(in[i]) ? 0.0f : in[i] * 32768.0f;
    out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(scaled, -32768.0f, 32767.0f)));
  }
}

}  // namespace tavu::audio
