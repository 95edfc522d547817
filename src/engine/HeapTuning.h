#pragma once

namespace quillmark {

// Keeps a slack of free memory at the top of the heap instead of returning it to the system
// after every page. A page builds and frees markup of megabytes; handed back and taken again,
// that memory is faulted in anew on every page. Call once, first thing in main.
void KeepHeapSlackBetweenPages();

} // namespace quillmark
