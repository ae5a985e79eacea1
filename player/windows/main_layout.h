// The main window's layout: keeps its controls at fixed margins from the window's edges.
#pragma once

namespace tavu {

// Handler of the main window's window_resized: places and sizes the controls for the window's
// current size. Does nothing while the main window is closed.
void relayout_main_window();

}  // namespace tavu
