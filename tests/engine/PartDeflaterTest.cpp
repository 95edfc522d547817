/*
 * Feeds text to a PartDeflater in pieces, then hands the finished stream to ZipArchive and reads
 * the package back. Finish fills a DeflatedPart, which tells AddFolder which entry is already
 * compressed and where its stream lies. The second test covers streams that are given up or cannot
 * be written, where Finish must refuse.
 */
#include "engine/PartDeflater.h"
#include "engine/ZipArchive.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillmark {
namespace {
namespace fs = std::filesystem;

// Markup-like text of a few megabytes, so the stream spans many deflate blocks.
std::string sampleText() {
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += "<w:r>\r\n<w:t>word " + std::to_string(i * 7919 % 100003) + "</w:t>\r\n</w:r>\r\n";
    return text;
}

TEST(PartDeflaterTest, StreamDeflatedAlongsideIsStoredAsItStandsAndReadsBack) {
    test::TempFolder dir;
    const fs::path package = dir / "package";
    fs::create_directories(package / "word");
    const std::string text = sampleText();
    std::ofstream(package / "word" / "document.xml", std::ios::binary) << text;
    std::ofstream(package / "[Content_Types].xml", std::ios::binary) << "<Types/>";

    const fs::path stream = package / "document.xml.deflate";
    PartDeflater deflater("word/document.xml", stream, kPartDeflateLevel);
    // Uneven pieces, as pages come: one byte, a large block, the rest.
    deflater.Append(std::string_view(text).substr(0, 1));
    deflater.Append(std::string_view(text).substr(1, 1000000));
    // The pieces must join without a gap: 1 + 1,000,000 characters are gone, so the rest starts at
    // 1000001.
    deflater.Append(std::string_view(text).substr(1000001));
    DeflatedPart part;
    ASSERT_TRUE(deflater.Finish(part));
    EXPECT_EQ(part.size, text.size());
    // Holds once Finish has returned: the whole stream is on disk by then.
    EXPECT_EQ(part.compressedSize, fs::file_size(stream));
    EXPECT_LT(part.compressedSize, text.size() / 4);

    ZipArchive archive;
    ASSERT_TRUE(archive.Create(dir / "out.zip"));
    ASSERT_TRUE(archive.AddFolder(package, {part}));
    ASSERT_TRUE(archive.Close()) << archive.Error();
    EXPECT_EQ(test::ZipEntries(dir / "out.zip"),
              (std::vector<std::string>{"[Content_Types].xml", "word/document.xml"}))
        << "the stream's own file stays out of the package";
    EXPECT_EQ(test::ZipEntry(dir / "out.zip", "word/document.xml"), text);
}

TEST(PartDeflaterTest, AbandonedStreamIsRefusedAndLeavesNoFile) {
    test::TempFolder dir;
    const fs::path stream = dir / "document.xml.deflate";
    {
        // The block ends the deflater's life before the check that its file is gone.
        PartDeflater deflater("word/document.xml", stream, kPartDeflateLevel);
        deflater.Append("<w:body>");
        deflater.Abandon();
        deflater.Append("ignored");
        DeflatedPart part;
        EXPECT_FALSE(deflater.Finish(part));
        EXPECT_TRUE(part.entryName.empty());
    }
    EXPECT_FALSE(fs::exists(stream));

    // A stream that cannot be written is refused too, and the writer is never held up by it.
    PartDeflater unwritable("word/document.xml", dir / "missing" / "x.deflate", kPartDeflateLevel);
    const std::string text = sampleText();
    for (int i = 0; i < 20; ++i)
        unwritable.Append(text);
    DeflatedPart part;
    EXPECT_FALSE(unwritable.Finish(part));
}

} // namespace
} // namespace quillmark
