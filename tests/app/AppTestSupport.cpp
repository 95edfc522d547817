/*
 * Plays the user's part in the window tests: it answers prompts from prepared data, sends
 * synthetic drag and drop events, and pumps the event loop until a condition holds.
 */
#include "AppTestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace quillmark::test {

CUserPrompts::Answer FakePrompts::Message(QWidget *, const QString &caption, const QString &text,
                                          Buttons, Icon) {
    messages.push_back({caption, text});
    // Prepared answers are used up in order, one per message; once none are left, every message is
    // answered with Ok.
    if (answers.empty())
        return Answer::Ok;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakePrompts::AskPassword(CDlg_Main *main, const QString &path, const QString &,
                              const QString &, QString *password, QString *pageCountText) {
    ++passwordPrompts;
    // With no handler set, the prompt counts as cancelled, though it has already been counted.
    return passwordHandler && passwordHandler(main, path, password, pageCountText);
}

bool FakePrompts::Told(const QString &text) const {
    for (const Shown &shown : messages) {
        if (shown.text.contains(text))
            return true;
    }
    return false;
}

bool DropFiles(QWidget *target, const QStringList &paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    target->show();
    const QPoint where = target->rect().center();
    // The drop is sent only if the target accepts the drag entering it, as in a real drag.
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The files are added once the drop itself has finished.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition is tested before the clock, so even a timeout of 0 checks it once.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace quillmark::test
