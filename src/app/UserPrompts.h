#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quillmark {

class CDlg_Main;

// Every question the program asks the user goes through here, so that the window's behaviour
// can be driven without a person (and without a display) in tests.
class CUserPrompts {
public:
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };
    enum class Icon { Information, Warning, Error, Question };

    virtual ~CUserPrompts();

    virtual Answer Message(QWidget *parent, const QString &caption, const QString &text,
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::Warning);

    // Runs the password prompt for an encrypted file being added. Returns false when cancelled;
    // otherwise `password` and `pageCountText` hold its answer.
    virtual bool AskPassword(CDlg_Main *main, const QString &path, const QString &fileName,
                             const QString &sizeText, QString *password, QString *pageCountText);

    virtual QStringList ChooseFiles(QWidget *parent);
    // Empty when the user cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &start);
};

} // namespace quillmark
