/*
 * Asks for a PDF's password in a frameless dialog that grows downwards from the main window's
 * caption bar. SetFile must come before the dialog is shown, because paintEvent draws only a white
 * background while the name or size is empty. A timer started in showEvent drives onSlide until
 * the full height is reached, and only then do the controls appear. OnFinish probes the file with
 * the typed password and either keeps the dialog open for another try or accepts, leaving the
 * password and page count for the caller to read.
 */
#include "app/DlgDecrypt.h"

#include "app/DlgCaption.h"
#include "app/Theme.h"
#include "app/UserPrompts.h"
#include "jobs/FileProbe.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace quillmark {

namespace {
const QRect kNameRect(180, 40, 225, 17);
const QRect kSizeRect(180, 64, 225, 17);
const QRect kLockRect(44, 34, 92, 92);
} // namespace

CDlg_decrypt::CDlg_decrypt(QWidget *mainWindow, CUserPrompts *prompts)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint), prompts_(prompts),
      mainWindow_(mainWindow), slide_(new QTimer(this)) {
    setWindowTitle("Password");
    setModal(true);
    setFixedSize(kWidth, 1); // a window cannot be 0 pixels high

    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setPlaceholderText("Password");
    edit_->setGeometry(180, 92, 225, 28);
    cancel_ = new QPushButton("Cancel", this);
    // Placed from the right edge: Finish spans 315 to 405, in line with the right end of the edit
    // field (180 + 225), and Cancel starts at 217, which leaves a gap of 8.
    cancel_->setGeometry(kWidth - 35 - 2 * 90 - 8, kHeight - 42, 90, 28);
    finish_ = new QPushButton("Finish", this);
    finish_->setGeometry(kWidth - 35 - 90, kHeight - 42, 90, 28);
    finish_->setProperty("primary", true);
    finish_->setDefault(true);
    finish_->setEnabled(false);
    // Their positions are those of the fully open dialog, so they stay hidden until the slide
    // ends.
    for (QWidget *control : std::initializer_list<QWidget *>{edit_, cancel_, finish_})
        control->hide();

    slide_->setInterval(kSlideMs);
    connect(slide_, &QTimer::timeout, this, &CDlg_decrypt::onSlide);
    connect(edit_, &QLineEdit::textChanged, this, &CDlg_decrypt::updateFinish);
    connect(finish_, &QPushButton::clicked, this, &CDlg_decrypt::OnFinish);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        slide_->stop();
        reject();
    });
}

void CDlg_decrypt::SetFile(const QString &path, const QString &fileName, const QString &sizeText) {
    path_ = path;
    fileName_ = fileName;
    sizeText_ = sizeText;
}

void CDlg_decrypt::showEvent(QShowEvent *event) {
    // Just below the main window's caption bar, centred on it.
    if (mainWindow_) {
        const QPoint top = mainWindow_->mapToGlobal(QPoint(0, CDlg_Caption::kHeight));
        move(top.x() + mainWindow_->width() / 2 - kWidth / 2, top.y());
    }
    shownHeight_ = 0;
    textsShown_ = false;
    slide_->start();
    QDialog::showEvent(event);
}

// Each tick adds 168 / 5 = 33 pixels in integer division, giving 33, 66, 99, 132 and 165. The
// sixth tick reaches 198, which is cut to 168 and ends the slide. The clamp is therefore what
// makes the final height exact.
void CDlg_decrypt::onSlide() {
    shownHeight_ += kHeight / kSlideSteps;
    if (shownHeight_ > kHeight) {
        shownHeight_ = kHeight;
        textsShown_ = true;
        slide_->stop();
        edit_->show();
        cancel_->show();
        finish_->show();
        edit_->setFocus();
    }
    setFixedSize(kWidth, qMax(1, shownHeight_));
    update();
}

void CDlg_decrypt::updateFinish() {
    finish_->setEnabled(!edit_->text().trimmed().isEmpty());
}

void CDlg_decrypt::OnFinish() {
    // Trimming serves only to reject blank input; the password is stored and tried exactly as
    // typed, outer spaces included.
    if (edit_->text().trimmed().isEmpty())
        return;
    password_ = edit_->text();
    const FileProbe probe = ProbeFile(path_.toStdString(), password_.toStdString());
    if (probe.result == FileProbe::Result::WrongPassword) {
        prompts_->Message(this, "error", "Password error\nPlease input correct password",
                          CUserPrompts::Buttons::Ok, CUserPrompts::Icon::Error);
        // Back to typing: the message box took the focus away.
        activateWindow();
        edit_->selectAll();
        edit_->setFocus();
        return;
    }
    // Every result other than WrongPassword closes the dialog as accepted, so a caller must be
    // ready for an empty page count.
    pageCountText_ =
        probe.result == FileProbe::Result::Ok ? QString::number(probe.pageCount) : QString();
    slide_->stop();
    accept();
}

void CDlg_decrypt::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (fileName_.isEmpty() || sizeText_.isEmpty())
        return;
    // An accent strip on top, a quiet border, the lock.
    painter.fillRect(QRect(0, 0, width(), 3), theme::kAccent);
    painter.setPen(theme::kBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 243, 255));
    painter.drawEllipse(kLockRect);
    // The insets leave a 52 by 52 picture inside the 92 pixel circle, raised 2 pixels above its
    // centre.
    theme::PaintSvg(painter, "lock", kLockRect.adjusted(20, 18, -20, -22));
    // During the slide only the frame and lock are drawn; the name and size appear together with
    // the controls.
    if (!textsShown_)
        return;
    QFont font = painter.font();
    font.setPointSizeF(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(theme::kText);
    painter.drawText(
        kNameRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(fileName_, Qt::ElideRight, kNameRect.width()));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(theme::kGreyText);
    painter.drawText(
        kSizeRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(sizeText_, Qt::ElideRight, kSizeRect.width()));
}

} // namespace quillmark
