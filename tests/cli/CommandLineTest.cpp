#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(CommandLineTest, ParsesConvertAndItsOptions) {
    const CommandLine cmd = ParseCommandLine(
        {"convert", "a.pdf", "-o", "out dir", "--pages", "1,3-5", "--password=pw", "b.pdf"});
    ASSERT_EQ(cmd.action, CommandLine::Action::Convert) << cmd.error;
    EXPECT_EQ(cmd.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(cmd.outputFolder, "out dir");
    EXPECT_EQ(cmd.pages, "1,3-5");
    EXPECT_EQ(cmd.password, "pw");
    EXPECT_TRUE(cmd.passwordGiven);

    const CommandLine dashed = ParseCommandLine({"convert", "--", "-odd.pdf"});
    EXPECT_EQ(dashed.files, (std::vector<std::string>{"-odd.pdf"}));
}

TEST(CommandLineTest, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
    } cases[] = {
        {{}, CommandLine::Action::Error},
        {{"convert"}, CommandLine::Action::Error},
        {{"export", "a.pdf"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "-o"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--frobnicate"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--pages", " "}, CommandLine::Action::Error},
        {{"--help"}, CommandLine::Action::Help},
        {{"convert", "a.pdf", "-h"}, CommandLine::Action::Help},
        {{"--version"}, CommandLine::Action::Version},
    };
    for (const Case &c : cases) {
        const CommandLine cmd = ParseCommandLine(c.args);
        EXPECT_EQ(cmd.action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cmd.error.empty(), c.action != CommandLine::Action::Error);
    }
}

} // namespace
} // namespace quillmark
