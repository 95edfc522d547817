/*
 * Puts the program's questions to the user through modal dialogs: a message box, the password
 * dialog and Qt's file dialogs. Each function blocks in the dialog's own event loop until it
 * closes, and reports cancelling through its result: Answer::Cancel, false, or an empty list or
 * string.
 */
#include "app/UserPrompts.h"

#include "app/DlgDecrypt.h"
#include "app/DlgMain.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quillmark {

CUserPrompts::~CUserPrompts() = default;

CUserPrompts::Answer CUserPrompts::Message(QWidget *parent, const QString &caption,
                                           const QString &text, Buttons buttons, Icon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons == Buttons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // With OkCancel, Escape or closing the box counts as Cancel; with Ok as the only button, Qt
    // reports Ok for both.
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

bool CUserPrompts::AskPassword(CDlg_Main *main, const QString &path, const QString &fileName,
                               const QString &sizeText, QString *password, QString *pageCountText) {
    CDlg_decrypt dialog(main, this);
    dialog.SetFile(path, fileName, sizeText);
    // Leaving here keeps both output strings untouched when the user cancels.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *password = dialog.Password();
    *pageCountText = dialog.PageCountText();
    return true;
}

QStringList CUserPrompts::ChooseFiles(QWidget *parent) {
    // Returns an empty list when the user cancels.
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), "Pdf Files(*.pdf)");
}

QString CUserPrompts::ChooseFolder(QWidget *parent, const QString &start) {
    return QFileDialog::getExistingDirectory(parent, "请选择结果目录：", start);
}

} // namespace quillmark
