#pragma once

#include "jobs/ConversionWorker.h"

#include <QObject>
#include <QString>

class QThread;

namespace quillmark {

class CJobTable;

// Runs the conversion worker over the job table on a thread of its own. The idle and cancel
// flags are the only state shared with the worker; its messages reach the GUI thread queued.
class CBatchRunner : public QObject {
    Q_OBJECT
public:
    explicit CBatchRunner(CJobTable *table, QObject *parent = nullptr);
    // Only a program torn down mid-batch gets here with a running worker: it is cancelled and
    // waited for, since it writes into the table.
    ~CBatchRunner() override;

    bool IsIdle() const { return batch_.idle.load() == 1; }
    bool IsCancelled() const { return batch_.cancel.load() == 1; }
    // True once the worker thread has returned (or none was started).
    bool IsStopped() const;

    // Starts a batch over the rows present now; false when one is running.
    bool Start(const QString &outputFolder);
    // Stops after the current page; that file is packaged with the pages done so far.
    void Cancel() { batch_.cancel = 1; }

signals:
    void workerMessage(const quillmark::WorkerMessage &message);
    void finished(int result);

private:
    CJobTable *table_;
    BatchState batch_;
    QThread *thread_ = nullptr;
    int result_ = 0;
};

} // namespace quillmark
