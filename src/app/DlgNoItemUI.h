#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillmark {

// Shown in the list's place while the list is empty: where to drop files, and a button to add.
class CDlg_NoItemUI : public QWidget {
    Q_OBJECT
public:
    explicit CDlg_NoItemUI(QWidget *parent = nullptr);

    QPushButton *AddButton() const { return add_; }

signals:
    void addFilesClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_;
    QPushButton *add_;
};

} // namespace quillmark
