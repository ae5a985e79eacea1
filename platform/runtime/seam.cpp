#include "platform/runtime/seam.h"

#include <mutex>
#include <vector>

namespace tavu {

namespace {

// Never destroyed: a thread still running at exit may read a seam or a kept value.
struct Seams {
  std::mutex mutex;
  std::vector<SeamBase*> enlisted;
  std::vector<std::shared_ptr<const void>> kept;
};

Seams& seams() {
  static Seams* const instance = new Seams;
  return *instance;
}

}  // namespace

void SeamBase::enlist() {
  if (enlisted_.exchange(true)) return;
  Seams& all = seams();
  const std::lock_guard lock(all.mutex);
  all.enlisted.push_back(this);
}

void keep_until_exit(std::shared_ptr<const void> value) {
  Seams& all = seams();
  const std::lock_guard lock(all.mutex);
  all.kept.push_back(std::move(value));
}

void reset_all_seams() {
  Seams& all = seams();
  const std::lock_guard lock(all.mutex);
  for (SeamBase* seam : all.enlisted) seam->take_out();
}

}  // namespace tavu
