#include "engine/HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmark {

namespace {

// Above the few megabytes a heavy page's markup takes; a 4 MB slack was measured to be too little
// (whisper: 19,300 page faults as before), 16 MB and 64 MB alike brought them to 5,300.
constexpr int kHeapSlackBytes = 16 << 20;
// Setting the slack freezes glibc's adaptive threshold for serving blocks by their own mapping at
// 128 KB. A block of a megabyte or more (a picture's pixels, a heavy page's markup) gets its own
// mapping, returned when freed: served from the heap, such blocks left holes that later pictures
// did not fit, and a 400-page document peaked 50 MB above its first 40 pages (30 MB now), while
// whisper's 1.6 MB a page of markup converts as fast as before.
constexpr int kOwnMappingBytes = 1 << 20;

} // namespace

void KeepHeapSlackBetweenPages() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kHeapSlackBytes);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

} // namespace quillmark
