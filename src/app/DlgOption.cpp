/*
 * Shows one PDF's preview, format and page range, and writes what the user changes back into the
 * job table at once. ShowRow carries data from the table to the controls; the on... handlers carry
 * it the other way, to the first selected row or, for the format with Apply to All ticked, to
 * every row. Filling the controls must therefore not look like a user's choice: some signals used
 * here fire only on user input, and the others are blocked meanwhile. The output folder is not
 * stored per row but read through OutputFolder. The preview is rendered in device pixels and drawn
 * by the frame at logical size.
 */
#include "app/DlgOption.h"

#include "app/AppSettings.h"
#include "app/JobTable.h"
#include "app/ShellServices.h"
#include "app/SkinListCtrl.h"
#include "app/Theme.h"
#include "app/UserPrompts.h"
#include "jobs/JobList.h"
#include "preview/PagePreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillmark {

// The preview area: a rounded frame with an eye while there is no picture, and the first page
// fitted and centred in it.
class CPreviewFrame : public QWidget {
public:
    static constexpr int kFrameRadius = 11;

    explicit CPreviewFrame(QWidget *parent) : QWidget(parent) {}

    // The picture's area: the frame less 3 pixels at the sides and 2 at top and bottom.
    QRect PictureArea() const { return rect().adjusted(3, 2, -3, -2); }

    // Changes only the background shade; a picture already set stays until SetPicture gets a null
    // image.
    void SetNoFile(bool noFile) {
        noFile_ = noFile;
        update();
    }
    void SetPicture(const QImage &image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 200, 200), 2));
        painter.setBrush(noFile_ ? QColor(227, 227, 227) : QColor(245, 245, 245));
        // The inset of 1 keeps the 2 pixel pen, which is centred on the outline, inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFrameRadius, kFrameRadius);
        const int eye = 48;
        // The eye is painted every time; a picture is drawn over it afterwards.
        theme::PaintSvg(painter, "eye", QRect((width() - eye) / 2, (height() - eye) / 2, eye, eye));
        if (!image_.isNull()) {
            // The image is measured in device pixels, the frame in logical ones. An image of 400
            // by 300 with a ratio of 2 is placed as 200 by 150.
            const QSize logical = (QSizeF(image_.size()) / image_.devicePixelRatio()).toSize();
            const QRect place = PreviewPlacement(logical, PictureArea());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // A thin shadow lifts the page off the frame.
            painter.fillRect(place.translated(1, 1), QColor(0, 0, 0, 28));
            painter.drawImage(place, image_);
        }
    }

private:
    bool noFile_ = true;
    QImage image_;
};

namespace {

constexpr const char *kDefaultRange = "1";
constexpr int kPreviewHeight = 170;

QLabel *sectionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet("color: #3f4b5b;");
    return label;
}

// Makes " /home/out " into "/home/out/". Empty or blank text stays empty and does not become "/",
// because an empty folder means writing beside each PDF.
QString withTrailingSeparator(QString folder) {
    folder = folder.trimmed();
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder;
}

} // namespace

// The order has to match the items added to format_ and the index chosen in ShowRow. An index
// outside 0 to 2, such as the -1 of a combo box with no selection, gives an empty string, which
// writeFormat ignores.
QString CDlg_Option::FormatText(int index) {
    static const char *const kFormats[] = {kFormatDocx, "txt", kFormatDocxFlowing};
    return index >= 0 && index < 3 ? kFormats[index] : QString();
}

