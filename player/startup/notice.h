// Notices to the user: a message box titled "提示", none once the shut-down has begun (a box runs
// events and waits for a click, which would hold the close).
#pragma once

#include <string>

namespace tavu {

void show_notice(const std::string& text);

}  // namespace tavu
