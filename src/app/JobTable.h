#pragma once

#include "jobs/JobList.h"

#include <QObject>
#include <QString>

#include <functional>

namespace quillmark {

// The job list as the window sees it. Rows are added and removed on the GUI thread only; cell
// changes made by the worker thread arrive here as queued signals, so no widget is ever touched
// from that thread.
class CJobTable : public QObject {
    Q_OBJECT
public:
    explicit CJobTable(QObject *parent = nullptr);
    ~CJobTable() override;

    JobList &List() { return list_; }

    int RowCount() const { return list_.RowCount(); }
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString &text);
    int AddRow(const JobRow &row);
    bool RemoveRow(int row);

    // Index of the first row whose "File" cell, trimmed, equals `path` exactly; -1 when none.
    int FindFile(const QString &path) const;

    // Called on the thread that changed a cell, before the change is forwarded to the GUI thread.
    // Set it only while no batch runs.
    void SetChangeObserver(std::function<void(int row, int column)> observer);

signals:
    // On the GUI thread: one cell changed.
    void cellChanged(int row, int column);
    // On the GUI thread: rows were added or removed.
    void rowsChanged();

private:
    JobList list_;
    std::function<void(int, int)> observer_;
};

} // namespace quillmark
