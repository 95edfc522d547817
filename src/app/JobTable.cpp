/*
 * Presents the job list to Qt code, turning its std::string cells into QString and its single
 * change callback into two signals. A change first reaches the observer, on the thread that made
 * it, and is then emitted as a signal on this object's thread.
 */
#include "app/JobTable.h"

#include <QMetaObject>

namespace quillmark {

CJobTable::CJobTable(QObject *parent) : QObject(parent) {
    list_.SetChangeListener([this](int row, int column) {
        if (observer_)
            observer_(row, column);
        // Direct on the GUI thread, queued from the worker; dropped if this object is gone.
        QMetaObject::invokeMethod(
            this,
            [this, row, column] {
                // A negative column marks a change of the rows themselves rather than of one cell.
                if (column < 0)
                    emit rowsChanged();
                else
                    emit cellChanged(row, column);
            },
            Qt::AutoConnection);
    });
}

// Detaches the callback first, because it captures this object and list_ is destroyed after
// observer_.
CJobTable::~CJobTable() {
    list_.SetChangeListener({});
}

QString CJobTable::Text(int row, int column) const {
    return QString::fromStdString(list_.GetText(row, column));
}

void CJobTable::SetText(int row, int column, const QString &text) {
    list_.SetText(row, column, text.toStdString());
}

int CJobTable::AddRow(const JobRow &row) {
    return list_.AddRow(row);
}

bool CJobTable::RemoveRow(int row) {
    return list_.RemoveRow(row);
}

int CJobTable::FindFile(const QString &path) const {
    const int rows = list_.RowCount();
    for (int row = 0; row < rows; ++row) {
        if (Text(row, kColFile).trimmed() == path)
            return row;
    }
    return -1;
}

void CJobTable::SetChangeObserver(std::function<void(int, int)> observer) {
    observer_ = std::move(observer);
}

} // namespace quillmark
