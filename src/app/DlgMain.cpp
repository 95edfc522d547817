/*
 * Lays out the main window by hand, joins its widgets' signals to actions on the shared job table,
 * and gates those actions on the state of the batch. A conversion goes from the status bar's
 * button through OnConvert to the batch runner, whose messages return to onWorkerMessage as
 * details for the list. Removing rows, starting a batch and closing all require the batch to be
 * both idle and stopped. listEmpty_ and expanded_ decide which panels are visible, and a change to
 * either takes effect through relayout.
 */
#include "app/DlgMain.h"

#include "app/AppSettings.h"
#include "app/BatchRunner.h"
#include "app/DlgCaption.h"
#include "app/DlgNoItemUI.h"
#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"
#include "app/JobTable.h"
#include "app/ShellServices.h"
#include "app/SkinListCtrl.h"
#include "app/Theme.h"
#include "app/UpdateCheck.h"
#include "app/UserPrompts.h"
#include "jobs/JobList.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace quillmark {

namespace {

constexpr int kExitWaiterMs = 20;

// Drawn over the window while files are dragged over it.
class CDropOverlay : public QWidget {
public:
    explicit CDropOverlay(QWidget *parent) : QWidget(parent) {
        // Lets mouse input through to the widgets beneath, so the overlay can lie on top without
        // catching clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Veil what is below so that the invitation reads clearly.
        painter.fillRect(rect(), QColor(255, 255, 255, 242));
        painter.fillRect(rect(), QColor(45, 107, 228, 20));
        QPen pen(theme::kAccent, 2, Qt::DashLine);
        pen.setDashPattern({5, 4});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(10, 10, -10, -10), 12, 12);
        QFont font = painter.font();
        font.setPointSizeF(13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(theme::kAccentDark);
        const int picture = 72;
        // In a 520 pixel high body the text starts at 268 and the 72 pixel picture at 184, which
        // leaves 12 pixels between them.
        const QRect text(0, height() / 2 + 8, width(), 30);
        theme::PaintSvg(
            painter, "drop",
            QRect((width() - picture) / 2, text.top() - picture - 12, picture, picture));
        painter.drawText(text, Qt::AlignCenter, "Drop PDF files to add them");
    }
};

// Keeps the order of the dropped items and leaves out URLs that are not local, such as web links.
// Null data gives an empty list, which callers take as nothing to add.
QStringList localFiles(const QMimeData *mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

// The initialisers depend on the member order in the class: option_ takes table_ and list_, and
// statusBar_ takes table_, so these must already exist. All the child objects have this window as
// their parent.
CDlg_Main::CDlg_Main(CUserPrompts *prompts, CAppSettings *settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), prompts_(prompts), settings_(settings),
      table_(new CJobTable(this)), caption_(new CDlg_Caption(this)),
      list_(new CSkinListCtrl(table_, this)), noItem_(new CDlg_NoItemUI(this)),
      option_(new CDlg_Option(table_, list_, settings_, prompts_, this)),
      statusBar_(new CDlg_StatusBar(table_, this)), updateCheck_(new CUpdateCheck(this)),
      exitWaiter_(new QTimer(this)), dropOverlay_(new CDropOverlay(this)) {
    setWindowTitle("Quillmark");
    setWindowIcon(theme::Icon("logo"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_DeleteOnClose, false);

    exitWaiter_->setInterval(kExitWaiterMs);
    connect(exitWaiter_, &QTimer::timeout, this, &CDlg_Main::onExitWaiterTick);

    connect(caption_, &CDlg_Caption::menuRequested, this, &CDlg_Main::showMainMenu);
    connect(caption_, &CDlg_Caption::minimizeRequested, this, &QWidget::showMinimized);
    connect(caption_, &CDlg_Caption::closeRequested, this, &QWidget::close);

    connect(statusBar_, &CDlg_StatusBar::addFilesClicked, this, &CDlg_Main::OnAddFilesClicked);
    connect(statusBar_, &CDlg_StatusBar::removeClicked, this, &CDlg_Main::RemoveSelected);
    connect(statusBar_, &CDlg_StatusBar::cleanAllClicked, this, &CDlg_Main::RemoveAll);
    connect(statusBar_, &CDlg_StatusBar::convertClicked, this, &CDlg_Main::OnConvert);
    connect(statusBar_, &CDlg_StatusBar::panelClicked, this, &CDlg_Main::TogglePanel);
    connect(statusBar_, &CDlg_StatusBar::linkClicked, this,
            [](const QString &url) { shell::OpenLink(url); });
    connect(noItem_, &CDlg_NoItemUI::addFilesClicked, this, &CDlg_Main::OnAddFilesClicked);

    connect(list_, &CSkinListCtrl::rowActivated, option_, &CDlg_Option::ShowRow);
    connect(list_, &CSkinListCtrl::removeRowRequested, this, &CDlg_Main::RemoveRow);
    connect(list_, &CSkinListCtrl::removeSelectedRequested, this, &CDlg_Main::RemoveSelected);
    connect(list_, &CSkinListCtrl::openPathRequested, this, &CDlg_Main::OpenPath);
    connect(list_, &CSkinListCtrl::contextMenuRequested, this, &CDlg_Main::showRowMenu);
    connect(table_, &CJobTable::rowsChanged, this, &CDlg_Main::onRowsChanged);

    // The runner is obtained through the status bar, so these connections can be made only after
    // statusBar_ has been constructed.
    connect(Batch(), &CBatchRunner::workerMessage, this, &CDlg_Main::onWorkerMessage);
    connect(Batch(), &CBatchRunner::finished, this, &CDlg_Main::onBatchStateChanged);
    connect(updateCheck_, &CUpdateCheck::newVersionOffered, this, [this] {
        // Offer only what can be done: the updater must ship beside the program.
        if (shell::UpdaterProgram().isEmpty())
            return;
        if (prompts_->Message(this, "Tooltip",
                              "New version has been detected\nClick ok to start update",
                              CUserPrompts::Buttons::OkCancel,
                              CUserPrompts::Icon::Information) == CUserPrompts::Answer::Ok)
            startUpdater();
    });

    statusBar_->SetWebSite(settings_->WebSite());
    relayout();
}

CDlg_Main::~CDlg_Main() = default;

CBatchRunner *CDlg_Main::Batch() const {
    return statusBar_->Batch();
}

// First-run values are written before anything is read, so that on a first start the update check
// receives the recorded version. The web site was already set in the constructor and is set again
// here from the settings as they now stand.
void CDlg_Main::StartServices() {
    settings_->WriteFirstRunValues();
    statusBar_->SetWebSite(settings_->WebSite());
    updateCheck_->Start(settings_->UpdateLocation(), settings_->Version());
}

// Computes the fixed window size from the visible panels and places each child. One pixel is kept
// at either side for the border and one between list and options for the divider: with the panel
// closed the width is 1 + 560 + 1 = 562.
void CDlg_Main::relayout() {
    const int optionWidth = CDlg_Option::kWidth;
    const int width = 1 + kListWidth + (expanded_ ? 1 + optionWidth : 0) + 1;
    const int height = CDlg_Caption::kHeight + kBodyHeight + CDlg_StatusBar::kHeight;
    setFixedSize(width, height);
    caption_->setGeometry(0, 0, width, CDlg_Caption::kHeight);
    statusBar_->setGeometry(1, height - CDlg_StatusBar::kHeight, width - 2,
                            CDlg_StatusBar::kHeight);
    const QRect listArea(1, CDlg_Caption::kHeight, kListWidth, kBodyHeight);
    list_->setGeometry(listArea);
    noItem_->setGeometry(listArea);
    list_->setVisible(!listEmpty_);
    noItem_->setVisible(listEmpty_);
    // QRect::right() is the last pixel inside the rectangle, here 560. Adding 2 skips the divider
    // that paintEvent draws at 561, so the panel starts at 562.
    option_->setGeometry(listArea.right() + 2, CDlg_Caption::kHeight, optionWidth, kBodyHeight);
    option_->setVisible(expanded_);
    dropOverlay_->setGeometry(0, CDlg_Caption::kHeight, width, kBodyHeight);
    dropOverlay_->raise();
    update();
}

void CDlg_Main::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(theme::kBorder);
    // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // shrunk by one to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (expanded_)
        painter.drawLine(1 + kListWidth, CDlg_Caption::kHeight, 1 + kListWidth,
                         CDlg_Caption::kHeight + kBodyHeight);
}

void CDlg_Main::TogglePanel() {
    expanded_ = !expanded_;
    statusBar_->SetPanelExpanded(expanded_);
    relayout();
}

// Handles only the change from a filled list to an empty one. The opposite change belongs to
// afterAdding, and the listEmpty_ test keeps later signals on an empty table from repeating the
// work.
void CDlg_Main::onRowsChanged() {
    if (table_->RowCount() > 0 || listEmpty_)
        return;
    listEmpty_ = true;
    relayout();
    option_->EnableAll(false);
    statusBar_->SetListButtonsEnabled(false);
    option_->ClearFile();
}

void CDlg_Main::RemoveRow(int row) {
    if (!Batch()->IsIdle() || !Batch()->IsStopped())
        return; // rows are addressed by index while a batch runs
    // The list control is told only about rows the table really removed, which keeps its row-based
    // state in step.
    if (table_->RemoveRow(row))
        list_->RowRemoved(row);
}

void CDlg_Main::RemoveSelected() {
    if (!Batch()->IsIdle() || !Batch()->IsStopped())
        return;
    QList<int> rows = list_->SelectedRows();
    // Highest index first, because each removal shifts the rows after it. With rows 1 and 4
    // selected, removing 4 leaves 1 valid, whereas removing 1 first would turn 4 into 3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : std::as_const(rows)) {
        if (table_->RemoveRow(row))
            list_->RowRemoved(row);
    }
    const int count = table_->RowCount();
    if (count > 0) {
        list_->SelectOnly(count - 1);
        list_->setFocus();
        option_->ShowRow(count - 1);
    }
}

void CDlg_Main::RemoveAll() {
    if (!Batch()->IsIdle() || !Batch()->IsStopped())
        return;
    for (int row = table_->RowCount() - 1; row >= 0; --row)
        table_->RemoveRow(row);
    list_->ClearSelection();
    option_->Reset();
}

// Checks for a running batch before the empty table, so a second click during a batch gets an
// answer while a click on an empty list does nothing. Old status details are cleared before Start,
// since the new worker may post messages at once.
void CDlg_Main::OnConvert() {
    if (!Batch()->IsIdle() || !Batch()->IsStopped()) {
        prompts_->Message(this, "warning", "Files is converting,please wait...");
        return;
    }
    if (table_->RowCount() == 0)
        return;
    const QString folder = option_->OutputFolder();
    option_->SetOutputFolder(folder);
    list_->ClearStatusDetails();
    if (Batch()->Start(folder))
        onBatchStateChanged();
}

// Called after a successful start and again when the runner reports finished, so removal is
// disabled for the length of a batch and then restored.
void CDlg_Main::onBatchStateChanged() {
    const bool idle = Batch()->IsIdle() && Batch()->IsStopped();
    list_->SetRemoveEnabled(idle);
    statusBar_->SetRemoveEnabled(idle);
}

// Runs on the GUI thread, because the runner queues its messages, and may therefore open a message
// box. Details are addressed by file path, not by row number.
void CDlg_Main::onWorkerMessage(const WorkerMessage &message) {
    const QString file = QString::fromStdString(message.file);
    const QString text = QString::fromStdString(message.text);
    switch (message.kind) {
    case WorkerMessage::Kind::InitFailed:
        list_->SetStatusDetail(file, text);
        break;
    case WorkerMessage::Kind::SaveFailed:
        list_->SetStatusDetail(file, text);
        // A result open in another program is the one failure the user can fix: say so.
        if (!message.caption.empty() && !Batch()->IsCancelled())
            prompts_->Message(this, QString::fromStdString(message.caption), text);
        break;
    case WorkerMessage::Kind::PageFailed:
    case WorkerMessage::Kind::RangeWarning:
    case WorkerMessage::Kind::PageWarning:
        list_->AddStatusDetail(file, text);
        break;
    case WorkerMessage::Kind::Cancelled:
        break;
    }
}

void CDlg_Main::OpenPath(const QString &path, bool reveal) {
    if (path.trimmed().isEmpty())
        return;
    if (reveal)
        shell::RevealPath(path);
    else
        shell::OpenPath(path);
}

// A minimised window must first be restored, as raise() and activateWindow() alone would leave it
// minimised.
void CDlg_Main::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Closing during a batch takes two passes. The first ignores the event, asks the user, cancels the
// batch and starts exitWaiter_; the second comes from the timer once the worker has stopped and is
// accepted here. closed() is emitted only in that accepting branch.
void CDlg_Main::closeEvent(QCloseEvent *event) {
    if (Batch()->IsIdle() && Batch()->IsStopped()) {
        exitWaiter_->stop();
        event->accept();
        emit closed();
        return;
    }
    event->ignore();
    if (Batch()->IsCancelled())
        return; // already waiting for the worker to package the current file
    if (prompts_->Message(this, "Warning",
                          "It's conveting now,Do you want to Exit now?\nClick ok to exit",
                          CUserPrompts::Buttons::OkCancel) != CUserPrompts::Answer::Ok)
        return;
    Batch()->Cancel();
    exitWaiter_->start();
}

// Polling every 20 ms keeps the event loop running while the worker ends, so its queued messages
// are still handled. The timer stops before close() so that no further tick asks again.
void CDlg_Main::onExitWaiterTick() {
    if (Batch()->IsIdle() && Batch()->IsStopped()) {
        exitWaiter_->stop();
        close();
    }
}

void CDlg_Main::dragEnterEvent(QDragEnterEvent *event) {
    // An enter event left unaccepted means Qt delivers no drop for this drag, so the overlay
    // appears only for data that dropEvent can use.
    if (localFiles(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    dropOverlay_->show();
    dropOverlay_->raise();
}

void CDlg_Main::dragLeaveEvent(QDragLeaveEvent *) {
    dropOverlay_->hide();
}

void CDlg_Main::dropEvent(QDropEvent *event) {
    // A drop is not followed by a leave event, so the overlay has to be hidden here as well.
    dropOverlay_->hide();
    // The paths are copied out now because the mime data belongs to the event and cannot be relied
    // on when the queued call runs.
    const QStringList files = localFiles(event->mimeData());
    event->acceptProposedAction();
    // Finish the drop with the file manager first: adding may open the password prompt.
    QMetaObject::invokeMethod(
        this, [this, files] { AddFiles(files); }, Qt::QueuedConnection);
}

} // namespace quillmark
