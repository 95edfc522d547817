/*
 * Draws the drop hint that stands in for an empty list and turns a click on its button into the
 * addFilesClicked signal. The layout places only the texts and the button; the dashed zone and the
 * picture are painted behind them, with the picture's position taken from where the layout put the
 * title.
 */
#include "app/DlgNoItemUI.h"

#include "app/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

namespace {
constexpr int kPictureSize = 96;
constexpr int kZoneMargin = 22;
} // namespace

CDlg_NoItemUI::CDlg_NoItemUI(QWidget *parent) : QWidget(parent) {
    auto *title = title_ = new QLabel("Drag files here to get started", this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(13);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setStyleSheet("color: #2b3440;");
    title->setAlignment(Qt::AlignCenter);

    auto *prompt = new QLabel("Or click here to", this);
    prompt->setStyleSheet("color: #808080;");
    add_ = new QPushButton("Add files...", this);
    add_->setProperty("primary", true);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setToolTip("Add PDF files");

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(prompt);
    row->addSpacing(6);
    row->addWidget(add_);
    row->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(3);
    // Keeps 96 + 18 = 114 pixels free above the title for the picture, which is painted and not a
    // widget. paintEvent subtracts the same two numbers, so change both together.
    layout->addSpacing(kPictureSize + 18);
    layout->addWidget(title);
    layout->addSpacing(10);
    layout->addLayout(row);
    layout->addStretch(4);
    connect(add_, &QPushButton::clicked, this, &CDlg_NoItemUI::addFilesClicked);
}

void CDlg_NoItemUI::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget of 400 by 300 gets a zone of 355 by 255, starting at 22.5, 22.5.
    const QRectF zone = QRectF(rect()).adjusted(kZoneMargin + 0.5, kZoneMargin + 0.5,
                                                -kZoneMargin - 0.5, -kZoneMargin - 0.5);
    painter.setBrush(QColor(250, 252, 255));
    QPen dashed(QColor(178, 200, 240), 1.5, Qt::DashLine);
    // Dash lengths count in pen widths: at 1.5 pixels, a dash is 9 pixels and a gap 6.
    dashed.setDashPattern({6, 4});
    painter.setPen(dashed);
    painter.drawRoundedRect(zone, 12, 12);
    // The picture sits above the texts, which the layout centres.
    const int top = title_->geometry().top() - kPictureSize - 18;
    theme::PaintSvg(painter, "drop",
                    QRect((width() - kPictureSize) / 2, top, kPictureSize, kPictureSize));
}

} // namespace quillmark
