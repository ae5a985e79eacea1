// A wait bounded on the run time's tick count (clock_ticks_ms, which tests may drive) rather than
// in a number of looks, which a busy machine stretches.
#pragma once

#include <cstdint>
#include <functional>

namespace tavu::audio {

// Looks every millisecond until `done` holds or the tick count has moved on by `limit_ms`;
// whether `done` held.
bool wait_on_ticks(std::uint32_t limit_ms, const std::function<bool()>& done);

}  // namespace tavu::audio
