#include "engine/PopplerRuntime.h"

#include <Error.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quillmark {
namespace {

thread_local std::string tLastDiagnostic;

// Poppler's callback has no context pointer: keep the message per thread, print it only when
// asked to, so a damaged file does not flood the terminal of a batch.
void onPopplerError(ErrorCategory category, Goffset pos, const char *message) {
    tLastDiagnostic = message ? message : "";
    static const bool verbose = std::getenv("QUILLMARK_POPPLER_DEBUG") != nullptr;
    if (verbose)
        std::fprintf(stderr, "poppler (%d) at %lld: %s\n", static_cast<int>(category),
                     static_cast<long long>(pos), tLastDiagnostic.c_str());
}

// Qt's image format plugins are objects of the thread that first needs them. Made on a worker
// thread, they outlive its thread data and crash the process at exit, so they are all made here:
// probing data of no known format asks every plugin.
void LoadImagePlugins() {
    QByteArray bytes("quillmark");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.canRead();
}

} // namespace

void EnsurePopplerRuntime() {
    static std::once_flag once;
    std::call_once(once, [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(onPopplerError);
        PDFRectangle box(0, 0, 1, 1);
        GfxState warmUp(72.0, 72.0, &box, 0, false);
        LoadImagePlugins();
    });
}

std::string TakePopplerDiagnostic() {
    std::string message;
    message.swap(tLastDiagnostic);
    return message;
}

} // namespace quillmark
