/*
 * Pins down how a file is judged before it becomes a job: the wording of its size, and the result,
 * error text and page count that ProbeFile returns. Each probe test builds its inputs in a
 * temporary folder or takes an encrypted sample, then compares the probe with the expected result.
 */
#include "jobs/FileProbe.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Megabytes start strictly above 1024 bytes: 1024 prints as 1.0 KB, while 1025 / 1048576 rounds to
// 0.0 MB.
TEST(FileSizeTextTest, MebibytesAboveOneKibibyteAndTrueKibibytesBelow) {
    EXPECT_EQ(FileSizeText(1536), "0.0 MB");
    EXPECT_EQ(FileSizeText(1572864), "1.5 MB");
    EXPECT_EQ(FileSizeText(1025), "0.0 MB");
    EXPECT_EQ(FileSizeText(1024), "1.0 KB");
    EXPECT_EQ(FileSizeText(512), "0.5 KB");
    EXPECT_EQ(FileSizeText(0), "0.0 KB");
}

TEST(ProbeFileTest, SortsOutWhatCannotBecomeAJob) {
    test::TempFolder dir;
    test::WriteFile(dir / "text.pdf", "hello, this is not a PDF\n");
    test::WriteFile(dir / "empty.pdf", "");
    test::WriteFile(dir / "short.pdf", "%PD");
    // Forty bytes keep the 15-byte header and the start of object 1, so the signature is intact
    // but the xref table is gone.
    test::WriteFile(dir / "cut.pdf", test::MakePdf({"BT ET"}).substr(0, 40));
    test::WriteFile(dir / "good.pdf", test::MakePdf({"", "", ""}));

    struct Case {
        std::string name;
        FileProbe::Result result;
    } cases[] = {
        {"text.pdf", FileProbe::Result::NotPdf},    {"empty.pdf", FileProbe::Result::TooShort},
        {"short.pdf", FileProbe::Result::TooShort}, {"missing.pdf", FileProbe::Result::Unreadable},
        {"", FileProbe::Result::Unreadable}, // the folder itself
        {"cut.pdf", FileProbe::Result::Damaged},    {"good.pdf", FileProbe::Result::Ok},
    };
    for (const Case &c : cases) {
        const FileProbe probe = ProbeFile((dir / c.name).string(), "");
        EXPECT_EQ(probe.result, c.result) << c.name << ": " << probe.error;
        // The error text must be empty exactly when the result is Ok.
        EXPECT_EQ(probe.error.empty(), c.result == FileProbe::Result::Ok) << c.name;
    }
    EXPECT_EQ(ProbeFile((dir / "good.pdf").string(), "").pageCount, 3);
}

TEST(ProbeFileTest, EncryptedFileNeedsItsPassword) {
    const std::string file = test::CorpusFile("extra/libreoffice-writer-password.pdf").string();
    EXPECT_EQ(ProbeFile(file, "").result, FileProbe::Result::NeedsPassword);
    EXPECT_EQ(ProbeFile(file, "wrong").result, FileProbe::Result::WrongPassword);
    // Either password opens the file, and encrypted stays true after a successful open.
    for (const char *password : {"openpassword", "permissionpassword"}) {
        const FileProbe probe = ProbeFile(file, password);
        EXPECT_EQ(probe.result, FileProbe::Result::Ok) << password;
        EXPECT_TRUE(probe.encrypted);
        EXPECT_GT(probe.pageCount, 0);
    }
}

} // namespace
} // namespace quillmark
