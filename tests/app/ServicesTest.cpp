/*
 * Tests the services around the main window: the single-instance handover, the manual lookup, the
 * stored settings, the update check and the opening of links. The instance tests start several
 * CSingleInstance objects with one name inside this process and use WaitUntil to let the event
 * loop deliver their signals. The settings test shares the program's default QSettings store, so
 * it clears it before and after. The other tests mostly compare return values and need no event
 * loop.
 */
#include "AppTestSupport.h"
#include "app/AppSettings.h"
#include "app/ShellServices.h"
#include "app/SingleInstance.h"
#include "app/UpdateCheck.h"
#include "app/UserManual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillmark::test {
namespace {

TEST(SingleInstanceTest, ASecondStartBringsTheFirstForwardAndGivesUp) {
    // The process id keeps test programs running side by side apart, and the suffix does the same
    // for the tests within one program.
    const QString name =
        "quillmark-test-" + QString::number(QCoreApplication::applicationPid()) + "-single";
    CSingleInstance first(name);
    ASSERT_TRUE(first.Start());
    QSignalSpy activated(&first, &CSingleInstance::activationRequested);
    CSingleInstance second(name);
    EXPECT_FALSE(second.Start());
    ASSERT_TRUE(WaitUntil([&] { return activated.count() > 0; }, 10000));
}

TEST(SingleInstanceTest, FilesGivenToASecondStartGoToTheFirst) {
    const QString name =
        "quillmark-test-" + QString::number(QCoreApplication::applicationPid()) + "-files";
    CSingleInstance first(name);
    ASSERT_TRUE(first.Start());
    QSignalSpy handed(&first, &CSingleInstance::filesRequested);
    QSignalSpy activated(&first, &CSingleInstance::activationRequested);
    // The paths hold a space, a line break, a percent sequence and a non-ASCII letter, so the
    // handover may neither split at newlines nor decode or drop characters.
    const QStringList files = {"/tmp/a b.pdf", "/tmp/line\nbreak%20.pdf", "/tmp/\u6587.pdf"};
    CSingleInstance second(name);
    EXPECT_FALSE(second.Start(files));
    ASSERT_TRUE(WaitUntil([&] { return activated.count() > 0; }, 10000));
    // Checked without a wait of its own, which relies on filesRequested being emitted no later
    // than activationRequested.
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed.at(0).at(0).toStringList(), files);

    // A start without files only brings the window forward.
    CSingleInstance third(name);
    EXPECT_FALSE(third.Start());
    ASSERT_TRUE(WaitUntil([&] { return activated.count() > 1; }, 10000));
    EXPECT_EQ(handed.count(), 1);
}

TEST(SingleInstanceTest, ASocketLeftByACrashedInstanceDoesNotLockUsOut) {
    const QString name =
        "quillmark-test-" + QString::number(QCoreApplication::applicationPid()) + "-stale";
    {
        // The inner scope ends this instance before the next one starts under the same name.
        CSingleInstance crashed(name);
        ASSERT_TRUE(crashed.Start());
    }
    CSingleInstance next(name);
    EXPECT_TRUE(next.Start());
}

