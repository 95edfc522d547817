// Adding files to the job list: from the file dialog, the empty-list panel and dropped files.
#include "app/DlgMain.h"

#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"
#include "app/JobTable.h"
#include "app/SkinListCtrl.h"
#include "app/UserPrompts.h"
#include "jobs/FileProbe.h"
#include "jobs/JobList.h"

#include <QFileInfo>

namespace quillmark {

// Probes the file and appends one row, or returns false with the table unchanged. The duplicate
// check comes first, so a file already listed is neither opened nor asked for its password again.
bool CDlg_Main::AddFile(const QString &path, int index) {
    if (table_->FindFile(path) >= 0) {
        prompts_->Message(this, "waring",
                          path + "\n" + "has exist yet\n" +
                              "we will not add again,click ok to exit this dialog");
        return false;
    }
    // The first probe uses no password; its result decides whether the user has to be asked for
    // one.
    const FileProbe probe = ProbeFile(path.toStdString(), std::string());
    switch (probe.result) {
    case FileProbe::Result::Unreadable:
        prompts_->Message(this, "Quillmark",
                          path + "\nCan't access,please check whether the file has opened yet!\n" +
                              "If it is true,please close the file first");
        return false;
    case FileProbe::Result::TooShort:
        return false; // an empty file is skipped without a word
    case FileProbe::Result::NotPdf:
        prompts_->Message(this, "wrong file", "Please chose pdf file");
        return false;
    case FileProbe::Result::Damaged:
        // Without a page count the batch would stop at this file: refuse it now instead.
        prompts_->Message(this, "Quillmark", path + "\n" + QString::fromStdString(probe.error),
                          CUserPrompts::Buttons::Ok, CUserPrompts::Icon::Error);
        return false;
    case FileProbe::Result::Ok:
    case FileProbe::Result::NeedsPassword:
    case FileProbe::Result::WrongPassword:
        break;
    }

    const QString sizeText = QString::fromStdString(probe.sizeText);
    const QString fileName = QFileInfo(path).fileName();
    QString password;
    QString pageCountText = QString::number(probe.pageCount);
    // An encrypted file prompts even if it opened without a password. The prompt can replace both
    // the password and the page count through the pointers, and cancelling it skips the file.
    if (probe.encrypted || probe.result != FileProbe::Result::Ok) {
        if (!prompts_->AskPassword(this, path, fileName, sizeText, &password, &pageCountText))
            return false;
    }
    JobRow row = MakeJobRow(path.toStdString(), sizeText.toStdString(), 0, password.toStdString());
    // MakeJobRow was given a page count of 0, so the real text is put in here, possibly empty if
    // the prompt could not determine it.
    row[kColPageCount] = pageCountText.toStdString();
    (void)index; // rows are appended; callers pass the current row count
    table_->AddRow(row);
    return true;
}

// Skipped files do not stop the rest: three paths with one duplicate return 2. If nothing was
// added but rows exist, the last row is still selected and shown.
int CDlg_Main::AddFiles(const QStringList &paths) {
    const int before = table_->RowCount();
    int added = 0;
    for (const QString &path : paths) {
        if (AddFile(path, table_->RowCount()))
            ++added;
    }
    if (table_->RowCount() > 0)
        afterAdding(before);
    return added;
}

void CDlg_Main::OnAddFilesClicked() {
    const QStringList paths = prompts_->ChooseFiles(this);
    if (!paths.isEmpty())
        AddFiles(paths);
}

// Needs at least one row, since it works on the last one; AddFiles checks this before calling.
void CDlg_Main::afterAdding(int countBefore) {
    // Leaves the empty-list state before selecting, so that the list is visible when it receives
    // the focus.
    if (countBefore == 0 || listEmpty_) {
        listEmpty_ = false;
        relayout();
        option_->EnableAll(true);
        statusBar_->SetListButtonsEnabled(true);
    }
    const int last = table_->RowCount() - 1;
    list_->SelectOnly(last);
    list_->setFocus();
    // The second argument joins count and size: "12" and "3 MB" give "12 Pages,3 MB".
    option_->ShowFile(table_->Text(last, kColFileName),
                      table_->Text(last, kColPageCount) + " Pages," +
                          table_->Text(last, kColFileSize),
                      table_->Text(last, kColFile), table_->Text(last, kColPassword));
}

} // namespace quillmark
