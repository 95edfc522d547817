/*
 * Lets the user move a window by dragging one of its widgets, through an event filter on that
 * widget. A left press first asks the window system to do the move; only when that is refused does
 * the filter follow the mouse itself.
 */
#include "app/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quillmark {

namespace {

class CWindowDragFilter : public QObject {
public:
    // The handle owns the filter, so `handle_` stays valid for as long as the filter is installed.
    explicit CWindowDragFilter(QWidget *handle) : QObject(handle), handle_(handle) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != handle_)
            return false;
        QWidget *window = handle_->window();
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            // The window manager moves the window when it can (and snaps it as users expect).
            if (window->windowHandle() && window->windowHandle()->startSystemMove()) {
                dragging_ = false;
                return true;
            }
            dragging_ = true;
            // A press at (500, 300) on a frame at (400, 250) stores (100, 50); moving to (520,
            // 310) then puts the frame at (420, 260).
            offset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            window->move(mouse->globalPosition().toPoint() - offset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            dragging_ = false;
        return false;
    }

private:
    QWidget *handle_;
    bool dragging_ = false;
    QPoint offset_;
};

} // namespace

void EnableWindowDrag(QWidget *handle) {
    handle->installEventFilter(new CWindowDragFilter(handle));
}

} // namespace quillmark
