#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QApplication;
class QPainter;
class QRect;

namespace quillmark::theme {

// The program's colours: one accent, quiet greys, the border line of the window's panels.
inline const QColor kAccent{45, 107, 228};
inline const QColor kAccentDark{33, 83, 201};
inline const QColor kText{32, 38, 46};
inline const QColor kGreyText{128, 128, 128};
inline const QColor kBorder{216, 220, 224};
inline const QColor kRowHover{246, 248, 251};
inline const QColor kRowSelected{234, 242, 255};
inline const QColor kProgressBorder{200, 200, 200};
inline const QColor kProgressTrack{182, 224, 254};
inline const QColor kProgressDone{153, 223, 152};

// Fonts, palette and style sheet of the whole program.
void Apply(QApplication &app);

// An icon drawn from one of the program's SVG pictures (":/icons/NAME.svg"), sharp at any
// device pixel ratio.
QIcon Icon(const QString &name);
QPixmap Pixmap(const QString &name, int width, int height, qreal devicePixelRatio = 1.0);

// Renders an SVG picture into `rect`; `opacity` below 1 draws it faded (disabled).
void PaintSvg(QPainter &painter, const QString &name, const QRect &rect, qreal opacity = 1.0);

} // namespace quillmark::theme
