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

    EXPECT_EQ(cmd.jobs, 1);
    struct JobsCase {
        std::vector<std::string> args;
        int jobs;
    } jobsCases[] = {
        {{"convert", "a.pdf", "--jobs", "2"}, 2},
        {{"convert", "-j", "3", "a.pdf"}, 3},
        {{"convert", "a.pdf", "--jobs=64"}, 64},
    };
    for (const JobsCase &c : jobsCases) {
        const CommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.action, CommandLine::Action::Convert) << parsed.error;
        EXPECT_EQ(parsed.jobs, c.jobs) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.files, (std::vector<std::string>{"a.pdf"}));
    }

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
        {{"convert", "a.pdf", "--jobs"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--jobs", "0"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--jobs", "65"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "-j", "two"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--jobs=", "b.pdf"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--jobs=-1"}, CommandLine::Action::Error},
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
