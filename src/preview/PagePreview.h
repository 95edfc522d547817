#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <string>

namespace quillmark {

// Renders the first page of a PDF (UTF-8 path) fitted into `area`, keeping the page's aspect
// ratio: the limiting side fills the area. `password` is tried when the file is encrypted.
// Returns a null image on any failure: missing, damaged or non-PDF file, rejected password,
// empty area.
QImage RenderFirstPage(const std::string &pdfPath, const std::string &password, QSize area);

// Where a preview of `imageSize` goes inside `area`: centred, rounding the offsets down.
QRect PreviewPlacement(QSize imageSize, const QRect &area);

} // namespace quillmark
