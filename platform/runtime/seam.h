// Seams: the one way a test replaces a source of time or input, or a bound, of the program.
//
// The rule, for every seam:
// - A seam is a `Seam<T>` at namespace scope beside the code that reads it, declared in its
//   header. `T` is a function type for a source (`Seam<std::uint32_t()>`), an object type for a
//   value (`Seam<HttpGetLimits>`).
// - The code reads it with `get()`, safe from any thread: one atomic load, null while nothing is
//   in place, when the code uses its own source (or `value()`: the value in place, else `T{}`).
// - A source put in place is a plain function: a lambda that captures nothing. It may be called
//   on any thread, and once more just after it was taken out, so what it reads lives in atomics
//   or statics that the test file owns, never in a test's locals or a fixture object.
// - A value put in place is copied, and the copy is kept until the process ends, so a reader
//   never holds a copy that is gone. A callback it holds is called only within the call that
//   read the value.
// - A test puts a replacement in place with `ScopedSeam`, which takes it out at the end of its
//   scope. Whatever a test left in place is taken out after it by reset_all_seams(), which the
//   tests' main calls after each test, so no test runs on another's replacement.
//
// In the program:  if (auto* source = clock_ticks_seam.get()) return source();
// In a test file:  std::atomic<std::uint32_t> g_ticks;
//                  const ScopedSeam ticks(clock_ticks_seam, [] { return g_ticks.load(); });
//                  const ScopedSeam limits(http_get_limits_seam, {.total_timeout_ms = 300});
// As a fixture's member it names its type: `ScopedSeam<std::uint32_t()> ticks_{...};`.
#pragma once

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace tavu {

// Takes out the replacement of every seam that has had one.
void reset_all_seams();

class SeamBase {
 public:
  constexpr SeamBase() = default;
  SeamBase(const SeamBase&) = delete;
  SeamBase& operator=(const SeamBase&) = delete;

 protected:
  ~SeamBase() = default;
  // Puts the seam on the list of reset_all_seams, once.
  void enlist();

 private:
  friend void reset_all_seams();
  virtual void take_out() = 0;

  std::atomic<bool> enlisted_{false};
};

template <class T>
class Seam final : public SeamBase {
 public:
  // A function pointer for a source, a pointer to the kept copy for a value.
  using Replacement = std::conditional_t<std::is_function_v<T>, T*, const T*>;

  constexpr Seam() = default;
  ~Seam() = default;

  Replacement get() const { return replacement_.load(std::memory_order_acquire); }

  const T& value() const requires(!std::is_function_v<T>) {
    static const T kDefault{};
    const T* replaced = get();
    return replaced != nullptr ? *replaced : kDefault;
  }

 private:
  template <class U>
  friend class ScopedSeam;

  void put(Replacement replacement) {
    enlist();
    replacement_.store(replacement, std::memory_order_release);
  }
  void take_out() override { replacement_.store(nullptr, std::memory_order_release); }

  std::atomic<Replacement> replacement_{nullptr};
};

// Keeps `value` until the process ends: a reader may still hold it after its seam let it go.
void keep_until_exit(std::shared_ptr<const void> value);

// A replacement in place for the life of this object: a plain function for a source, a value
// (copied) for a value seam. On destruction the seam is as it was before.
template <class T>
class ScopedSeam {
 public:
  using Replacement = typename Seam<T>::Replacement;

  ScopedSeam(Seam<T>& seam, T* source) requires std::is_function_v<T>
      : ScopedSeam(seam, Replacement{source}, 0) {}
  ScopedSeam(Seam<T>& seam, T value) requires(!std::is_function_v<T>)
      : ScopedSeam(seam, kept(std::move(value)), 0) {}
  ~ScopedSeam() { seam_.put(before_); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  ScopedSeam(Seam<T>& seam, Replacement replacement, int) : seam_(seam), before_(seam.get()) {
    seam_.put(replacement);
  }
  static const T* kept(T value) {
    auto copy = std::make_shared<const T>(std::move(value));
    keep_until_exit(copy);
    return copy.get();
  }

  Seam<T>& seam_;
  Replacement before_;
};

// A plain function for a source: `ScopedSeam ticks(clock_ticks_seam, [] { return 5000u; });`.
template <class T>
ScopedSeam(Seam<T>&, std::type_identity_t<T*>) -> ScopedSeam<T>;

}  // namespace tavu
