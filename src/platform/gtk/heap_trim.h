// Gives the memory the C heap holds free back to the system a little after
// the program's busy moments (a page loaded, a window hidden). glibc keeps
// what is freed for reuse; a program that then sits idle beside the game
// for hours only carries it.
#pragma once

namespace quib::platform::gtk {

// Trims the heap a few seconds from now, on the main thread; calls made
// before then share that one trim. Main thread only.
void trim_heap_soon();

}  // namespace quib::platform::gtk
