#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimer;

namespace quillmark {

class CUserPrompts;

// The password prompt for an encrypted PDF being added: slides open below the caption bar,
// shows the file's name and size, and checks the password by opening the document with it.
class CDlg_decrypt : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 168;
    static constexpr int kSlideSteps = 5;
    static constexpr int kSlideMs = 20;

    CDlg_decrypt(QWidget *mainWindow, CUserPrompts *prompts);

    void SetFile(const QString &path, const QString &fileName, const QString &sizeText);

    QString Password() const { return password_; }
    // The document's page count after the password opened it; empty when it failed otherwise.
    QString PageCountText() const { return pageCountText_; }

    QLineEdit *PasswordEdit() const { return edit_; }
    QPushButton *FinishButton() const { return finish_; }
    QPushButton *CancelButton() const { return cancel_; }
    bool TextsShown() const { return textsShown_; }

    // Checks the typed password (the Finish button).
    void OnFinish();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onSlide();
    void updateFinish();

    CUserPrompts *prompts_;
    QWidget *mainWindow_;
    QString path_;
    QString fileName_;
    QString sizeText_;
    QString password_;
    QString pageCountText_;
    QLineEdit *edit_;
    QPushButton *cancel_;
    QPushButton *finish_;
    QTimer *slide_;
    int shownHeight_ = 0;
    bool textsShown_ = false;
};

} // namespace quillmark
