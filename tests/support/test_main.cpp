// The main of the test binaries that have none of their own.
#include <gtest/gtest.h>

#include "tests/support/seam_reset.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tavu::test::reset_seams_after_each_test();
  return RUN_ALL_TESTS();
}
