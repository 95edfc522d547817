// The caption bar's main menu and the row context menu, with the services they open.
#include "app/DlgMain.h"

#include "app/AppSettings.h"
#include "app/BatchRunner.h"
#include "app/DlgAboutOrvanta.h"
#include "app/JobTable.h"
#include "app/ShellServices.h"
#include "app/UserManual.h"
#include "app/UserPrompts.h"
#include "jobs/JobList.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>
#include <QUrlQuery>

namespace quillmark {

// The menu is a child of the dialog and is also held in mainMenu_, so the returned pointer is good
// only until the next call deletes it.
QMenu *CDlg_Main::MainMenu() {
    // Rebuilt each time so that entries follow the settings and what is installed.
    delete mainMenu_;
    mainMenu_ = new QMenu(this);
    mainMenu_->addAction("User Manual", this, &CDlg_Main::openManual);
    QAction *support = mainMenu_->addAction("Technical Support", this, &CDlg_Main::openSupportMail);
    // openSupportMail tests for an empty address again, so reaching it another way does nothing
    // either.
    support->setEnabled(!settings_->SupportAddress().isEmpty());
    mainMenu_->addSeparator();
    QAction *update = mainMenu_->addAction("Check For Update...", this, &CDlg_Main::startUpdater);
    // Both an update address and an updater program are needed. startUpdater tests neither itself
    // and relies on this entry being disabled.
    update->setEnabled(!settings_->UpdateLocation().isEmpty() &&
                       !shell::UpdaterProgram().isEmpty());
    // The lambda reads the address when clicked, while the enabled state is fixed when the menu is
    // built.
    QAction *site = mainMenu_->addAction("Visit Product Page", this,
                                         [this] { shell::OpenLink(settings_->WebSite()); });
    site->setEnabled(!settings_->WebSite().isEmpty());
    mainMenu_->addSeparator();
    QAction *social = mainMenu_->addAction("Follow Us", this,
                                           [this] { shell::OpenLink(settings_->SocialPage()); });
    social->setEnabled(!settings_->SocialPage().isEmpty());
    mainMenu_->addAction("About Orvanta", this, &CDlg_Main::showAbout);
    mainMenu_->addAction("Quit this App", this, &QWidget::close);
    return mainMenu_;
}

// The actions capture the row number by value, so they act on whichever job has that number when
// clicked. The menu has to be built anew for each row and after rows move.
QMenu *CDlg_Main::RowMenu(int row) {
    delete rowMenu_;
    rowMenu_ = new QMenu(this);
    rightClickedRow_ = row;
    // Tested once, as the menu is built: the batch has to be both idle and stopped before Delete
    // is offered.
    const bool idle = Batch()->IsIdle() && Batch()->IsStopped();
    // A blank destination cell means there is no output yet, which disables the two entries that
    // use it.
    const bool converted = !table_->Text(row, kColFileDst).trimmed().isEmpty();
    QAction *remove = rowMenu_->addAction("Delete", this, [this, row] { RemoveRow(row); });
    remove->setEnabled(idle);
    rowMenu_->addSeparator();
    rowMenu_->addAction("Open pdf file", this,
                        [this, row] { OpenPath(table_->Text(row, kColFile), false); });
    QAction *open = rowMenu_->addAction("Open converted file", this, [this, row] {
        OpenPath(table_->Text(row, kColFileDst), false);
    });
    open->setEnabled(converted);
    // Takes the converted file's path, not the PDF's, so it depends on the same cell as the entry
    // above.
    QAction *folder = rowMenu_->addAction("Open file directory", this, [this, row] {
        OpenPath(table_->Text(row, kColFileDst), true);
    });
    folder->setEnabled(converted);
    return rowMenu_;
}

// popup returns before an entry is picked, so the menu has to live on in a member, not in a local
// variable.
void CDlg_Main::showMainMenu(const QPoint &globalPos) {
    MainMenu()->popup(globalPos);
}

void CDlg_Main::showRowMenu(int row, const QPoint &globalPos) {
    RowMenu(row)->popup(globalPos);
}

void CDlg_Main::openManual() {
    const QString manual = FindUserManual(shell::ApplicationFolder());
    if (manual.isEmpty()) {
        prompts_->Message(this, "Quillmark", "manual.chm file has not exist,please contact orvanta",
                          CUserPrompts::Buttons::Ok, CUserPrompts::Icon::Information);
        return;
    }
    shell::OpenPath(manual);
}

void CDlg_Main::openSupportMail() {
    const QString address = settings_->SupportAddress();
    if (address.isEmpty())
        return;
    QUrl mail;
    mail.setScheme("mailto");
    mail.setPath(address);
    QUrlQuery query;
    query.addQueryItem("subject", "Hello");
    query.addQueryItem("body", "This is a test");
    mail.setQuery(query);
    QDesktopServices::openUrl(mail);
}

void CDlg_Main::startUpdater() {
    shell::StartUpdater(settings_->Version(), settings_->UpdateLocation());
}

// exec runs until the box is closed, so a local object lives long enough.
void CDlg_Main::showAbout() {
    CDlg_aboutOrvanta about(settings_->Version(), this);
    about.exec();
}

} // namespace quillmark
