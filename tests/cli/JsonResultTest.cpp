/*
 * Compares the JSON text that FileResultJson makes of a FileResult with literal expected lines.
 * One test checks whole records, converted and failed; the other checks how odd characters in a
 * file name are escaped or replaced.
 */
#include "cli/JsonResult.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(JsonResultTest, WritesEveryFieldOnOneLine) {
    const FileResult done{
        "in/a.pdf", std::string("out/a/PdfTransResult/a.docx"), 3, "Success!", 0.4124, "", "flow"};
    EXPECT_EQ(FileResultJson(done),
              R"({"input":"in/a.pdf","output":"out/a/PdfTransResult/a.docx","pages":3,)"
              R"("layout":"flow","status":"Success!","seconds":0.412,"error":null})");

    // No layout is given here, and the line still says "exact". A missing output becomes null,
    // just as the empty error text did above.
    const FileResult failed{"b.pdf", std::nullopt, 0, "Init err!", 0, "not a PDF"};
    EXPECT_EQ(FileResultJson(failed), R"({"input":"b.pdf","output":null,"pages":0,)"
                                      R"("layout":"exact","status":"Init err!","seconds":0.000,)"
                                      R"("error":"not a PDF"})");
}

TEST(JsonResultTest, FileNamesStayValidJson) {
    struct Case {
        std::string name;
        std::string json;
    } cases[] = {
        {"say \"hi\"\\.pdf", R"("say \"hi\"\\.pdf")"},
        {"line\nbreak\t\x01.pdf", R"("line\nbreak\t\u0001.pdf")"},
        {"\xe6\x96\x87\xe4\xbb\xb6.pdf", "\"\xe6\x96\x87\xe4\xbb\xb6.pdf\""},
        // A Linux file name need not be UTF-8; JSON text must be.
        {"bad\xff\xc3.pdf", "\"bad\xef\xbf\xbd\xef\xbf\xbd.pdf\""},
    };
    for (const Case &c : cases) {
        const std::string line = FileResultJson({c.name, std::nullopt, 0, "Ready!", 0, ""});
        // The prefix {"input": is 9 characters long, so the quoted name starts at offset 9.
        EXPECT_EQ(line.substr(9, c.json.size()), c.json) << line;
    }
}

} // namespace
} // namespace quillmark
