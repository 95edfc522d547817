#pragma once

#include "AppTestSupport.h"
#include "app/AppSettings.h"
#include "app/DlgMain.h"
#include "app/JobTable.h"
#include "jobs/JobList.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillmark::test {

// A main window over fake prompts, with a temporary folder for PDFs and results.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : window(std::make_unique<CDlg_Main>(&prompts, &settings)) {}
    ~MainWindowTest() override { window.reset(); }

    // A PDF of `pages` empty pages in the temporary folder.
    QString pdf(const std::string &name, int pages = 1) {
        const auto path = dir / name;
        WriteFile(path,
                  MakePdf(std::vector<std::string>(pages, "BT /F1 12 Tf 72 700 Td (Hi) Tj ET")));
        return QString::fromStdString(path.string());
    }
    QString file(const std::string &name, const std::string &bytes) {
        const auto path = dir / name;
        WriteFile(path, bytes);
        return QString::fromStdString(path.string());
    }
    QString cell(int row, int column) const { return window->Table()->Text(row, column); }
    int rows() const { return window->Table()->RowCount(); }

    TempFolder dir;
    FakePrompts prompts;
    CAppSettings settings;
    std::unique_ptr<CDlg_Main> window;
};

} // namespace quillmark::test
