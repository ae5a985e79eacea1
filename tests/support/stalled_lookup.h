// A host name whose lookup does not end, as with name servers that never answer, for tests of code
// whose lookups run inside a library (libcurl looks names up on a thread of its own). The test
// binary that links this defines getaddrinfo itself: the lookup of kStalledHost waits while a
// StalledLookup lives, every other name is looked up as usual.
#pragma once

namespace tavu::test {

inline constexpr const char* kStalledHost = "stalled-lookup.test";

class StalledLookup {
 public:
  // From now on a lookup of kStalledHost waits until this object goes, or at most a minute, and
  // then fails.
  StalledLookup();
  // Ends the waiting lookups and returns once they have returned.
  ~StalledLookup();
  StalledLookup(const StalledLookup&) = delete;
  StalledLookup& operator=(const StalledLookup&) = delete;

  // How many lookups of kStalledHost have begun since this object was made, and how many of them
  // are waiting still.
  int begun() const;
  int waiting() const;
};

}  // namespace tavu::test
