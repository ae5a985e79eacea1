// The player's entry and its module state's life: made at start, bound to the windows, released at
// the end of the run.
#pragma once

namespace tavu {

// Gives the module state its starting containers.
void init_globals();
// Binds every handler of the player to the two windows; once per process, later calls do nothing.
void register_player_handlers();
// Opens the main window and runs until the last window has closed; the exit status, always 0.
int program_main();
// Releases what the module state still holds; called once after program_main, while the
// application still exists.
void cleanup_at_exit();

}  // namespace tavu
