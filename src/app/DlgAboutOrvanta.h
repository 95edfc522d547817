#pragma once

#include <QDialog>

namespace quillmark {

// The about box: logo, product name and the recorded version.
class CDlg_aboutOrvanta : public QDialog {
    Q_OBJECT
public:
    CDlg_aboutOrvanta(const QString &version, QWidget *parent = nullptr);
};

} // namespace quillmark
