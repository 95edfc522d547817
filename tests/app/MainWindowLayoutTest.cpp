/*
 * Checks that the panel button hides the option panel and narrows the window, and that a second
 * click undoes both.
 */
#include "MainWindowFixture.h"
#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"

#include <QToolButton>

namespace quillmark::test {
namespace {

TEST_F(MainWindowTest, PanelSwitchCollapsesAndRestoresTheOptionPanel) {
    // The button is disabled while the list is empty.
    window->AddFiles({pdf("a.pdf")});
    const int expanded = window->width();
    ASSERT_TRUE(window->StatusBar()->PanelButton()->isEnabled());

    window->StatusBar()->PanelButton()->click();
    EXPECT_FALSE(window->IsPanelExpanded());
    // The window is never shown, so isVisible would be false in either state.
    EXPECT_FALSE(window->Option()->isVisibleTo(window.get()));
    EXPECT_EQ(window->width(), expanded - 1 - CDlg_Option::kWidth);

    window->StatusBar()->PanelButton()->click();
    EXPECT_TRUE(window->IsPanelExpanded());
    EXPECT_TRUE(window->Option()->isVisibleTo(window.get()));
    EXPECT_EQ(window->width(), expanded);
}

} // namespace
} // namespace quillmark::test
