/*
 * Sets the look of the whole application and draws the SVG pictures under ":/icons/" as pixmaps,
 * icons or straight onto a painter. Apply works on the application object alone, while the drawing
 * functions share one cache of parsed pictures, so a name is loaded on first use and reused
 * afterwards. The cached renderers belong to qApp, so a QApplication must exist before anything is
 * drawn. The cache has no lock, which keeps drawing to the GUI thread.
 */
#include "app/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace quillmark::theme {

namespace {

// The returned pointer stays owned by qApp, so callers must not delete it. A name without a
// picture is cached too, as a renderer that draws nothing.
QSvgRenderer *renderer(const QString &name) {
    static QHash<QString, QSvgRenderer *> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, new QSvgRenderer(":/icons/" + name + ".svg", qApp));
    return it.value();
}

// The first installed family in list order wins; an empty result lets Apply keep the family the
// application already has.
QString uiFamily() {
    const QStringList families = QFontDatabase::families();
    for (const char *wanted : {"Noto Sans", "Cantarell", "Segoe UI", "Liberation Sans"}) {
        if (families.contains(wanted))
            return wanted;
    }
    return {};
}

// The colours are written out here and do not follow the constants in Theme.h: #2d6be4 is kAccent
// (45, 107, 228), so a new accent must be changed in both places. The primary rules match buttons
// whose dynamic property "primary" is true.
constexpr const char *kStyleSheet = R"(
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QToolTip { color: #20262e; background: #ffffff; border: 1px solid #d8dce0; padding: 4px 6px; }
QLineEdit, QComboBox {
    border: 1px solid #cfd6df; border-radius: 4px; padding: 3px 6px; background: #ffffff;
    min-height: 20px; selection-background-color: #2d6be4;
}
QLineEdit:focus, QComboBox:focus { border-color: #2d6be4; }
QLineEdit:disabled, QComboBox:disabled { background: #f1f3f6; color: #a0a7b1; }
QComboBox::drop-down { border: none; width: 18px; }
QPushButton {
    border: 1px solid #cfd6df; border-radius: 4px; padding: 4px 14px; background: #ffffff;
    color: #20262e; min-height: 18px;
}
QPushButton:hover { background: #f2f6fd; border-color: #9bb8ef; }
QPushButton:pressed { background: #e2ebfb; }
QPushButton:disabled { color: #a0a7b1; background: #f4f6f8; border-color: #e1e5ea; }
QPushButton[primary="true"] {
    background: #2d6be4; border-color: #2d6be4; color: #ffffff; font-weight: bold;
}
QPushButton[primary="true"]:hover { background: #3b78ee; }
QPushButton[primary="true"]:pressed { background: #2153c9; }
QPushButton[primary="true"]:disabled { background: #a9c0ee; border-color: #a9c0ee; }
QMenu { background: #ffffff; border: 1px solid #d8dce0; padding: 4px 0; }
QMenu::item { padding: 6px 28px 6px 16px; color: #20262e; }
QMenu::item:selected { background: #eaf2ff; }
QMenu::item:disabled { color: #a0a7b1; }
QMenu::separator { height: 1px; background: #e6e9ee; margin: 4px 8px; }
)";

} // namespace

void Apply(QApplication &app) {
    app.setStyle(QStyleFactory::create("Fusion"));
    QFont font = app.font();
    const QString family = uiFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSizeF(9);
    app.setFont(font);
    // Read after the style is set, so the three colours go on top of the palette then in force.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Highlight, kAccent);
    app.setPalette(palette);
    app.setStyleSheet(kStyleSheet);
}

// Width and height are logical: 16 by 16 at ratio 2 gives a buffer of 32 by 32 pixels. The ratio
// is attached only after painting has ended, so the picture fills the whole buffer.
QPixmap Pixmap(const QString &name, int width, int height, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(width, height) * devicePixelRatio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer(name)->render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon Icon(const QString &name) {
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64})
        icon.addPixmap(Pixmap(name, size, size));
    return icon;
}

void PaintSvg(QPainter &painter, const QString &name, const QRect &rect, qreal opacity) {
    painter.save();
    // Multiplies, so a painter already at 0.5 draws at 0.25 when `opacity` is 0.5.
    painter.setOpacity(painter.opacity() * opacity);
    renderer(name)->render(&painter, QRectF(rect));
    painter.restore();
}

} // namespace quillmark::theme
