#pragma once

#include <QImage>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillmark {

class CAppSettings;
class CJobTable;
class CPreviewFrame;
class CSkinListCtrl;
class CUserPrompts;

// The panel at the right: the shown file with a picture of its first page, its output format
// (or every file's), its page range, and the output folder of the batch. Choices are written
// straight into the job rows.
class CDlg_Option : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 264;

    CDlg_Option(CJobTable *table, CSkinListCtrl *list, CAppSettings *settings,
                CUserPrompts *prompts, QWidget *parent = nullptr);

    // Shows a row: caption, range, format and preview.
    void ShowRow(int row);
    // Caption, sub-caption and preview only (after files were added).
    void ShowFile(const QString &caption, const QString &subCaption, const QString &path,
                  const QString &password);
    // Back to the start values, with no file shown.
    void Reset();
    // The no-file look: no caption, no picture.
    void ClearFile();
    void EnableAll(bool enabled);

    // The output folder as typed, with a trailing separator when not empty.
    QString OutputFolder() const;
    void SetOutputFolder(const QString &folder);

    bool HasFile() const { return !noFile_; }
    QString Caption() const { return caption_; }
    QString SubCaption() const { return subCaption_; }
    QImage Preview() const { return preview_; }

    QComboBox *FormatCombo() const { return format_; }
    QCheckBox *ApplyToAllCheck() const { return applyToAll_; }
    QRadioButton *AllPagesCheck() const { return allPages_; }
    QRadioButton *CustomCheck() const { return custom_; }
    QLineEdit *RangeEdit() const { return range_; }
    QLineEdit *FolderEdit() const { return folder_; }

    // Format text of a drop-down index: "docx", "txt", "docx-flow" (a Word document with flowing
    // text).
    static QString FormatText(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onApplyToAll(bool checked);
    void onFormatChanged(int index);
    void onAllPages();
    void onCustom();
    void onRangeEdited();
    void onBrowse();
    void onReveal();
    void writeFormat(const QString &format);
    bool renderPreview(const QString &path, const QString &password);
    void updateTexts();

    CJobTable *table_;
    CSkinListCtrl *list_;
    CAppSettings *settings_;
    CUserPrompts *prompts_;

    CPreviewFrame *frame_;
    QLabel *captionLabel_;
    QLabel *subCaptionLabel_;
    QComboBox *format_;
    QCheckBox *applyToAll_;
    QButtonGroup *rangeGroup_;
    QRadioButton *allPages_;
    QRadioButton *custom_;
    QLineEdit *range_;
    QLineEdit *folder_;
    QPushButton *browse_;
    QPushButton *reveal_;

    QString caption_;
    QString subCaption_;
    bool noFile_ = true;
    QImage preview_;
};

} // namespace quillmark
