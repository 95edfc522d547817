#pragma once

#include "graphics/PageGraphic.h"

#include <QImage>
#include <QTransform>

namespace quillmark {

// A record's pixels: its image, or its copied JPEG decoded. Null when it has neither.
QImage RecordPixels(const PageGraphic &graphic);

// Replaces a record's pixels. A copied JPEG that is reworked is dropped, and the file name
// becomes .png, because the new pixels are stored as PNG.
void SetRecordPixels(PageGraphic &graphic, QImage pixels);

// Maps a record's pixel positions to page points: through its transform for a placed image,
// onto its frame for shadings and tiled pattern images.
QTransform PixelPlacement(const PageGraphic &graphic);

// Frame, rotation and flip of an image from its transform: the box of the image's own width
// and height centred where the image's centre lands, rotated about that centre.
void ComputeImageFrame(PageGraphic &graphic);

// Crops an image to its clip polygons: the record then shows only what lies inside them, on a
// transparent ground, unrotated within the covered box. Polygons that take in the whole image,
// or the whole page, change nothing. An image entirely outside gets an empty frame.
void CropToClipPolygons(PageGraphic &graphic);

// Merges each flagged image with the soft mask record that follows it: the mask's grey levels
// become the image's transparency (scaled to the larger size of the two). The mask record stays
// flagged, so it is neither related nor written.
void CompositeSoftMasks(GraphicsList &graphics);

// Repeats each pattern image over its pattern box with the pattern's steps, then crops it to the
// clip polygons of the pattern fill.
void TilePatternImages(GraphicsList &graphics);

} // namespace quillmark
