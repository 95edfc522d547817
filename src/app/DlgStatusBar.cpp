/*
 * Builds the bottom bar and passes its clicks on as signals, so the work itself is done by whoever
 * connects to them. The bar also creates the batch runner for the job table and hands it out
 * through Batch. Two separate conditions decide which buttons can be used: whether the list has
 * rows, and whether removing is allowed. Both are kept as flags, because the remove buttons depend
 * on the two together and the setters may be called in either order.
 */
#include "app/DlgStatusBar.h"

#include "app/BatchRunner.h"
#include "app/Theme.h"
#include "app/WindowDrag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace quillmark {

namespace {

// The style covers a checked state as well, which shows only on a button made checkable, here the
// panel switch.
QToolButton *barButton(QWidget *parent, const QString &icon, const QString &tip) {
    auto *button = new QToolButton(parent);
    button->setIcon(theme::Icon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(42, 40);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QToolButton { border: 1px solid transparent; border-radius: 6px;"
                          " background: transparent; }"
                          "QToolButton:hover { background: #e8eef9; border-color: #d3def3; }"
                          "QToolButton:pressed { background: #d8e3f7; }"
                          "QToolButton:checked { background: #e2ebfb; border-color: #c6d6f4; }");
    return button;
}

} // namespace

CDlg_StatusBar::CDlg_StatusBar(CJobTable *table, QWidget *parent)
    : QWidget(parent), batch_(new CBatchRunner(table, this)) {
    setFixedHeight(kHeight);
    add_ = barButton(this, "add", "Add PDF files");
    remove_ = barButton(this, "remove", "Remove the selected files from the list");
    cleanAll_ = barButton(this, "clean", "Remove all files from the list");
    panel_ = barButton(this, "panel", "Show or hide the options");
    // A checkable button flips its own state on a click, before panelClicked is emitted.
    // SetPanelExpanded brings it back in line with the panel when that changes in another way.
    panel_->setCheckable(true);
    panel_->setChecked(true);
    link_ = new QLabel(this);
    link_->setVisible(false);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setToolTip("Visit Product Page");
    // Rich text turns the anchor into a link. External opening is left off, so a click emits
    // linkActivated and does not start a browser from here.
    link_->setTextFormat(Qt::RichText);
    convert_ = new QPushButton(theme::Icon("convert"), "Convert", this);
    convert_->setProperty("primary", true);
    convert_->setIconSize(QSize(18, 18));
    convert_->setFixedSize(132, 38);
    convert_->setCursor(Qt::PointingHandCursor);
    convert_->setToolTip("Convert every file in the list to a Word document");

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 14, 0);
    layout->setSpacing(4);
    layout->addWidget(add_);
    layout->addWidget(remove_);
    layout->addWidget(cleanAll_);
    layout->addStretch();
    layout->addWidget(link_);
    layout->addSpacing(10);
    layout->addWidget(panel_);
    layout->addSpacing(8);
    layout->addWidget(convert_);

    connect(add_, &QToolButton::clicked, this, &CDlg_StatusBar::addFilesClicked);
    connect(remove_, &QToolButton::clicked, this, &CDlg_StatusBar::removeClicked);
    connect(cleanAll_, &QToolButton::clicked, this, &CDlg_StatusBar::cleanAllClicked);
    connect(panel_, &QToolButton::clicked, this, &CDlg_StatusBar::panelClicked);
    connect(convert_, &QPushButton::clicked, this, &CDlg_StatusBar::convertClicked);
    connect(link_, &QLabel::linkActivated, this, &CDlg_StatusBar::linkClicked);
    EnableWindowDrag(this);
    // The bar starts with no rows. removeEnabled_ starts true, so a single
    // SetListButtonsEnabled(true) is enough to enable the remove buttons too.
    SetListButtonsEnabled(false);
}

// The flag has to be stored before updateRemoveButtons reads it. Add is left out, as it has to
// work on an empty list.
void CDlg_StatusBar::SetListButtonsEnabled(bool enabled) {
    listEnabled_ = enabled;
    convert_->setEnabled(enabled);
    panel_->setEnabled(enabled);
    updateRemoveButtons();
}

void CDlg_StatusBar::SetRemoveEnabled(bool enabled) {
    removeEnabled_ = enabled;
    updateRemoveButtons();
}

// With rows listed but removal barred, true and false leave both buttons disabled. Allowing
// removal again on an empty list also leaves them disabled, since listEnabled_ is still false.
void CDlg_StatusBar::updateRemoveButtons() {
    remove_->setEnabled(listEnabled_ && removeEnabled_);
    cleanAll_->setEnabled(listEnabled_ && removeEnabled_);
}

void CDlg_StatusBar::SetWebSite(const QString &url) {
    const QUrl site(url);
    // An empty address, or one that QUrl cannot parse, hides the link.
    link_->setVisible(!url.isEmpty() && site.isValid());
    if (link_->isVisible())
        link_->setText(
            QString("<a href=\"%1\" style=\"color:#2d6be4; text-decoration:none\">%2</a>")
                .arg(site.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     site.host().toHtmlEscaped()));
}

// setChecked does not emit clicked, so this cannot set off panelClicked and loop back.
void CDlg_StatusBar::SetPanelExpanded(bool expanded) {
    panel_->setChecked(expanded);
}

// Draws a border along the top edge only, where the bar meets the content above it.
void CDlg_StatusBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(247, 249, 252));
    painter.setPen(theme::kBorder);
    painter.drawLine(0, 0, width(), 0);
}

} // namespace quillmark
