/*
 * Feeds argument lists, without the program's name, to ParseCommandLine and checks the CommandLine
 * it returns. Each call stands alone, so the tables can hold unrelated cases in any order. Bad
 * input is reported through the Error action and a text in error. The help text is checked for
 * naming the options and exit statuses and for its line width.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Options and files may be mixed: the two files keep their order although options stand between
// them, and a value may follow as its own argument or after an equals sign.
TEST(CommandLineTest, ParsesConvertAndItsOptions) {
    const CommandLine cmd = ParseCommandLine(
        {"convert", "a.pdf", "-o", "out dir", "--pages", "1,3-5", "--password=pw", "b.pdf"});
    ASSERT_EQ(cmd.action, CommandLine::Action::Convert) << cmd.error;
    EXPECT_EQ(cmd.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(cmd.outputFolder, "out dir");
    EXPECT_EQ(cmd.pages, "1,3-5");
    EXPECT_EQ(cmd.password, "pw");
    EXPECT_TRUE(cmd.passwordGiven);

    // The command above has no jobs option, so this is the default.
    EXPECT_EQ(cmd.jobs, 1);
    // The long form, the short form before the file and the form with an equals sign must all
    // work, and none may take a.pdf as its value. 64 is the highest count allowed; the refusals
    // below include 65.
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

    // After a bare -- everything is a file name, even when it begins with a dash.
    const CommandLine dashed = ParseCommandLine({"convert", "--", "-odd.pdf"});
    EXPECT_EQ(dashed.files, (std::vector<std::string>{"-odd.pdf"}));
}

TEST(CommandLineTest, QuietAndJsonAreSwitchesAnywhereBeforeTheDashes) {
    // The switches are independent of each other and may even come before the command, as in the
    // second case. In the last case they follow --, so they are files and both flags stay false.
    struct Case {
        std::vector<std::string> args;
        bool quiet;
        bool json;
        std::vector<std::string> files;
    } cases[] = {
        {{"convert", "a.pdf"}, false, false, {"a.pdf"}},
        {{"-q", "convert", "a.pdf"}, true, false, {"a.pdf"}},
        {{"convert", "a.pdf", "--quiet", "--json"}, true, true, {"a.pdf"}},
        {{"convert", "--json", "a.pdf", "b.pdf"}, false, true, {"a.pdf", "b.pdf"}},
        {{"convert", "a.pdf", "--", "-q", "--json"}, false, false, {"a.pdf", "-q", "--json"}},
    };
    for (const Case &c : cases) {
        const CommandLine cmd = ParseCommandLine(c.args);
        ASSERT_EQ(cmd.action, CommandLine::Action::Convert) << cmd.error;
        EXPECT_EQ(cmd.quiet, c.quiet) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cmd.json, c.json) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cmd.files, c.files) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionTheParserTakes) {
    const std::string help = UsageText();
    // Each option is searched for in exactly this form, short and long name together, so a change
    // to the help's wording has to be made here too.
    for (const char *option : {"-o, --output", "-p, --pages", "--password", "-j, --jobs",
                               "-q, --quiet", "--json", "--layout", "-h, --help", "-V, --version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    for (const char *status : {"0 when", "1 when", "2 for", "130 when"})
        EXPECT_NE(help.find(status), std::string::npos) << status;
    // It must read on an 80-column terminal.
    std::size_t start = 0;
    // Walks from newline to newline; end - start is the length of a line in bytes without its
    // newline. A last line is measured only if it ends with a newline too.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

TEST(CommandLineTest, RefusesWhatItCannotDo) {
    // Among the refusals are a missing command or file, an unknown command or option, an option
    // without its value and a blank page range. Jobs must be a number from 1 to 64. "--jobs=" has
    // an empty value and may not take b.pdf instead. A switch accepts no value, so --json=yes
    // fails, and -qq is not read as -q twice. Help and version need no file, and -h wins even in a
    // valid convert command.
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
        {{"-V"}, CommandLine::Action::Version},
        {{"convert", "a.pdf", "--json=yes"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "-qq"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--layout"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--layout", "reflow"}, CommandLine::Action::Error},
        {{"convert", "a.pdf", "--layout=flow"}, CommandLine::Action::Convert},
        {{"convert", "a.pdf", "--layout", "exact"}, CommandLine::Action::Convert},
    };
    for (const Case &c : cases) {
        const CommandLine cmd = ParseCommandLine(c.args);
        EXPECT_EQ(cmd.action, c.action) << ::testing::PrintToString(c.args);
        // The error text is filled exactly when the action is Error, so a caller can print it
        // without a further test and never finds one beside a good result.
        EXPECT_EQ(cmd.error.empty(), c.action != CommandLine::Action::Error);
    }
}

} // namespace
} // namespace quillmark
