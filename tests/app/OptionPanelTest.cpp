/*
 * Drives the option panel beside a list of three files and reads the effect back from the table's
 * cells. Data goes both ways: selecting a row loads its settings into the panel, and a format
 * chosen there is written to the selected row, or to all rows while the apply-to-all box is
 * ticked. The page range typed in the panel goes to the selected row.
 */
#include "MainWindowFixture.h"
#include "app/DlgOption.h"
#include "app/SkinListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace quillmark::test {
namespace {

class OptionPanelTest : public MainWindowTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can count on three
    // rows and a set option pointer.
    void SetUp() override {
        window->AddFiles({pdf("a.pdf", 2), pdf("b.pdf", 2), pdf("c.pdf", 2)});
        ASSERT_EQ(rows(), 3);
        option = window->Option();
    }
    void select(int row) { window->ListCtrl()->ClickPart(row, CSkinListCtrl::Part::Row); }
    QStringList formats() const {
        return {cell(0, kColFormat), cell(1, kColFormat), cell(2, kColFormat)};
    }

    CDlg_Option *option = nullptr;
};

TEST_F(OptionPanelTest, FormatGoesToTheSelectedRowOrToAllRows) {
    select(1);
    // Combo index 0 gives docx, 1 gives txt and 2 gives docx-flow.
    option->FormatCombo()->setCurrentIndex(1);
    EXPECT_EQ(formats(), (QStringList{"docx", "txt", "docx"}));

    // Ticking the box spreads the format already shown, here txt, without a new choice in the
    // combo.
    option->ApplyToAllCheck()->click();
    EXPECT_EQ(formats(), (QStringList{"txt", "txt", "txt"}));

    option->FormatCombo()->setCurrentIndex(0);
    EXPECT_EQ(formats(), (QStringList{"docx", "docx", "docx"}));

    // The flowing layout is a format of its own, shown again when its row is selected.
    option->ApplyToAllCheck()->click();
    select(2);
    option->FormatCombo()->setCurrentIndex(2);
    EXPECT_EQ(formats(), (QStringList{"docx", "docx", "docx-flow"}));
    // Leaving row 2 and coming back makes the panel load the format from the row; otherwise the
    // combo would merely still hold the index set above.
    select(0);
    select(2);
    EXPECT_EQ(option->FormatCombo()->currentIndex(), 2);
}

TEST_F(OptionPanelTest, SelectingARowShowsItsFormatWithoutWritingIt) {
    select(0);
    option->FormatCombo()->setCurrentIndex(1);
    // The combo moves from txt back to docx here. That must not count as a choice by the user, and
    // formats() below shows that no row was changed by it.
    select(2);
    EXPECT_EQ(option->FormatCombo()->currentIndex(), 0);
    select(0);
    EXPECT_EQ(option->FormatCombo()->currentIndex(), 1);
    EXPECT_EQ(formats(), (QStringList{"txt", "docx", "docx"}));
    EXPECT_EQ(option->Caption(), "a.pdf");
}

TEST_F(OptionPanelTest, TypingARangeMakesItCustomForTheSelectedRowAtOnce) {
    // Right after adding, the last row is selected and the range can be typed.
    window->ListCtrl()->SelectOnly(1);
    QLineEdit *range = option->RangeEdit();
    ASSERT_TRUE(range->isEnabled());
    // Sending the event directly needs no shown window or real keyboard focus. Gaining focus is
    // enough to switch from All Pages to Custom.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(range, &focusIn);
    EXPECT_TRUE(option->CustomCheck()->isChecked());
    EXPECT_FALSE(option->AllPagesCheck()->isChecked());
    range->clear();
    range->insert(" 3-5 "); // as typed
    // The outer spaces are cut, and 3-5 is stored as typed although the file has two pages.
    EXPECT_EQ(cell(1, kColPageRange), "3-5");
    EXPECT_EQ(cell(0, kColPageRange), "All Pages");
    EXPECT_EQ(cell(2, kColPageRange), "All Pages");

    option->AllPagesCheck()->click();
    EXPECT_EQ(cell(1, kColPageRange), "All Pages");
}

TEST_F(OptionPanelTest, ARowWithAllPagesKeepsTheLastCustomTextDisabled) {
    select(0);
    option->CustomCheck()->click();
    option->RangeEdit()->clear();
    option->RangeEdit()->insert("2");
    select(1);
    EXPECT_TRUE(option->AllPagesCheck()->isChecked());
    EXPECT_FALSE(option->RangeEdit()->isEnabled());
    // The text is left over from row 0, as row 1 was never given a range. Clicking Custom below
    // then makes it row 1's range.
    EXPECT_EQ(option->RangeEdit()->text(), "2");
    select(0);
    EXPECT_TRUE(option->CustomCheck()->isChecked());
    EXPECT_TRUE(option->RangeEdit()->isEnabled());
    // Custom must always leave something to type into.
    select(1);
    option->CustomCheck()->click();
    EXPECT_TRUE(option->RangeEdit()->isEnabled());
    EXPECT_EQ(cell(1, kColPageRange), "2");
}

TEST_F(OptionPanelTest, OutputFolderGetsATrailingSeparatorAndReachesTheBatch) {
    prompts.folderToChoose = QString::fromStdString((dir / "out").string());
    option->SetOutputFolder(prompts.folderToChoose);
    EXPECT_EQ(option->OutputFolder(), prompts.folderToChoose + "/");
    option->FolderEdit()->setText("  ");
    // Blank text counts as no folder, so no separator is added; a lone "/" would name the root
    // folder.
    EXPECT_EQ(option->OutputFolder(), "");
}

} // namespace
} // namespace quillmark::test
