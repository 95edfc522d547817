#pragma once

#include <QWidget>

class QToolButton;

namespace quillmark {

// The window's own caption bar: program icon and title, main menu, minimise and close.
class CDlg_Caption : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit CDlg_Caption(QWidget *parent = nullptr);

    QToolButton *MenuButton() const { return menu_; }

signals:
    void menuRequested(const QPoint &globalPos);
    void minimizeRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *menu_;
    QToolButton *minimize_;
    QToolButton *close_;
};

} // namespace quillmark
