/*
 * Runs one conversion batch at a time on a worker thread and relays its messages and result as
 * signals on this object's own thread. Start refuses unless the idle flag is set and the previous
 * thread has finished.
 */
#include "app/BatchRunner.h"

#include "app/JobTable.h"

#include <QMetaObject>
#include <QThread>

namespace quillmark {

CBatchRunner::CBatchRunner(CJobTable *table, QObject *parent) : QObject(parent), table_(table) {}

CBatchRunner::~CBatchRunner() {
    if (thread_) {
        batch_.cancel = 1;
        thread_->wait();
        delete thread_;
    }
}

bool CBatchRunner::IsStopped() const {
    return !thread_ || thread_->isFinished();
}

bool CBatchRunner::Start(const QString &outputFolder) {
    if (!IsIdle() || !IsStopped())
        return false;
    // The check above guarantees the old thread has finished, or that the pointer is null on the
    // first start.
    delete thread_;
    batch_.outputFolder = outputFolder.toStdString();
    batch_.idle = 0;
    auto sink = [this](const WorkerMessage &message) {
        QMetaObject::invokeMethod(
            this, [this, message] { emit workerMessage(message); }, Qt::QueuedConnection);
    };
    thread_ = QThread::create(
        [this, sink] { result_ = RunConversionWorker(&table_->List(), batch_, sink); });
    // Queued after every message and cell change the worker posted before returning.
    connect(thread_, &QThread::finished, this, [this] { emit finished(result_); });
    thread_->start();
    return true;
}

} // namespace quillmark
