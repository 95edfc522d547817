// quillmark: the desktop program.
#include "app/QuillmarkApp.h"
#include "engine/HeapTuning.h"

int main(int argc, char **argv) {
    // Must stay ahead of constructing the application object on the next line.
    quillmark::KeepHeapSlackBetweenPages();
    return quillmark::CQuillmarkApp().Run(argc, argv);
}
