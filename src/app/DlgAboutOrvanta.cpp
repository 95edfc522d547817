/*
 * Builds the about box in its constructor: the logo on the left, the name and version beside it,
 * and an OK button that accepts the dialog. The version text is supplied by the caller and shown
 * as given.
 */
#include "app/DlgAboutOrvanta.h"

#include "app/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

CDlg_aboutOrvanta::CDlg_aboutOrvanta(const QString &version, QWidget *parent) : QDialog(parent) {
    setWindowTitle("About Orvanta");
    auto *logo = new QLabel(this);
    logo->setPixmap(theme::Pixmap("logo", 64, 64, devicePixelRatioF()));
    auto *name = new QLabel("Quillmark", this);
    QFont font = name->font();
    font.setPointSizeF(14);
    font.setBold(true);
    name->setFont(font);
    auto *versionLabel = new QLabel("Version:" + version, this);
    versionLabel->setStyleSheet("color: #808080;");
    auto *ok = new QPushButton("OK", this);
    ok->setProperty("primary", true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    // Equal stretches above and below keep the two text lines vertically centred against the 64
    // pixel logo.
    texts->addStretch();
    texts->addWidget(name);
    texts->addWidget(versionLabel);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(logo);
    top->addSpacing(14);
    top->addLayout(texts);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    // Only the width has a minimum: a hint of 250 by 150 becomes 320 by 150, while a wider hint is
    // kept whole.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

} // namespace quillmark
