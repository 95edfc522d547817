#include "app/QuillmarkApp.h"

#include "app/AppSettings.h"
#include "app/DlgMain.h"
#include "app/SingleInstance.h"
#include "app/Theme.h"
#include "app/UserPrompts.h"
#include "engine/PopplerRuntime.h"

#include <QApplication>
#include <QCommandLineParser>

#include <QScreen>
#include <QTimer>
#include <clocale>

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "0.0.0"
#endif

namespace quillmark {

int CQuillmarkApp::Run(int argc, char **argv) {
    QApplication app(argc, argv);
    // Qt takes the user's locale; the document's numbers are written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName("Orvanta");
    QApplication::setApplicationName("Quillmark");
    QApplication::setApplicationVersion(QUILLMARK_VERSION);
    QApplication::setDesktopFileName("quillmark");

    // Files named on the command line ("Open With Quillmark" in a file manager) join the list;
    // when a window already runs, they go to that window's list.
    QCommandLineParser options;
    options.setApplicationDescription("Converts PDF files into editable Word documents.");
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument("files", "PDF files to add to the list", "[FILE.pdf...]");
    options.process(app); // --help, --version and unknown options end the program here
    const QStringList files = options.positionalArguments();
    CSingleInstance instance(CSingleInstance::DefaultName());
    if (!instance.Start(files))
        return 1;

    // Poppler's process-wide state and Qt's image plugins belong to this thread, not a worker's.
    EnsurePopplerRuntime();
    theme::Apply(app);
    CAppSettings settings;
    CUserPrompts prompts;
    CDlg_Main window(&prompts, &settings);
    QObject::connect(&instance, &CSingleInstance::activationRequested, &window,
                     &CDlg_Main::BringToFront);
    QObject::connect(&instance, &CSingleInstance::filesRequested, &window,
                     [&window](const QStringList &paths) { window.AddFiles(paths); });
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - window.rect().center());
    }
    window.show();
    window.StartServices();
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.AddFiles(files); });
    return app.exec();
}

} // namespace quillmark
