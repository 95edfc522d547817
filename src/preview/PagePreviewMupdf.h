#pragma once

// The MuPDF side of the preview, kept to plain C types so that no C++ object ever lives in a
// frame that MuPDF's setjmp/longjmp error handling can jump over.

namespace quillmark {

// Largest preview side in pixels; a bigger area is treated as this size.
constexpr int kPreviewMaxSide = 4096;

// Fits a page of pageWidth x pageHeight pixels into the area keeping its aspect ratio: the
// limiting side fills the area, the other is truncated, neither drops below one pixel. Returns
// false when a size is not positive.
bool FitPreviewSize(int pageWidth, int pageHeight, int areaWidth, int areaHeight, int *fitWidth,
                    int *fitHeight);

// Renders the first page of a PDF (or XPS, CBZ, image) file into RGB rows of 3 bytes per pixel,
// fitted into maxWidth x maxHeight. The password is tried when the file needs one. On success
// *rgb owns the rows (release with FreePreviewPixels) and true is returned; on any failure
// *rgb is null and false is returned.
bool RenderFirstPageRgb(const char *utf8Path, const char *password, int maxWidth, int maxHeight,
                        unsigned char **rgb, int *width, int *height, int *stride);

void FreePreviewPixels(unsigned char *rgb);

} // namespace quillmark
