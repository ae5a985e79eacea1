// Seams: a replacement is in place for its scope, nests, and is taken out by reset_all_seams.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/seam.h"

namespace tavu {
namespace {

// A Seam of a function type holds a replacement function and one of a plain type holds a value;
// both start with nothing in place, so get() gives null.
Seam<int()> g_source;
Seam<std::string> g_value;

// With no replacement in place the reader falls back to 0.
int read_source() {
  auto* source = g_source.get();
  return source != nullptr ? source() : 0;
}

TEST(Seam, AReplacementHoldsForItsScopeAndRestoresTheOneBefore) {
  EXPECT_EQ(read_source(), 0);
  EXPECT_EQ(g_value.value(), "");
  {
    const ScopedSeam outer(g_source, [] { return 1; });
    const ScopedSeam value(g_value, std::string("replaced"));
    EXPECT_EQ(read_source(), 1);
    EXPECT_EQ(g_value.value(), "replaced");
    {
      // The inner replacement hides the outer one only until it leaves scope; then the outer one
      // is back.
      const ScopedSeam inner(g_source, [] { return 2; });
      EXPECT_EQ(read_source(), 2);
    }
    EXPECT_EQ(read_source(), 1);
  }
  EXPECT_EQ(g_source.get(), nullptr);
  EXPECT_EQ(g_value.get(), nullptr);
}

TEST(Seam, ResetTakesOutWhatATestLeftInPlace) {
  // std::optional keeps the guards alive past reset_all_seams so the test can end them afterwards.
  std::optional<ScopedSeam<int()>> left(std::in_place, g_source, [] { return 3; });
  std::optional<ScopedSeam<std::string>> value(std::in_place, g_value, "left");
  const std::string* kept = g_value.get();
  reset_all_seams();
  EXPECT_EQ(read_source(), 0);
  EXPECT_EQ(g_value.value(), "");
  // After the reset the replaced value still exists, so a pointer taken earlier stays usable.
  EXPECT_EQ(*kept, "left") << "a reader may still hold the value";
  // Ending the guards after a reset must not put their replacements back.
  left.reset();
  value.reset();
  EXPECT_EQ(g_source.get(), nullptr);
}

}  // namespace
}  // namespace tavu
