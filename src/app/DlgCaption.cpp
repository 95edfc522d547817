/*
 * Draws the blue bar at the top of the window and turns its three buttons into signals. The bar
 * takes no action itself: the owner connects menuRequested, minimizeRequested and closeRequested
 * and decides what happens. The logo and title are painted directly in paintEvent, while the
 * buttons are child widgets held to the right by the layout.
 */
#include "app/DlgCaption.h"

#include "app/Theme.h"
#include "app/WindowDrag.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace quillmark {

namespace {

QToolButton *captionButton(QWidget *parent, const QString &icon, const QString &tip,
                           const QString &hover) {
    auto *button = new QToolButton(parent);
    button->setIcon(theme::Icon(icon));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(44, CDlg_Caption::kHeight);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    // Without this a click on a caption button would take the keyboard focus from the control
    // being used.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QString("QToolButton { border: none; background: transparent; }"
                                  "QToolButton:hover { background: %1; }"
                                  "QToolButton:pressed { background: rgba(0,0,0,40); }")
                              .arg(hover));
    return button;
}

} // namespace

CDlg_Caption::CDlg_Caption(QWidget *parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    menu_ = captionButton(this, "menu", "Menu", "rgba(255,255,255,38)");
    minimize_ = captionButton(this, "minimize", "Minimise", "rgba(255,255,255,38)");
    close_ = captionButton(this, "close", "Close", "#e0443a");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The leading stretch pushes the buttons to the right edge and leaves the left side free for
    // the painted logo and title.
    layout->addStretch();
    layout->addWidget(menu_);
    layout->addWidget(minimize_);
    layout->addWidget(close_);

    connect(menu_, &QToolButton::clicked, this, [this] {
        // The menu hangs from the button's lower left corner, slightly tucked under it.
        emit menuRequested(menu_->mapToGlobal(QPoint(0, menu_->height() - 5)));
    });
    connect(minimize_, &QToolButton::clicked, this, &CDlg_Caption::minimizeRequested);
    connect(close_, &QToolButton::clicked, this, &CDlg_Caption::closeRequested);
    EnableWindowDrag(this);
}

void CDlg_Caption::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, QColor(40, 96, 222));
    fill.setColorAt(1, QColor(55, 121, 238));
    painter.fillRect(rect(), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    // The logo sits on a white tile so that its blue stands out from the bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The 26 pixel tile is centred in the 40 pixel bar, (40 - 26) / 2 = 7, and the 22 pixel logo
    // sits 2 pixels inside it. The title starts at 46, 10 pixels after the tile ends at 36.
    painter.drawRoundedRect(QRectF(10, 7, 26, 26), 7, 7);
    theme::PaintSvg(painter, "logo", QRect(12, 9, 22, 22));
    QFont font = painter.font();
    font.setPointSizeF(10.5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(46, 0, 200, kHeight), Qt::AlignVCenter | Qt::AlignLeft, "Quillmark");
}

} // namespace quillmark
