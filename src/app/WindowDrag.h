#pragma once

class QWidget;

namespace quillmark {

// Lets a left press on `handle`'s own background move its frameless top-level window.
void EnableWindowDrag(QWidget *handle);

} // namespace quillmark
