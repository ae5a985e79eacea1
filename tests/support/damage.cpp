/*
 * Prefixes come first, then full-length copies corrupted by a seeded mt19937, so one seed always
 * gives the same list.
 */
#include "tests/support/damage.h"

#include <algorithm>
#include <random>

namespace tavu::test {

std::vector<ByteSet> damaged_variants(const ByteSet& original, std::uint32_t seed,
                                      std::size_t corrupted_copies) {
  std::vector<ByteSet> variants;
  constexpr std::size_t kMaxPrefixes = 600;
  // A 6000-byte fixture gives a step of 10 and prefixes of 0, 10, … 5990 bytes; the whole file is
  // never among them.
  std::size_t step = std::max<std::size_t>(1, original.size() / kMaxPrefixes);
  for (std::size_t n = 0; n < original.size(); n += step) {
    variants.emplace_back(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // An empty fixture yields no variants, and returning here also keeps place's upper bound of size
  // minus one from wrapping.
  if (original.empty()) return variants;

  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> place(0, original.size() - 1);
  std::uniform_int_distribution<int> count(1, 8);
  std::uniform_int_distribution<int> kind(0, 2);
  for (std::size_t i = 0; i < corrupted_copies; ++i) {
    ByteSet copy = original;
    // Each copy gets 1 to 8 writes, which may hit a byte twice or leave it at its old value.
    for (int k = count(random); k > 0; --k) {
      auto& b = copy[place(random)];
      switch (kind(random)) {
        case 0:
          b = static_cast<std::uint8_t>(random());
          break;
        case 1:
          b = 0x00;
          break;
        default:
          b = 0xFF;
          break;
      }
    }
    variants.push_back(std::move(copy));
  }
  return variants;
}

}  // namespace tavu::test