TEST(UserManualTest, TheInstalledManualBesideBinComesFirstThenTheSourceTree) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    // The lookup is given the program's folder with a trailing slash and finds the installed
    // manual in share/ next to bin/.
    const QString bin = prefix.filePath("bin") + "/";

    // Not installed (a build tree): the manual of the source tree, which ships with the project.
    const QString fromSource = FindUserManual(bin);
    ASSERT_FALSE(fromSource.isEmpty());
    EXPECT_TRUE(fromSource.endsWith("docs/manual/index.html")) << fromSource.toStdString();

    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/quillmark/manual"));
    // An empty page is enough, as the lookup goes by the file's presence and not its content.
    QFile page(prefix.filePath("share/quillmark/manual/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // The expected path is canonical, so a temporary folder reached through a symbolic link still
    // compares equal. canonicalFilePath gives an empty string for a missing file, so the page must
    // exist by now.
    EXPECT_EQ(FindUserManual(bin),
              QFileInfo(prefix.filePath("share/quillmark/manual/index.html")).canonicalFilePath());
}

TEST(SingleInstanceTest, NameDerivesFromTheInstanceKey) {
    // Just the beginning is compared; whatever follows the last dash is left open.
    EXPECT_TRUE(CSingleInstance::DefaultName().startsWith("quillmark-pdf-convert-20150708143056-"));
}

TEST(AppSettingsTest, FirstRunWritesTheVersionOnceAndEmptyEndpoints) {
    // Starts from an empty store, since a version kept from an earlier run would stop the
    // first-run values from being written.
    QSettings().clear();
    CAppSettings settings;
    settings.WriteFirstRunValues();
    EXPECT_EQ(settings.Version(), "1.0.0.1");
    EXPECT_EQ(QSettings().value("UpdateInicator").toInt(), 0);
    EXPECT_TRUE(settings.UpdateLocation().isEmpty());
    EXPECT_TRUE(settings.WebSite().isEmpty());
    EXPECT_TRUE(settings.SupportAddress().isEmpty());
    EXPECT_TRUE(settings.PreviewPassword().isEmpty());

    // With a version already stored, a second call must leave it alone: 2.0 stays and does not go
    // back to 1.0.0.1.
    QSettings().setValue("Version", "2.0");
    settings.WriteFirstRunValues();
    EXPECT_EQ(settings.Version(), "2.0");
    // The checks above are EXPECTs, which do not end the test, so this cleanup is reached even
    // when one of them fails.
    QSettings().clear();
}

TEST(UpdateCheckTest, ReadsTheVersionInsideTheRootsFirstChild) {
    // The version is trimmed and taken from the first child alone: with 3 in the first and 4 in
    // the second, the result is 3. A missing version, text that is not XML and empty input all
    // give an empty string.
    struct Case {
        const char *xml;
        const char *version;
    } cases[] = {
        {"<update><app><name>q</name><version> 1.2.0.0 </version></app></update>", "1.2.0.0"},
        {"<?xml version=\"1.0\"?>\r\n<u><a><version>3</version></a><b><version>4</version></b></u>",
         "3"},
        {"<update><version>1.0</version></update>", ""}, // not inside the first child
        {"<update><app></app></update>", ""},
        {"not xml at all", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseOfferedVersion(c.xml), c.version) << c.xml;
}

TEST(UpdateCheckTest, OnlyAnHttpLocationIsEverFetched) {
    // A slash is added where the location lacks one, as the second case shows, and is not doubled
    // where it has one. Schemes other than http and https give an empty address.
    EXPECT_EQ(UpdateFileUrl("https://example.org/quillmark/"),
              "https://example.org/quillmark/App_Update.xml");
    EXPECT_EQ(UpdateFileUrl("http://example.org/q"), "http://example.org/q/App_Update.xml");
    EXPECT_EQ(UpdateFileUrl(""), "");
    EXPECT_EQ(UpdateFileUrl("file:///etc/"), "");
    EXPECT_EQ(UpdateFileUrl("ftp://example.org/"), "");
    CUpdateCheck check;
    // Without a location there is nothing to fetch, and Start reports that by returning false.
    EXPECT_FALSE(check.Start("", "1.0.0.1"));
}

TEST(ShellServicesTest, UpdaterGetsAnArgumentListAndMustExistBesideUs) {
    const QStringList args =
        shell::UpdaterArguments("1.0.0.1", "/opt/q/quillmark-update", "https://example.org/q/");
    // The whole list is compared, so the order of the arguments counts as well as their values.
    EXPECT_EQ(args, (QStringList{"1.0.0.1", "/opt/q/quillmark-update", "https://example.org/q/",
                                 "App_Update.xml", "Quillmark for windows", "1"}));
    // The test program has no updater beside it.
    EXPECT_TRUE(shell::UpdaterProgram().isEmpty());
    // No updater was found above, so the start must report failure.
    EXPECT_FALSE(shell::StartUpdater("1.0.0.1", "https://example.org/q/"));
}

TEST(ShellServicesTest, OnlyWebAndMailLinksAreOpened) {
    // Only refusals are tried here: an empty link, a file link, a script link and a blank path
    // must each return false.
    EXPECT_FALSE(shell::OpenLink(""));
    EXPECT_FALSE(shell::OpenLink("file:///etc/passwd"));
    EXPECT_FALSE(shell::OpenLink("javascript:alert(1)"));
    EXPECT_FALSE(shell::OpenPath("   "));
}

} // namespace
} // namespace quillmark::test
