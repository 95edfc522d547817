// quillmark: the desktop program.
#include "app/QuillmarkApp.h"

int main(int argc, char **argv) {
    return quillmark::CQuillmarkApp().Run(argc, argv);
}
