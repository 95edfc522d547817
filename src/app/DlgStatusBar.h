#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillmark {

class CBatchRunner;
class CJobTable;

// The bottom bar: add, remove and remove-all, the option panel switch, the maker's link and
// Convert. It holds the batch (idle and cancel flags, output folder) that Convert starts.
class CDlg_StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    CDlg_StatusBar(CJobTable *table, QWidget *parent = nullptr);

    CBatchRunner *Batch() const { return batch_; }

    // Remove, remove all, convert and the panel switch need rows.
    void SetListButtonsEnabled(bool enabled);
    // Rows cannot be removed while a batch runs.
    void SetRemoveEnabled(bool enabled);
    // The maker's web site; the link is hidden while it is empty.
    void SetWebSite(const QString &url);
    void SetPanelExpanded(bool expanded);

    QToolButton *AddButton() const { return add_; }
    QToolButton *RemoveButton() const { return remove_; }
    QToolButton *CleanAllButton() const { return cleanAll_; }
    QToolButton *PanelButton() const { return panel_; }
    QPushButton *ConvertButton() const { return convert_; }

signals:
    void addFilesClicked();
    void removeClicked();
    void cleanAllClicked();
    void convertClicked();
    void panelClicked();
    void linkClicked(const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateRemoveButtons();

    CBatchRunner *batch_;
    QToolButton *add_;
    QToolButton *remove_;
    QToolButton *cleanAll_;
    QToolButton *panel_;
    QLabel *link_;
    QPushButton *convert_;
    bool listEnabled_ = false;
    bool removeEnabled_ = true;
};

} // namespace quillmark
