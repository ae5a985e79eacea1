// Time of the run time: pauses.
#pragma once

namespace tavu {

void sleep_for_ms(int milliseconds);

}  // namespace tavu
