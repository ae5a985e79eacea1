/*
 * Registers a googletest listener that resets every seam when a test ends; googletest owns the
 * listener handed to Append.
 */
#include "tests/support/seam_reset.h"

#include <gtest/gtest.h>

#include "platform/runtime/seam.h"

namespace tavu::test {

namespace {

class SeamReset : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { reset_all_seams(); }
};

}  // namespace

void reset_seams_after_each_test() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
}

}  // namespace tavu::test
