// Every test binary's main installs this: after each test, every seam the test replaced is as the
// program has it, so no test runs on another's replacement.
#pragma once

namespace tavu::test {

// Adds the listener that calls reset_all_seams after each test; call after InitGoogleTest.
void reset_seams_after_each_test();

}  // namespace tavu::test
