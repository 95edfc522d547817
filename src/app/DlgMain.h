#pragma once

#include <QWidget>

class QMenu;
class QTimer;

namespace quillmark {

class CAppSettings;
class CBatchRunner;
class CDlg_Caption;
class CDlg_NoItemUI;
class CDlg_Option;
class CDlg_StatusBar;
class CJobTable;
class CSkinListCtrl;
class CUpdateCheck;
class CUserPrompts;
struct WorkerMessage;

// The program's one window: its own caption bar, the job list (or the empty-list panel), the
// option panel at the right and the status bar. It adds files, removes rows, starts the batch,
// and closes only once a running batch has stopped.
class CDlg_Main : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListWidth = 560;
    static constexpr int kBodyHeight = 520;

    CDlg_Main(CUserPrompts *prompts, CAppSettings *settings, QWidget *parent = nullptr);
    ~CDlg_Main() override;

    // Start-up work that may reach outside: first-run values and the update check.
    void StartServices();

    // Adds one file as row `index`; false (after telling the user why, where that is due)
    // when it is skipped.
    bool AddFile(const QString &path, int index);
    // Adds files in order, then selects and shows the last row. Returns how many were added.
    int AddFiles(const QStringList &paths);
    void OnAddFilesClicked();

    void OnConvert();
    // Row removal; refused while a batch runs.
    void RemoveRow(int row);
    void RemoveSelected();
    void RemoveAll();
    void TogglePanel();
    void OpenPath(const QString &path, bool reveal);
    void BringToFront();

    bool IsListEmpty() const { return listEmpty_; }
    bool IsPanelExpanded() const { return expanded_; }

    CJobTable *Table() const { return table_; }
    CSkinListCtrl *ListCtrl() const { return list_; }
    CDlg_Option *Option() const { return option_; }
    CDlg_StatusBar *StatusBar() const { return statusBar_; }
    CDlg_NoItemUI *NoItemUI() const { return noItem_; }
    CDlg_Caption *Caption() const { return caption_; }
    CBatchRunner *Batch() const;
    // The caption bar's main menu and the row context menu (built on demand).
    QMenu *MainMenu();
    QMenu *RowMenu(int row);

signals:
    // The window has closed for good (not merely asked to).
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void relayout();
    void onRowsChanged();
    void onBatchStateChanged();
    void onWorkerMessage(const WorkerMessage &message);
    void onExitWaiterTick();
    void afterAdding(int countBefore);
    void showMainMenu(const QPoint &globalPos);
    void showRowMenu(int row, const QPoint &globalPos);
    void openManual();
    void openSupportMail();
    void startUpdater();
    void showAbout();

    CUserPrompts *prompts_;
    CAppSettings *settings_;
    CJobTable *table_;
    CDlg_Caption *caption_;
    CSkinListCtrl *list_;
    CDlg_NoItemUI *noItem_;
    CDlg_Option *option_;
    CDlg_StatusBar *statusBar_;
    CUpdateCheck *updateCheck_;
    QTimer *exitWaiter_;
    QWidget *dropOverlay_;
    QMenu *mainMenu_ = nullptr;
    QMenu *rowMenu_ = nullptr;
    bool expanded_ = true;
    bool listEmpty_ = true;
    int rightClickedRow_ = -1;
};

} // namespace quillmark
