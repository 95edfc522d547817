#include "preview/PagePreview.h"

#include "preview/PagePreviewMupdf.h"

namespace quillmark {

QImage RenderFirstPage(const std::string &pdfPath, const std::string &password, QSize area) {
    // An embedded NUL would make MuPDF open a different file or try a different password.
    if (pdfPath.empty() || pdfPath.find('\0') != std::string::npos ||
        password.find('\0') != std::string::npos)
        return {};
    unsigned char *rgb = nullptr;
    int width = 0, height = 0, stride = 0;
    if (!RenderFirstPageRgb(pdfPath.c_str(), password.c_str(), area.width(), area.height(), &rgb,
                            &width, &height, &stride))
        return {};
    // 32-bit rows draw faster than packed RGB and own their memory.
    QImage image = QImage(rgb, width, height, stride, QImage::Format_RGB888)
                       .convertToFormat(QImage::Format_RGB32);
    FreePreviewPixels(rgb);
    return image;
}

QRect PreviewPlacement(QSize imageSize, const QRect &area) {
    const int left = area.left() + (area.width() - imageSize.width()) / 2;
    const int top = area.top() + (area.height() - imageSize.height()) / 2;
    return QRect(QPoint(left, top), imageSize);
}

} // namespace quillmark
