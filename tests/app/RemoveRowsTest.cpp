/*
 * Removes rows in the ways the window offers and checks the list, the selection and the option
 * panel afterwards. expectEmptyState gathers what must hold once no row is left: the placeholder
 * takes the list's place, the panel has no file, and the buttons that need a row are disabled. The
 * last test turns to a row whose file is not converted yet and so has no result to open.
 */
#include "MainWindowFixture.h"
#include "app/DlgNoItemUI.h"
#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"
#include "app/SkinListCtrl.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace quillmark::test {
namespace {

// isVisibleTo tells whether a child would appear if the window were shown, so these checks work on
// a window that never was.
void expectEmptyState(CDlg_Main &window) {
    EXPECT_TRUE(window.IsListEmpty());
    EXPECT_TRUE(window.NoItemUI()->isVisibleTo(&window));
    EXPECT_FALSE(window.ListCtrl()->isVisibleTo(&window));
    EXPECT_FALSE(window.Option()->FormatCombo()->isEnabled());
    EXPECT_FALSE(window.Option()->HasFile());
    EXPECT_TRUE(window.Option()->Caption().isEmpty());
    EXPECT_TRUE(window.Option()->Preview().isNull());
    EXPECT_FALSE(window.StatusBar()->ConvertButton()->isEnabled());
    EXPECT_FALSE(window.StatusBar()->RemoveButton()->isEnabled());
    EXPECT_FALSE(window.StatusBar()->CleanAllButton()->isEnabled());
    EXPECT_FALSE(window.StatusBar()->PanelButton()->isEnabled());
}

// Needs the exact text of the menu entry. The result is null when none matches, and the callers
// use it directly, so pass a text the menu has.
QAction *action(QMenu *menu, const QString &text) {
    for (QAction *entry : menu->actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

TEST_F(MainWindowTest, RemovingTheLastRowEveryWayShowsTheEmptyState) {
    // Each way is a closure that runs only after its file was added, so RowMenu(0) is asked for a
    // row that exists.
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"row button",
         [this] { window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::RemoveButton); }},
        {"context menu", [this] { action(window->RowMenu(0), "Delete")->trigger(); }},
        {"remove selected", [this] { window->StatusBar()->RemoveButton()->click(); }},
        {"remove all", [this] { window->StatusBar()->CleanAllButton()->click(); }},
    };
    for (const auto &[what, remove] : ways) {
        // Each round refills the list emptied by the round before, so leaving the empty state is
        // covered too. The remove-selected way needs no click first, because adding a file selects
        // its row.
        window->AddFiles({pdf(std::string(what) + ".pdf")});
        ASSERT_EQ(rows(), 1) << what;
        ASSERT_FALSE(window->IsListEmpty()) << what;
        remove();
        EXPECT_EQ(rows(), 0) << what;
        expectEmptyState(*window);
    }
}

TEST_F(MainWindowTest, RemoveSelectedKeepsTheOthersAndSelectsTheLast) {
    window->AddFiles({pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf"), pdf("d.pdf")});
    window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::Row);
    // Control adds row 2 to the selection instead of replacing row 0. Taking rows 0 and 2 out of
    // a, b, c, d leaves b and d, and the selection moves to the last row, now index 1.
    window->ListCtrl()->ClickPart(2, CSkinListCtrl::Part::Row, Qt::ControlModifier);
    window->RemoveSelected();
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, kColFileName), "b.pdf");
    EXPECT_EQ(cell(1, kColFileName), "d.pdf");
    EXPECT_EQ(window->ListCtrl()->SelectedRows(), QList<int>{1});
    EXPECT_FALSE(window->IsListEmpty());
}

TEST_F(MainWindowTest, RemoveAllResetsTheOptionPanel) {
    window->AddFiles({pdf("a.pdf"), pdf("b.pdf")});
    // Moves the combo off its default so that the return to index 0 below can be seen.
    window->Option()->FormatCombo()->setCurrentIndex(1);
    window->RemoveAll();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(window->Option()->FormatCombo()->currentIndex(), 0);
    EXPECT_EQ(window->Option()->RangeEdit()->text(), "1");
    expectEmptyState(*window);
    // Adding again leaves the empty state.
    window->AddFiles({pdf("c.pdf")});
    EXPECT_FALSE(window->IsListEmpty());
    EXPECT_TRUE(window->Option()->FormatCombo()->isEnabled());
}

TEST_F(MainWindowTest, RowButtonsOfAFileNotConvertedDoNothing) {
    window->AddFiles({pdf("a.pdf")});
    int opened = 0;
    QObject::connect(window->ListCtrl(), &CSkinListCtrl::openPathRequested,
                     [&opened](const QString &, bool) { ++opened; });
    window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::FormatButton);
    window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::FolderButton);
    EXPECT_EQ(opened, 0);
    QMenu *menu = window->RowMenu(0);
    EXPECT_FALSE(action(menu, "Open converted file")->isEnabled());
    EXPECT_FALSE(action(menu, "Open file directory")->isEnabled());
    // This entry concerns the source PDF, which exists whether or not it was converted.
    EXPECT_TRUE(action(menu, "Open pdf file")->isEnabled());
}

} // namespace
} // namespace quillmark::test
