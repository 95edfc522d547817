/*
 * Drives the main window's ways of adding PDFs (a direct AddFiles call, a drop, the two add
 * buttons) and checks the list rows, the option panel and the messages that follow. The fake
 * prompts record what would be shown and answer for the user, so a test sets a handler or the
 * files to choose before it triggers the action. The password dialog is also tested by itself,
 * without a main window.
 */
#include "MainWindowFixture.h"
#include "app/DlgDecrypt.h"
#include "app/DlgNoItemUI.h"
#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"
#include "app/SkinListCtrl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quillmark::test {
namespace {

const QString kEncrypted =
    QString::fromStdString(CorpusFile("extra/libreoffice-writer-password.pdf").string());

TEST_F(MainWindowTest, AddedFileBecomesAReadyRowAndLeavesTheEmptyState) {
    ASSERT_TRUE(window->IsListEmpty());
    const QString path = pdf("report.pdf", 3);
    EXPECT_EQ(window->AddFiles({path}), 1);

    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, kColFileName), "report.pdf");
    EXPECT_EQ(cell(0, kColPageCount), "3");
    EXPECT_EQ(cell(0, kColPageRange), "All Pages");
    EXPECT_EQ(cell(0, kColIndicator), "0%");
    EXPECT_EQ(cell(0, kColFormat), "docx");
    EXPECT_EQ(cell(0, kColStatus), "Ready!");
    EXPECT_EQ(cell(0, kColFile), path);
    EXPECT_EQ(cell(0, kColFileDst), "");
    EXPECT_EQ(cell(0, kColPassword), "");
    EXPECT_TRUE(prompts.messages.empty());

    EXPECT_FALSE(window->IsListEmpty());
    EXPECT_TRUE(window->ListCtrl()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->NoItemUI()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->StatusBar()->ConvertButton()->isEnabled());
    EXPECT_TRUE(window->Option()->FormatCombo()->isEnabled());
    // The new row is selected by the add itself, and the option panel's captions and preview
    // follow that selection.
    EXPECT_EQ(window->ListCtrl()->SelectedRows(), QList<int>{0});
    EXPECT_EQ(window->Option()->Caption(), "report.pdf");
    EXPECT_EQ(window->Option()->SubCaption(), "3 Pages," + cell(0, kColFileSize));
    EXPECT_FALSE(window->Option()->Preview().isNull());
}

// Each case passes the bad file first, so the good one is added only if AddFiles carries on after
// a refusal.
TEST_F(MainWindowTest, RefusedFilesAreSkippedAndTheOthersOfTheSelectionStillAdded) {
    struct Case {
        const char *what;
        std::string bytes;
        const char *message; // nullptr: skipped without a word
    } cases[] = {
        {"not a PDF", "just some text that is not a pdf\n", "Please chose pdf file"},
        {"empty file", "", nullptr},
        {"three bytes", "%PD", nullptr},
        {"damaged", "%PDF-1.4\ngarbage without objects\n", "damaged"},
    };
    for (const Case &c : cases) {
        prompts.messages.clear();
        // The rows of earlier cases stay in the list: in the third case `before` is 2, and the
        // good file must land in row 2.
        const int before = rows();
        const QString bad = file(std::string(c.what) + ".pdf", c.bytes);
        const QString good = pdf(std::string("after ") + c.what + ".pdf");
        EXPECT_EQ(window->AddFiles({bad, good}), 1) << c.what;
        ASSERT_EQ(rows(), before + 1) << c.what;
        EXPECT_EQ(cell(before, kColFile), good) << c.what;
        if (c.message) {
            ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
            EXPECT_TRUE(prompts.Told(c.message)) << c.what;
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << c.what;
        }
    }
    // This counter is not reset between the cases, so one check covers all four.
    EXPECT_EQ(prompts.passwordPrompts, 0);
}

TEST_F(MainWindowTest, NotAPdfUsesItsCaption) {
    window->AddFiles({file("notes.pdf", "hello world\n")});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "wrong file");
    EXPECT_EQ(prompts.messages[0].text, "Please chose pdf file");
}

// The repeated path sits within a single call, so the duplicate check must see rows added moments
// earlier by the same call: three paths give two rows and one message.
TEST_F(MainWindowTest, DuplicateIsRefusedButAnotherLetterCaseIsAdded) {
    const QString first = pdf("a.pdf");
    const QString third = pdf("c.pdf");
    EXPECT_EQ(window->AddFiles({first, first, third}), 2);
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, kColFile), first);
    EXPECT_EQ(cell(1, kColFile), third);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "waring");
    EXPECT_EQ(prompts.messages[0].text,
              first + "\nhas exist yet\nwe will not add again,click ok to exit this dialog");

    // This path differs from the first one only in the case of its letter, and it still brings the
    // list from 2 rows to 3.
    const QString upper = pdf("A.pdf");
    EXPECT_EQ(window->AddFiles({upper}), 1);
    EXPECT_EQ(rows(), 3);
}