CDlg_Option::CDlg_Option(CJobTable *table, CSkinListCtrl *list, CAppSettings *settings,
                         CUserPrompts *prompts, QWidget *parent)
    : QWidget(parent), table_(table), list_(list), settings_(settings), prompts_(prompts) {
    setFixedWidth(kWidth);

    auto *title = new QLabel("Options", this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(11.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet("color: #20262e;");

    frame_ = new CPreviewFrame(this);
    frame_->setFixedHeight(kPreviewHeight);
    captionLabel_ = new QLabel(this);
    captionLabel_->setStyleSheet("color: #808080;");
    subCaptionLabel_ = new QLabel(this);
    subCaptionLabel_->setStyleSheet("color: #808080;");
    for (QLabel *label : {captionLabel_, subCaptionLabel_})
        label->setAlignment(Qt::AlignCenter);

    auto *separator = new QFrame(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet("background: #d8dce0;");

    applyToAll_ = new QCheckBox("Apply to All", this);
    applyToAll_->setToolTip("Use this format for every file in the list");
    format_ = new QComboBox(this);
    format_->addItem("Micorsoft Word(.docx)");
    format_->addItem("Micorsoft Text(.txt)");
    format_->addItem("Word document, flowing text (.docx)");
    format_->setToolTip("The format recorded for the file; every conversion writes a Word "
                        "document, laid out exactly as the PDF or as flowing text to edit");

    allPages_ = new QRadioButton("All Pages", this);
    custom_ = new QRadioButton("Custom", this);
    rangeGroup_ = new QButtonGroup(this);
    rangeGroup_->addButton(allPages_);
    rangeGroup_->addButton(custom_);
    allPages_->setChecked(true);
    allPages_->setToolTip("Convert every page");
    custom_->setToolTip("Convert only the pages typed below");
    range_ = new QLineEdit(kDefaultRange, this);
    range_->setToolTip("Pages to convert, in this order, for example 1,5,3-12");
    // Lets eventFilter see the edit gain focus, which QLineEdit has no signal for.
    range_->installEventFilter(this);
    auto *example = new QLabel("E.g. 1,5,3-12", this);
    example->setStyleSheet("color: #8a939f;");

    folder_ = new QLineEdit(QDir::homePath() + "/orvanta/", this);
    folder_->setToolTip("Each PDF becomes <folder>/<name>/PdfTransResult/<name>.docx;\n"
                        "leave it empty to write beside each PDF");
    // Files dropped anywhere on the window are added, not typed into an edit.
    range_->setAcceptDrops(false);
    folder_->setAcceptDrops(false);
    browse_ = new QPushButton("Browse", this);
    browse_->setToolTip("Choose the output folder");
    reveal_ = new QPushButton("Reveal", this);
    reveal_->setToolTip("Open the output folder (it is created when missing)");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addSpacing(4);
    layout->addWidget(sectionLabel("Preview", this));
    layout->addWidget(frame_);
    layout->addSpacing(2);
    layout->addWidget(captionLabel_);
    layout->addWidget(subCaptionLabel_);
    layout->addSpacing(4);
    layout->addWidget(separator);
    layout->addSpacing(6);

    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(sectionLabel("Output Format:", this));
    formatRow->addStretch();
    formatRow->addWidget(applyToAll_);
    layout->addLayout(formatRow);
    layout->addWidget(format_);
    layout->addSpacing(8);

    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(sectionLabel("Page Range:", this));
    rangeRow->addStretch();
    rangeRow->addWidget(example);
    layout->addLayout(rangeRow);
    auto *checks = new QHBoxLayout;
    checks->addWidget(allPages_);
    checks->addSpacing(16);
    checks->addWidget(custom_);
    checks->addStretch();
    layout->addLayout(checks);
    layout->addWidget(range_);
    layout->addSpacing(8);

    layout->addWidget(sectionLabel("Output Directory:", this));
    layout->addWidget(folder_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browse_);
    buttons->addWidget(reveal_);
    layout->addLayout(buttons);
    layout->addStretch();

    // toggled and currentIndexChanged also fire when code changes the control, so Reset and
    // ShowRow block them where needed.
    connect(applyToAll_, &QCheckBox::toggled, this, &CDlg_Option::onApplyToAll);
    connect(format_, &QComboBox::currentIndexChanged, this, &CDlg_Option::onFormatChanged);
    // clicked, unlike toggled, is not emitted by setChecked, and textEdited is not emitted by
    // setText. ShowRow and Reset can thus set these controls without writing to the table.
    connect(allPages_, &QRadioButton::clicked, this, &CDlg_Option::onAllPages);
    connect(custom_, &QRadioButton::clicked, this, &CDlg_Option::onCustom);
    connect(range_, &QLineEdit::textEdited, this, &CDlg_Option::onRangeEdited);
    connect(browse_, &QPushButton::clicked, this, &CDlg_Option::onBrowse);
    connect(reveal_, &QPushButton::clicked, this, &CDlg_Option::onReveal);

    // Has to come after the widgets and the layout are made, since it sets the edit, the buttons,
    // the frame and the captions. The panel then stays disabled until EnableAll(true).
    Reset();
    EnableAll(false);
}

// A row outside the table is ignored and leaves the panel as it was.
void CDlg_Option::ShowRow(int row) {
    if (row < 0 || row >= table_->RowCount())
        return;
    caption_ = table_->Text(row, kColFileName);
    subCaption_ = table_->Text(row, kColPageCount) + " Pages," + table_->Text(row, kColFileSize);
    noFile_ = false;
    // The cell holds either the kAllPages mark or a typed range. For all pages the edit is only
    // disabled and keeps its old text, so the mark never appears in it.
    const QString range = table_->Text(row, kColPageRange);
    if (range == kAllPages) {
        allPages_->setChecked(true);
        range_->setEnabled(false);
    } else {
        custom_->setChecked(true);
        range_->setEnabled(true);
        range_->setText(range);
    }
    const QString format = table_->Text(row, kColFormat).trimmed();
    // "txt" gives 1 and the flowing format 2; everything else, an empty cell included, falls back
    // to 0, the exact Word layout.
    const int index = format == "txt" ? 1 : format == kFormatDocxFlowing ? 2 : 0;
    {
        // Showing a row's format is not a choice of the user: it must not be written anywhere.
        const QSignalBlocker blocker(format_);
        format_->setCurrentIndex(index < format_->count() ? index : 0);
    }
    renderPreview(table_->Text(row, kColFile), table_->Text(row, kColPassword));
    updateTexts();
}

// Leaves the format and range controls alone, so they may still show another row's values.
void CDlg_Option::ShowFile(const QString &caption, const QString &subCaption, const QString &path,
                           const QString &password) {
    caption_ = caption;
    subCaption_ = subCaption;
    noFile_ = false;
    renderPreview(path, password);
    updateTexts();
}

// The null image replaces both copies, the one Preview returns and the one in the frame, so the
// eye shows again.
void CDlg_Option::ClearFile() {
    caption_.clear();
    subCaption_.clear();
    noFile_ = true;
    preview_ = QImage();
    frame_->SetPicture(preview_);
    updateTexts();
}

// Leaves the output folder as it is, since that belongs to the whole batch. Without the blockers,
// going from index 2 to 0 with Apply to All ticked would write the docx format into every row.
void CDlg_Option::Reset() {
    range_->setText(kDefaultRange);
    {
        const QSignalBlocker formatBlocker(format_);
        const QSignalBlocker applyBlocker(applyToAll_);
        format_->setCurrentIndex(0);
        applyToAll_->setChecked(false);
    }
    allPages_->setChecked(true);
    range_->setEnabled(false);
    ClearFile();
}

// Enables range_ with the rest, whichever radio button is checked; a ShowRow call afterwards sets
// it to suit the row.
void CDlg_Option::EnableAll(bool enabled) {
    for (QWidget *control : std::initializer_list<QWidget *>{
             format_, applyToAll_, allPages_, custom_, range_, folder_, browse_, reveal_})
        control->setEnabled(enabled);
}

QString CDlg_Option::OutputFolder() const {
    return withTrailingSeparator(folder_->text());
}

// Stores the folder already trimmed and ended with a separator, so the edit shows the same text
// that OutputFolder returns.
void CDlg_Option::SetOutputFolder(const QString &folder) {
    folder_->setText(withTrailingSeparator(folder));
}

// With Apply to All ticked the selection does not matter. Otherwise only the first selected row
// changes, even if several are selected, and with no selection nothing is written.
void CDlg_Option::writeFormat(const QString &format) {
    if (format.isEmpty())
        return;
    if (applyToAll_->isChecked()) {
        for (int row = 0; row < table_->RowCount(); ++row)
            table_->SetText(row, kColFormat, format);
        return;
    }
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        table_->SetText(row, kColFormat, format);
}

// Ticking the box copies the current format to all rows straight away. Unticking restores nothing:
// the rows keep what was written.
void CDlg_Option::onApplyToAll(bool checked) {
    if (checked)
        writeFormat(FormatText(format_->currentIndex()));
}

void CDlg_Option::onFormatChanged(int index) {
    writeFormat(FormatText(index));
}

// Only the table cell is replaced; the typed range stays in the edit, and onCustom can write it
// back.
void CDlg_Option::onAllPages() {
    allPages_->setChecked(true);
    // Nothing to type for all pages.
    range_->setEnabled(false);
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        table_->SetText(row, kColPageRange, kAllPages);
}

// Runs on a click and also from eventFilter, where the button may not be checked yet, so it checks
// the button itself. The range already in the edit goes into the row even if nothing is typed.
void CDlg_Option::onCustom() {
    custom_->setChecked(true);
    // A custom range has to be typable, whatever the row showed before.
    range_->setEnabled(true);
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        table_->SetText(row, kColPageRange, range_->text().trimmed());
}

// Runs on each keystroke and does not check the text, so a half-typed range such as "1," is in the
// row until typing goes on.
void CDlg_Option::onRangeEdited() {
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        table_->SetText(row, kColPageRange, range_->text().trimmed());
}

bool CDlg_Option::eventFilter(QObject *watched, QEvent *event) {
    // Typing a range means a custom range.
    if (watched == range_ && event->type() == QEvent::FocusIn && range_->isEnabled())
        onCustom();
    // The event is only observed: passing it on lets the edit take the focus as usual.
    return QWidget::eventFilter(watched, event);
}

void CDlg_Option::onBrowse() {
    // An empty answer leaves the current folder in place.
    const QString chosen = prompts_->ChooseFolder(this, folder_->text());
    if (!chosen.isEmpty())
        SetOutputFolder(chosen);
}

void CDlg_Option::onReveal() {
    // An empty folder has nothing to open, as the output then goes beside each PDF.
    const QString folder = OutputFolder();
    if (folder.isEmpty())
        return;
    folder_->setText(folder);
    // Creates missing parent folders too, and does no harm if the folder exists.
    QDir().mkpath(folder);
    shell::OpenPath(folder);
}

// Returns false if no password gave an image. In that case neither preview_ nor the frame is
// touched.
bool CDlg_Option::renderPreview(const QString &path, const QString &password) {
    const qreal ratio = devicePixelRatioF();
    // The area is scaled to device pixels so the page stays sharp: 226 by 166 at a ratio of 1.5
    // asks for 339 by 249.
    const QSize area = frame_->PictureArea().size() * ratio;
    // The row's own password first; a preview password set for the installation after it.
    QImage image = RenderFirstPage(path.toStdString(), password.toStdString(), area);
    // The second attempt is skipped when it would only repeat the first with the same password.
    const QString previewPassword = settings_->PreviewPassword();
    if (image.isNull() && !previewPassword.isEmpty() && previewPassword != password)
        image = RenderFirstPage(path.toStdString(), previewPassword.toStdString(), area);
    if (image.isNull())
        return false; // the previous picture stays
    // Records the scale in the image, which the frame divides by to get back to logical size.
    image.setDevicePixelRatio(ratio);
    preview_ = image;
    frame_->SetPicture(preview_);
    update();
    return true;
}

void CDlg_Option::updateTexts() {
    // Worked out from the fixed panel width, 264 - 40 = 224 pixels, and not from the label, which
    // may not be laid out yet. The layout leaves 232 between its margins, so the shortened name
    // fits.
    const int width = kWidth - 40;
    captionLabel_->setText(
        captionLabel_->fontMetrics().elidedText(caption_, Qt::ElideRight, width));
    // The tooltip keeps the full name when the label shows it cut short.
    captionLabel_->setToolTip(caption_);
    subCaptionLabel_->setText(subCaption_);
    frame_->SetNoFile(noFile_);
    update();
}

// The background depends on noFile_, so a change of that flag needs the repaint that updateTexts
// asks for.
void CDlg_Option::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), noFile_ ? palette().color(QPalette::Button) : QColor(252, 252, 252));
    painter.setPen(theme::kBorder);
    painter.drawLine(0, 0, 0, height());
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace quillmark
