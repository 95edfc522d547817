#pragma once

#include "app/UserPrompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quillmark::test {

// Answers the program's questions from a script and records what it told the user.
class FakePrompts : public CUserPrompts {
public:
    struct Shown {
        QString caption;
        QString text;
    };
    // The password prompt's part: false to cancel, else fill the answer.
    using PasswordHandler = std::function<bool(CDlg_Main *main, const QString &path,
                                               QString *password, QString *pageCountText)>;

    Answer Message(QWidget *parent, const QString &caption, const QString &text,
                   Buttons buttons = Buttons::Ok, Icon icon = Icon::Warning) override;
    bool AskPassword(CDlg_Main *main, const QString &path, const QString &fileName,
                     const QString &sizeText, QString *password, QString *pageCountText) override;
    QStringList ChooseFiles(QWidget *) override { return filesToChoose; }
    QString ChooseFolder(QWidget *, const QString &) override { return folderToChoose; }

    // Whether a message containing `text` was shown.
    bool Told(const QString &text) const;

    std::vector<Shown> messages;
    std::deque<Answer> answers; // Ok once they run out
    PasswordHandler passwordHandler;
    int passwordPrompts = 0;
    QStringList filesToChoose;
    QString folderToChoose;
};

// Drags files over `target` and drops them there, as a file manager does; true when the
// window took them.
bool DropFiles(QWidget *target, const QStringList &paths);

// Runs the event loop until `done` holds; false when it still does not after `timeoutMs`.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 60000);

} // namespace quillmark::test
