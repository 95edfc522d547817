/*
 * Draws the job table as rows of equal height and turns mouse and keyboard input into selection
 * changes and request signals. PartRect and PartAt share one geometry for the clickable parts,
 * which painting, tooltips and repaints use too, so a part moves everywhere when its rectangle
 * changes. Cell texts are read from the table when needed, while selection, anchor, hover, press,
 * animation frame and tooltip details are kept here. Changes in the table come in as signals and
 * end in a repaint. Opening and removing files is left to the receivers of the signals.
 */
#include "app/SkinListCtrl.h"

#include "app/JobTable.h"
#include "app/Theme.h"
#include "jobs/JobList.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace quillmark {

// The column captions above the rows.
class CSkinListHeader : public QWidget {
public:
    explicit CSkinListHeader(CSkinListCtrl *list) : QWidget(list), list_(list) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The list does the drawing because the captions must follow its viewport width, just as
        // the columns in the rows do.
        list_->paintHeader(painter);
    }

private:
    CSkinListCtrl *list_;
};

namespace {

constexpr int kNameX = 72;
constexpr int kNameWidth = 240;
constexpr int kProgressOffset = 130; // from the text start
constexpr int kAnimationMs = 50;

// Column starts, measured from the right edge so the rows follow the list's width.
int rangeX(int width) {
    // In a viewport 600 pixels wide the page range starts at 370 and the status at 450.
    return width - 230;
}
int statusX(int width) {
    return width - 150;
}

// Callers look for fragments such as "converting" in this key, so case and surrounding blanks in
// the cell do not matter.
QString statusKey(const QString &status) {
    return status.trimmed().toLower();
}

// The percentage of an "Indicator" text such as "33%", or -1.
int percentOf(const QString &indicator) {
    // "33%" loses its sign and gives 33, while "33" has no sign and a lone "%" leaves no number,
    // so both give -1.
    QString text = indicator.trimmed();
    if (!text.endsWith('%'))
        return -1;
    text.chop(1);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

// A spinner of seven frames: a faint ring and a bright arc that turns one step per frame.
void paintSpinner(QPainter &painter, const QRect &rect, int frame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 leaves room for half the 2.2 pen, which would otherwise be cut off at the
    // edge.
    const QRectF ring = QRectF(rect).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(QColor(214, 226, 250), 2.2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(theme::kAccent, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Frame 0 starts
    // at the top (1440); with seven frames each step takes off 5760 / 7 = 822, about 51 degrees,
    // so the arc turns clockwise.
    const int start = 90 * 16 - frame * (360 * 16 / CSkinListCtrl::kAnimationFrames);
    painter.drawArc(ring, start, -110 * 16);
    painter.restore();
}

// A document with a coloured label naming the output format.
void paintFormatBadge(QPainter &painter, const QRect &rect, const QString &format, bool enabled) {
    const QString key = format.trimmed().toLower();
    // Stays in force for an empty format and for those not named below.
    QColor label = QColor(43, 92, 214);
    if (key == "txt")
        label = QColor(107, 119, 133);
    else if (key == kFormatDocxFlowing)
        label = QColor(0, 137, 123);
    else if (key == "html")
        label = QColor(224, 123, 40);
    else if (key == "rtf")
        label = QColor(122, 79, 208);
    // Comes after the format colours so that grey replaces whichever was chosen.
    if (!enabled)
        label = QColor(190, 196, 204);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A narrow page with the label sticking out at both sides, as file-type icons are drawn.
    const QRectF page = QRectF(rect).adjusted(5.5, 0.5, -5.5, -0.5);
    // The outline cuts the top right corner by this much to suggest a folded page.
    const qreal fold = 5;
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    painter.setPen(QPen(enabled ? QColor(190, 198, 209) : QColor(222, 226, 232), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    // The band takes its width from rect, not from the narrower page. For the 26 by 28 rectangle
    // that paintRow passes, the page is 15 wide and the band 25.
    const QRectF band(rect.left() + 0.5, page.top() + page.height() * 0.42, rect.width() - 1, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(label);
    painter.drawRoundedRect(band, 2, 2);
    QFont font = painter.font();
    font.setPixelSize(7);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Both Word layouts are .docx files; the colour tells them apart.
    const bool word = key.isEmpty() || key == kFormatDocxFlowing;
    painter.drawText(band, Qt::AlignCenter, word ? QString("DOCX") : key.toUpper());
    painter.restore();
}

} // namespace

CSkinListCtrl::CSkinListCtrl(CJobTable *table, QWidget *parent)
    : QAbstractScrollArea(parent), table_(table), header_(new CSkinListHeader(this)),
      animation_(new QTimer(this)) {
    setFrameShape(QFrame::NoFrame);
    // Keeps a strip free above the viewport; resizeEvent lays the header into it.
    setViewportMargins(0, kHeaderHeight, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events would arrive only while a button is held, and hover marks and
    // the hand cursor would not follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(kRowHeight / 2);

    animation_->setInterval(kAnimationMs);
    connect(animation_, &QTimer::timeout, this, &CSkinListCtrl::onAnimationTick);
    connect(table_, &CJobTable::rowsChanged, this, &CSkinListCtrl::onRowsChanged);
    connect(table_, &CJobTable::cellChanged, this, &CSkinListCtrl::onCellChanged);
}

void CSkinListCtrl::ClearSelection() {
    selected_.clear();
    anchor_ = -1;
    viewport()->update();
}

// A row outside the table leaves nothing selected.
void CSkinListCtrl::SelectOnly(int row) {
    selected_.clear();
    if (row >= 0 && row < table_->RowCount()) {
        selected_.append(row);
        anchor_ = row;
        EnsureVisible(row);
    }
    viewport()->update();
}

// Scrolls no further than needed. With rows of 50 and a viewport of 200, say, row 5 spans 250 to
// 300, so a bar at 0 moves to 100 and the row sits at the bottom edge.
void CSkinListCtrl::EnsureVisible(int row) {
    QScrollBar *bar = verticalScrollBar();
    const int top = row * kRowHeight;
    if (top < bar->value())
        bar->setValue(top);
    else if (top + kRowHeight > bar->value() + viewport()->height())
        bar->setValue(top + kRowHeight - viewport()->height());
}

// Keeps the selection on the same files after a row has gone: removing row 2 from a selection of
// 1, 2 and 4 leaves 1 and 3. onRowsChanged cannot do this, since it knows only the new row count.
void CSkinListCtrl::RowRemoved(int row) {
    QList<int> kept;
    for (int selected : std::as_const(selected_)) {
        if (selected != row)
            kept.append(selected > row ? selected - 1 : selected);
    }
    selected_ = kept;
    if (anchor_ == row)
        anchor_ = -1;
    else if (anchor_ > row)
        --anchor_;
    viewport()->update();
}

// The flag governs the remove button and the Delete key alike, and also the button's look, tooltip
// and cursor.
void CSkinListCtrl::SetRemoveEnabled(bool enabled) {
    removeEnabled_ = enabled;
    viewport()->update();
}

void CSkinListCtrl::AddStatusDetail(const QString &file, const QString &line) {
    // A long document may warn on many pages: the tooltip keeps the first few.
    constexpr int kMostDetailLines = 8;
    // Details are stored by file path, not by row, so they stay with their file when rows move up.
    QString detail = details_.value(file);
    // Line breaks plus one give the number of lines. The ninth call finds eight lines and adds the
    // closing note, which makes nine, so later calls return at the test below.
    const int lines = detail.isEmpty() ? 0 : static_cast<int>(detail.count('\n')) + 1;
    if (lines > kMostDetailLines)
        return;
    if (lines == kMostDetailLines)
        detail += "\n(and more)";
    else
        detail += (detail.isEmpty() ? "" : "\n") + line;
    details_.insert(file, detail);
}

// Replaces whatever AddStatusDetail has gathered for the file, so its line count starts afresh
// from this text.
void CSkinListCtrl::SetStatusDetail(const QString &file, const QString &detail) {
    details_.insert(file, detail);
}

// Gives viewport coordinates: with the bar at 30, row 0 starts at y = -30. The parts at the right
// are measured from the right edge and move when the list is resized.
QRect CSkinListCtrl::PartRect(int row, Part part) const {
    const int width = viewport()->width();
    const int y = row * kRowHeight - verticalScrollBar()->value();
    switch (part) {
    case Part::Row:
        return QRect(0, y, width, kRowHeight);
    case Part::RemoveButton:
        return QRect(10, y + 19, 18, 18);
    case Part::PdfIcon:
        return QRect(36, y + 11, 28, 34);
    case Part::StatusIcon:
        return QRect(rangeX(width), y + 10, 16, 16);
    case Part::FormatButton:
        return QRect(width - 72, y + 13, 30, 30);
    case Part::FolderButton:
        return QRect(width - 38, y + 15, 26, 26);
    case Part::None:
        break;
    }
    return {};
}

CSkinListCtrl::Part CSkinListCtrl::PartAt(const QPoint &pos, int *row) const {
    const int index = (pos.y() + verticalScrollBar()->value()) / kRowHeight;
    // The test for a negative y is needed because integer division rounds towards zero: y = -5
    // with the bar at 0 would otherwise count as row 0.
    if (pos.y() < 0 || index >= table_->RowCount()) {
        *row = -1;
        return Part::None;
    }
    *row = index;
    // Whatever lies outside these five rectangles counts as Part::Row, so a click between the
    // buttons selects the row.
    for (Part part : {Part::RemoveButton, Part::PdfIcon, Part::StatusIcon, Part::FormatButton,
                      Part::FolderButton}) {
        if (PartRect(index, part).contains(pos))
            return part;
    }
    return Part::Row;
}

// Goes by the destination cell alone; the disk is not consulted.
bool CSkinListCtrl::hasResult(int row) const {
    return !table_->Text(row, kColFileDst).trimmed().isEmpty();
}

void CSkinListCtrl::ClickPart(int row, Part part, Qt::KeyboardModifiers modifiers) {
    // Pressing and releasing below the last row arrives here with row -1, which must not reach the
    // table.
    if (row < 0 || row >= table_->RowCount())
        return;
    // The button cases return from here, so using a button leaves the selection as it was.
    switch (part) {
    case Part::RemoveButton:
        if (removeEnabled_)
            emit removeRowRequested(row);
        return;
    case Part::PdfIcon:
        emit openPathRequested(table_->Text(row, kColFile), false);
        return;
    case Part::FormatButton:
        if (hasResult(row))
            emit openPathRequested(table_->Text(row, kColFileDst), false);
        return;
    case Part::FolderButton:
        // The second argument separates the two requests for the same path: false for the file
        // itself, true for showing it in its folder.
        if (hasResult(row))
            emit openPathRequested(table_->Text(row, kColFileDst), true);
        return;
    case Part::Row:
    case Part::StatusIcon:
        break;
    case Part::None:
        return;
    }
    // Ctrl toggles one row and makes it the anchor for a later Shift click, even when it was just
    // deselected.
    if (modifiers & Qt::ControlModifier) {
        if (selected_.contains(row))
            selected_.removeAll(row);
        else
            selected_.append(row);
        anchor_ = row;
    } else if ((modifiers & Qt::ShiftModifier) && anchor_ >= 0) {
        // The anchor stays put while the range is replaced: with the anchor at 5, Shift on row 2
        // selects 2 to 5, and then Shift on row 7 selects 5 to 7.
        selected_.clear();
        for (int r = qMin(anchor_, row); r <= qMax(anchor_, row); ++r)
            selected_.append(r);
    } else {
        selected_ = {row};
        anchor_ = row;
    }
    // Ctrl clicks append in click order, but keyPressEvent takes the first and last entries as the
    // top and bottom of the selection.
    std::sort(selected_.begin(), selected_.end());
    viewport()->update();
    emit rowActivated(row);
}

// Drops indexes past the new end, so that selection and anchor cannot name rows that no longer
// exist.
void CSkinListCtrl::onRowsChanged() {
    const int rows = table_->RowCount();
    QList<int> kept;
    for (int row : std::as_const(selected_)) {
        if (row < rows)
            kept.append(row);
    }
    selected_ = kept;
    if (anchor_ >= rows)
        anchor_ = -1;
    updateScrollRange();
    viewport()->update();
}

void CSkinListCtrl::onCellChanged(int row, int column) {
    if (column == kColStatus) {
        const bool converting = statusKey(table_->Text(row, kColStatus)).contains("converting");
        // The timer is only started here; onAnimationTick stops it once no row is converting.
        if (converting && !animation_->isActive())
            animation_->start();
    }
    updateRow(row);
}

void CSkinListCtrl::onAnimationTick() {
    bool any = false;
    const int rows = table_->RowCount();
    for (int row = 0; row < rows; ++row) {
        if (statusKey(table_->Text(row, kColStatus)).contains("converting")) {
            frame_ = (frame_ + 1) % kAnimationFrames;
            // Repaints just the icon, as nothing else in the row changes from frame to frame.
            viewport()->update(PartRect(row, Part::StatusIcon));
            any = true;
        }
    }
    if (!any)
        animation_->stop();
}

// Needed after a change in the number of rows and after a resize. When all rows fit, the maximum
// is 0, and Qt pulls a larger bar value back into the range.
void CSkinListCtrl::updateScrollRange() {
    const int content = table_->RowCount() * kRowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
}

// A row that is scrolled out of view yields a rectangle outside the viewport, for which Qt paints
// nothing.
void CSkinListCtrl::updateRow(int row) {
    viewport()->update(PartRect(row, Part::Row));
}

void CSkinListCtrl::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = viewport()->geometry();
    // The header is placed by hand because it lies in the viewport's margin. It takes the full
    // widget width so that the strip also runs above the scroll bar.
    header_->setGeometry(area.left(), 0, width(), kHeaderHeight);
    updateScrollRange();
}

void CSkinListCtrl::paintHeader(QPainter &painter) {
    // Measured on the viewport, not on the wider header, so the captions stay above their columns
    // when the scroll bar takes up space.
    const int width = viewport()->width();
    painter.fillRect(QRect(0, 0, header_->width(), kHeaderHeight), QColor(248, 249, 251));
    painter.setPen(theme::kBorder);
    painter.drawLine(0, kHeaderHeight - 1, header_->width(), kHeaderHeight - 1);
    QFont font = painter.font();
    font.setPointSizeF(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(120, 128, 140));
    const int h = kHeaderHeight - 1;
    painter.drawText(QRect(kNameX, 0, 200, h), Qt::AlignVCenter | Qt::AlignLeft, "FileName");
    painter.drawText(QRect(rangeX(width), 0, 80, h), Qt::AlignVCenter | Qt::AlignLeft, "PageRange");
    painter.drawText(QRect(statusX(width) + 4, 0, 70, h), Qt::AlignVCenter | Qt::AlignLeft,
                     "Status");
    painter.drawText(QRect(width - 72, 0, 64, h), Qt::AlignVCenter | Qt::AlignLeft, "Format");
}

void CSkinListCtrl::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    const int rows = table_->RowCount();
    // Only rows touched by the dirty rectangle are drawn, which keeps the spinner's small updates
    // cheap. In an empty table last is -1 and the loop does not run.
    const int first = qMax(0, (event->rect().top() + verticalScrollBar()->value()) / kRowHeight);
    const int last =
        qMin(rows - 1, (event->rect().bottom() + verticalScrollBar()->value()) / kRowHeight);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
}

void CSkinListCtrl::paintRow(QPainter &painter, int row) {
    // The row is copied once, so the drawing below shows one state even if the worker changes a
    // cell meanwhile; that change brings a repaint of its own.
    const JobRow cells = table_->List().GetRow(row);
    auto cell = [&cells](int column) { return QString::fromStdString(cells[column]); };
    const QRect rect = PartRect(row, Part::Row);
    const int width = rect.width();
    const int y = rect.top();
    const bool selected = selected_.contains(row);
    const QString status = statusKey(cell(kColStatus));
    const bool converting = status.contains("converting");

    // Background, selection marker and separator.
    if (selected)
        painter.fillRect(rect, theme::kRowSelected);
    else if (row == hoverRow_)
        painter.fillRect(rect, theme::kRowHover);
    if (selected)
        painter.fillRect(QRect(0, y, 3, kRowHeight), theme::kAccent);
    painter.setPen(QColor(238, 240, 243));
    painter.drawLine(0, rect.bottom(), width, rect.bottom());

    // Remove button and PDF icon.
    const bool removeHot = removeEnabled_ && row == hoverRow_ && hoverPart_ == Part::RemoveButton;
    theme::PaintSvg(painter, removeHot ? "row-remove-hover" : "row-remove",
                    PartRect(row, Part::RemoveButton), removeEnabled_ ? 1.0 : 0.35);
    theme::PaintSvg(painter, "pdf", PartRect(row, Part::PdfIcon));

    // File name, then pages and size on the line below.
    QFont nameFont = painter.font();
    // The painter may still carry the font of the row drawn before, so both fonts set size and
    // weight explicitly.
    nameFont.setPointSizeF(9.5);
    nameFont.setWeight(QFont::DemiBold);
    QFont smallFont = painter.font();
    smallFont.setPointSizeF(8.5);
    smallFont.setWeight(QFont::Normal);
    painter.setFont(nameFont);
    painter.setPen(Qt::black);
    const QRect nameRect(kNameX, y + 8, kNameWidth, 20);
    painter.drawText(
        nameRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(cell(kColFileName), Qt::ElideRight, nameRect.width()));
    painter.setFont(smallFont);
    painter.setPen(theme::kGreyText);
    // Ends at 196, six pixels before the progress bar, which starts at 202.
    const QRect infoRect(kNameX, y + 29, kProgressOffset - 6, 16);
    painter.drawText(
        infoRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(cell(kColPageCount) + " Pages," + cell(kColFileSize),
                                         Qt::ElideRight, infoRect.width()));

    // Progress bar while a page is converting.
    const int percent = percentOf(cell(kColIndicator));
    // The values -1, 0 and 100 draw no bar, so it shows only between start and finish.
    if (percent >= 1 && percent <= 99) {
        // In a viewport 600 wide the bar runs from 202.5 to 438.5, twelve pixels short of the
        // status column. The half pixels centre the one-pixel border on the pixel grid.
        const QRectF bar(kNameX + kProgressOffset + 0.5, y + 32.5,
                         statusX(width) - 12 - (kNameX + kProgressOffset), 11);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::kProgressBorder, 1));
        painter.setBrush(theme::kProgressTrack);
        painter.drawRoundedRect(bar, 5.5, 5.5);
        QRectF done = bar.adjusted(1, 1, -1, -1);
        // The fill is scaled within the border: a bar 236 wide leaves 234 inside, so 50% fills
        // 117.
        done.setWidth(done.width() * percent / 100.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::kProgressDone);
        painter.drawRoundedRect(done, 4.5, 4.5);
        painter.restore();
    }

    // Status icon and page range.
    const QRect iconRect = PartRect(row, Part::StatusIcon);
    // A status with none of these fragments gets the spinner, whether or not it is converting; the
    // spinner turns only while the timer runs.
    if (status.contains("success"))
        theme::PaintSvg(painter, "success", iconRect);
    else if (status.contains("err"))
        theme::PaintSvg(painter, "failure", iconRect);
    else if (status.contains("ready"))
        theme::PaintSvg(painter, "waiting", iconRect);
    else
        paintSpinner(painter, iconRect, frame_);
    painter.setFont(smallFont);
    painter.setPen(theme::kGreyText);
    // QRect::right() is the last pixel inside. At a width of 600 the icon ends at 385 and the text
    // runs from 392 to 442, eight pixels before the status column.
    const QRect rangeRect(iconRect.right() + 7, y + 8, statusX(width) - iconRect.right() - 15, 20);
    painter.drawText(
        rangeRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(cell(kColPageRange), Qt::ElideRight, rangeRect.width()));

    // Status text, and the percentage under it while converting.
    const QRect statusRect(statusX(width) + 4, y + 8, width - 74 - statusX(width) - 4, 20);
    painter.setPen(status.contains("err") ? QColor(200, 60, 52) : theme::kGreyText);
    painter.drawText(
        statusRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(cell(kColStatus), Qt::ElideRight, statusRect.width()));
    if (converting) {
        painter.setPen(theme::kAccent);
        painter.drawText(QRect(statusRect.left(), y + 29, statusRect.width(), 16),
                         Qt::AlignVCenter | Qt::AlignLeft, cell(kColIndicator));
    }

    // Format and open-folder buttons: live only once a .docx exists.
    const bool result = !cell(kColFileDst).trimmed().isEmpty();
    for (Part part : {Part::FormatButton, Part::FolderButton}) {
        const QRect buttonRect = PartRect(row, part);
        if (result && row == hoverRow_ && hoverPart_ == part) {
            // The darker tint needs the pointer to be over the pressed button, which is also when
            // letting go would trigger it.
            const bool pressed = pressedRow_ == row && pressedPart_ == part;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pressed ? QColor(214, 228, 252) : QColor(232, 240, 254));
            painter.drawRoundedRect(QRectF(buttonRect).adjusted(-2, -1, 2, 1), 4, 4);
            painter.restore();
        }
    }
    // Without a result the badge still names the chosen format, but in grey.
    paintFormatBadge(painter, PartRect(row, Part::FormatButton).adjusted(2, 1, -2, -1),
                     cell(kColFormat), result);
    theme::PaintSvg(painter, "folder", PartRect(row, Part::FolderButton).adjusted(3, 3, -3, -3),
                    result ? 1.0 : 0.3);
}

QString CSkinListCtrl::tooltipFor(int row, Part part) const {
    const bool result = hasResult(row);
    switch (part) {
    case Part::RemoveButton:
        return removeEnabled_ ? QString("Remove this file from the list")
                              : QString("Files cannot be removed while converting");
    case Part::PdfIcon:
        return "Open the PDF file";
    case Part::FormatButton:
        return result ? "Open the converted file\n" + table_->Text(row, kColFileDst)
                      : QString("Not converted yet");
    case Part::FolderButton:
        return result ? QString("Show the converted file in its folder")
                      : QString("Not converted yet");
    case Part::StatusIcon: {
        // The status comes first and the stored details, if the file has some, follow on the lines
        // below it.
        const QString detail = details_.value(table_->Text(row, kColFile));
        const QString status = table_->Text(row, kColStatus);
        return detail.isEmpty() ? status : status + "\n" + detail;
    }
    case Part::Row:
        return table_->Text(row, kColFile);
    case Part::None:
        break;
    }
    return {};
}

bool CSkinListCtrl::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int row = -1;
        const Part part = PartAt(help->pos(), &row);
        const QString text = row >= 0 ? tooltipFor(row, part) : QString();
        // Over empty space an old tooltip is taken away. Otherwise the part's rectangle is passed
        // along, so Qt hides the text as soon as the pointer leaves that part.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), PartRect(row, part));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CSkinListCtrl::mousePressEvent(QMouseEvent *event) {
    int row = -1;
    const Part part = PartAt(event->position().toPoint(), &row);
    // Taken even for a click on empty space, so that the arrow keys, Delete and select-all work
    // afterwards.
    setFocus();
    if (row < 0) {
        if (event->button() == Qt::LeftButton)
            ClearSelection();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A right click inside the selection keeps it, so a menu can apply to several rows;
        // elsewhere the clicked row becomes the selection. This happens before the signals, whose
        // receivers then see the new state.
        if (!selected_.contains(row)) {
            selected_ = {row};
            anchor_ = row;
        }
        viewport()->update();
        emit rowActivated(row);
        emit contextMenuRequested(row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Remembered for mouseReleaseEvent, which decides about the buttons. Plain row and status icon
    // clicks act at once on the press.
    pressedRow_ = row;
    pressedPart_ = part;
    if (part == Part::Row || part == Part::StatusIcon)
        ClickPart(row, part, event->modifiers());
    updateRow(row);
}

void CSkinListCtrl::mouseReleaseEvent(QMouseEvent *event) {
    int row = -1;
    const Part part = PartAt(event->position().toPoint(), &row);
    // The press is copied and cleared before ClickPart runs, so its signal handlers find no button
    // held down.
    const int pressedRow = pressedRow_;
    const Part pressedPart = pressedPart_;
    pressedRow_ = -1;
    pressedPart_ = Part::None;
    if (pressedRow >= 0)
        updateRow(pressedRow);
    // A button acts when released over the same button it was pressed on.
    if (event->button() == Qt::LeftButton && row == pressedRow && part == pressedPart &&
        part != Part::Row && part != Part::StatusIcon)
        ClickPart(row, part, event->modifiers());
}

void CSkinListCtrl::mouseMoveEvent(QMouseEvent *event) {
    int row = -1;
    const Part part = PartAt(event->position().toPoint(), &row);
    // Repaints only when the pointer enters another part, and then both the row it left and the
    // row it entered, as each changes its look.
    if (row != hoverRow_ || part != hoverPart_) {
        if (hoverRow_ >= 0)
            updateRow(hoverRow_);
        hoverRow_ = row;
        hoverPart_ = part;
        if (row >= 0)
            updateRow(row);
    }
    // Worked out on each move, even within one part, because a result can appear or removal can be
    // switched while the pointer rests there.
    const bool clickable =
        (part == Part::RemoveButton && removeEnabled_) || part == Part::PdfIcon ||
        ((part == Part::FormatButton || part == Part::FolderButton) && hasResult(row));
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CSkinListCtrl::leaveEvent(QEvent *event) {
    if (hoverRow_ >= 0)
        updateRow(hoverRow_);
    // Cleared so that the repaint asked for above, which Qt runs later, no longer finds a hovered
    // row.
    hoverRow_ = -1;
    hoverPart_ = Part::None;
    QAbstractScrollArea::leaveEvent(event);
}

void CSkinListCtrl::keyPressEvent(QKeyEvent *event) {
    const int rows = table_->RowCount();
    // The key is consumed even when removal is disabled or nothing is selected.
    if (event->key() == Qt::Key_Delete) {
        if (removeEnabled_ && !selected_.isEmpty())
            emit removeSelectedRequested();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selected_.clear();
        for (int row = 0; row < rows; ++row)
            selected_.append(row);
        viewport()->update();
        return;
    }
    // An empty table must stay out of this branch, since the upper bound rows - 1 would be -1,
    // below the lower bound.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && rows > 0) {
        // Up moves on from the top of the selection and Down from its bottom: with rows 2 to 5
        // selected they go to 1 and 6. With no selection both lead to row 0, Up by way of -2,
        // which is clamped.
        const int current = selected_.isEmpty() ? -1
                                                : (event->key() == Qt::Key_Up ? selected_.first()
                                                                              : selected_.last());
        const int next =
            qBound(0, event->key() == Qt::Key_Up ? current - 1 : current + 1, rows - 1);
        SelectOnly(next);
        emit rowActivated(next);
        return;
    }
    // Other keys, such as Page Up and Page Down, keep the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace quillmark
