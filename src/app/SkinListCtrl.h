#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>

class QTimer;

namespace quillmark {

class CJobTable;

// The job list as owner-drawn rows: remove button, PDF icon, file name with pages and size and
// a progress bar while converting, status icon and page range, status text, and the format and
// open-folder buttons of the converted file.
class CSkinListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // What a point of a row is.
    enum class Part { None, Row, RemoveButton, PdfIcon, StatusIcon, FormatButton, FolderButton };

    static constexpr int kRowHeight = 56;
    static constexpr int kHeaderHeight = 28;
    static constexpr int kAnimationFrames = 7;

    explicit CSkinListCtrl(CJobTable *table, QWidget *parent = nullptr);

    // Selection, in ascending row order.
    QList<int> SelectedRows() const { return selected_; }
    int FirstSelectedRow() const { return selected_.isEmpty() ? -1 : selected_.first(); }
    void ClearSelection();
    // Selects only `row` and scrolls it into view.
    void SelectOnly(int row);
    void EnsureVisible(int row);
    // Keeps the selection on the same rows after `row` was removed.
    void RowRemoved(int row);

    // Rows may not be removed while a batch runs.
    void SetRemoveEnabled(bool enabled);
    bool RemoveEnabled() const { return removeEnabled_; }

    // The cause shown in the status tooltip of a failed file.
    void SetStatusDetail(const QString &file, const QString &detail);
    // Adds a line to it: a page that failed or was not converted whole, a page range warning.
    void AddStatusDetail(const QString &file, const QString &line);
    // Forgets every file's detail, when a new batch starts.
    void ClearStatusDetails() { details_.clear(); }

    // Where the parts of a row are, in viewport coordinates.
    QRect PartRect(int row, Part part) const;
    Part PartAt(const QPoint &viewportPos, int *row) const;

    // Acts as a left click on a part of a row (the row buttons and the row itself).
    void ClickPart(int row, Part part, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

signals:
    // A row was clicked with either button: the option panel shows it.
    void rowActivated(int row);
    void removeRowRequested(int row);
    void removeSelectedRequested();
    void openPathRequested(const QString &path, bool reveal);
    void contextMenuRequested(int row, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onRowsChanged();
    void onCellChanged(int row, int column);
    void onAnimationTick();
    void updateScrollRange();
    void updateRow(int row);
    void paintHeader(QPainter &painter);
    void paintRow(QPainter &painter, int row);
    QString tooltipFor(int row, Part part) const;
    bool hasResult(int row) const;

    CJobTable *table_;
    QWidget *header_;
    friend class CSkinListHeader;
    QTimer *animation_;
    QList<int> selected_;
    QHash<QString, QString> details_;
    int anchor_ = -1;
    int hoverRow_ = -1;
    Part hoverPart_ = Part::None;
    int pressedRow_ = -1;
    Part pressedPart_ = Part::None;
    int frame_ = 0;
    bool removeEnabled_ = true;
};

} // namespace quillmark
