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
// 128 KB, which would map, fault in and unmap every large string anew: raise it to its ceiling.
constexpr int kOwnMappingBytes = 32 << 20;

} // namespace

void KeepHeapSlackBetweenPages() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kHeapSlackBytes);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

} // namespace quillmark