TEST_F(MainWindowTest, FolderOrMissingFileCannotBeAccessed) {
    const QString folder = QString::fromStdString(dir.path().string());
    const QString missing = QString::fromStdString((dir / "gone.pdf").string());
    EXPECT_EQ(window->AddFiles({folder, missing}), 0);
    EXPECT_EQ(rows(), 0);
    // Each refused path gets its own message, in the order the paths were passed.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(folder + "\nCan't access"));
    EXPECT_TRUE(prompts.messages[1].text.startsWith(missing + "\nCan't access"));
    EXPECT_TRUE(window->IsListEmpty());
}

TEST_F(MainWindowTest, EncryptedFileWithPromptCancelledIsNotAddedAndTheNextOneIs) {
    // Returning false is how the handler reports that the user cancelled the prompt.
    prompts.passwordHandler = [](CDlg_Main *, const QString &, QString *, QString *) {
        return false;
    };
    const QString next = pdf("next.pdf");
    EXPECT_EQ(window->AddFiles({kEncrypted, next}), 1);
    EXPECT_EQ(prompts.passwordPrompts, 1);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, kColFile), next);
}

// Drives the real prompt: a wrong password first, then the right one.
TEST_F(MainWindowTest, EncryptedFileAnsweredInThePromptKeepsItsPasswordAndPageCount) {
    // The handler runs inside AddFiles, in place of the modal prompt. The dialog gets the same
    // fake prompts, so its error message is recorded there rather than shown. The password and
    // page count reach the new row only through the two output pointers.
    prompts.passwordHandler = [this](CDlg_Main *main, const QString &path, QString *password,
                                     QString *pageCountText) {
        CDlg_decrypt dialog(main, &prompts);
        dialog.SetFile(path, "libreoffice-writer-password.pdf", "0.0 MB");
        dialog.PasswordEdit()->setText("wrong");
        dialog.OnFinish();
        // Rejected is also the result of a QDialog that has not finished, so this shows that the
        // wrong password did not accept the dialog, which is then used again for the second try.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(prompts.Told("Password error\nPlease input correct password"));
        dialog.PasswordEdit()->setText("openpassword");
        dialog.OnFinish();
        if (dialog.result() != QDialog::Accepted)
            return false;
        *password = dialog.Password();
        *pageCountText = dialog.PageCountText();
        return true;
    };
    EXPECT_EQ(window->AddFiles({kEncrypted}), 1);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, kColPassword), "openpassword");
    // The count comes from the dialog's text, so the test asks only that it is filled in and not
    // zero.
    EXPECT_FALSE(cell(0, kColPageCount).isEmpty());
    EXPECT_NE(cell(0, kColPageCount), "0");
    // The preview tries the row's password.
    EXPECT_FALSE(window->Option()->Preview().isNull());
}

// Blanks alone keep the button disabled, while blanks around a visible character do not: "   "
// fails and " x " passes.
TEST(PasswordPromptTest, FinishNeedsAPasswordThatIsNotBlank) {
    FakePrompts prompts;
    CDlg_decrypt dialog(nullptr, &prompts);
    EXPECT_FALSE(dialog.FinishButton()->isEnabled());
    dialog.PasswordEdit()->setText("   ");
    EXPECT_FALSE(dialog.FinishButton()->isEnabled());
    dialog.PasswordEdit()->setText(" x ");
    EXPECT_TRUE(dialog.FinishButton()->isEnabled());
}

TEST(PasswordPromptTest, SlidesOpenThenShowsItsControls) {
    FakePrompts prompts;
    CDlg_decrypt dialog(nullptr, &prompts);
    dialog.SetFile("/nowhere.pdf", "nowhere.pdf", "0.1 MB");
    dialog.show();
    EXPECT_FALSE(dialog.PasswordEdit()->isVisible());
    // The controls appear only after the dialog has slid open, which needs the event loop to run,
    // so the test pumps events for up to ten seconds before looking at them.
    ASSERT_TRUE(WaitUntil([&] { return dialog.TextsShown(); }, 10000));
    EXPECT_TRUE(dialog.PasswordEdit()->isVisible());
    EXPECT_TRUE(dialog.FinishButton()->isVisible());
    EXPECT_EQ(dialog.height(), CDlg_decrypt::kHeight);
}

TEST_F(MainWindowTest, DroppedFilesAreAddedInOrder) {
    const QString a = pdf("one.pdf");
    const QString b = pdf("two.pdf");
    EXPECT_TRUE(DropFiles(window.get(), {a, b}));
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, kColFile), a);
    EXPECT_EQ(cell(1, kColFile), b);
    // After several files are added at once, the last one is selected, here row 1 of rows 0 and 1.
    EXPECT_EQ(window->ListCtrl()->SelectedRows(), QList<int>{1});
}

TEST_F(MainWindowTest, AddButtonsUseTheFileChooser) {
    prompts.filesToChoose = {pdf("chosen.pdf")};
    window->NoItemUI()->AddButton()->click();
    EXPECT_EQ(rows(), 1);
    // A different file is needed for the second button, because the same path would be refused as
    // a duplicate and the count would stay at 1.
    prompts.filesToChoose = {pdf("second.pdf")};
    window->StatusBar()->AddButton()->click();
    EXPECT_EQ(rows(), 2);
}

} // namespace
} // namespace quillmark::test
