/*
 * Provides the help text and turns the argument list into a CommandLine in one pass from left to
 * right. The first word that is not an option must be "convert" and the later ones are files,
 * while options may stand before, between or after them. The first problem ends the parse with an
 * Error action and a message, and help or version ends it at once. What can only be judged from
 * the full list, such as a missing command or file, is checked after the loop. The arguments must
 * not include the program's own name, which would be taken for the command.
 */
#include "cli/CommandLine.h"

namespace quillmark {

// The job limit of 64 is plain text here, while parseJobs tests against kMaxJobs, so the two have
// to be changed together.
std::string UsageText() {
    return R"(Usage: quillmark-cli convert FILE.pdf... [-o DIR] [-p RANGE] [--password PW]
                     [--layout exact|flow] [-j N] [-q] [--json]
       quillmark-cli --help | --version

Converts each PDF into an editable Word document. FILE.pdf becomes
DIR/FILE/PdfTransResult/FILE.docx, where FILE is the name without its last
extension and DIR defaults to the PDF's own folder; the pictures of its pages
go to DIR/FILE/PdfImages/, and DIR/FILE/~QuillmarkFiles/ holds the package
while it is built and is removed at the end. An existing FILE.docx is replaced.

Options:
  -o, --output DIR     folder that receives one work folder per PDF
  -p, --pages RANGE    pages to convert, e.g. "1,5,3-12" (default: all pages);
                       numbers past the end convert the last page
      --layout LAYOUT  exact (default): every line and character where the PDF
                       has it; flow: real paragraphs, headings, tables, headers
                       and footers that reflow when edited, each PDF page
                       still a page of its own
      --password PW    password of encrypted PDFs (the command line is visible
                       to other users: prefer the QUILLMARK_PASSWORD variable)
  -j, --jobs N         convert N files at once (default 1, at most 64); about
                       one per processor core is fastest
  -q, --quiet          show no progress line
      --json           print one JSON object per file instead of its path
  -h, --help           show this help and exit
  -V, --version        show the version and exit
  --                   every later argument is a file, even one starting with -

Output: the path of each .docx written, one per line on standard output, in
the order the files were given, each as soon as the files before it are done.
Progress goes to standard error when it is a terminal (not with -q); errors
and warnings go to standard error always. With --json, standard output carries
one line per input file instead, in the same order, such as
  {"input":"a.pdf","output":"a/PdfTransResult/a.docx","pages":3,
   "layout":"exact","status":"Success!","seconds":0.412,"error":null}
"output" is null when no .docx was written; "status" is "Success!", "Init err!"
(not opened), "Save err!" (pages converted, no .docx written), "Ready!" (not
started) or "Converting" (interrupted; "output" holds the pages done so far).

Files are converted in the order given; with --jobs above 1, N at a time and
those with the most pages first. Two files that share a work folder never run
at once (the later one replaces the earlier result). A file that is not a PDF,
or whose password is missing or wrong, is left out and the others convert; a
file that passes that check but then cannot be opened stops the batch: files
not started yet are not converted, files under way finish. Ctrl-C stops after
the current page of every file under way; their .docx files then hold the
pages done so far.

Exit status: 0 when every file converted, 1 when any file failed or was not
converted, 2 for a usage error, 130 when interrupted.
)";
}

namespace {

// Accepts plain digits only, so "+4", "-1" and "4 " fail, while "008" gives 8. On failure `jobs`
// keeps its old value.
bool parseJobs(const std::string &text, int &jobs) {
    // Checking length and digits first means std::stoi can neither throw nor overflow. Three
    // digits also cap the value at 999, so a larger kMaxJobs would need a longer limit here.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(text);
    if (value < 1 || value > kMaxJobs)
        return false;
    jobs = value;
    return true;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &args) {
    CommandLine cmd;
    // Returns a copy of `cmd` with whatever was parsed before the problem still in it; callers
    // should look at the action first.
    auto fail = [&cmd](const std::string &message) {
        cmd.action = CommandLine::Action::Error;
        cmd.error = message;
        return cmd;
    };
    if (args.empty())
        return fail("no command given");

    std::size_t i = 0;
    bool convert = false;
    // Set by "--" and tested by every option branch, so later arguments fall through to the last
    // two branches. The command word is still required: "-- convert -a.pdf" converts the file
    // "-a.pdf".
    bool onlyFiles = false;
    for (; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it again. The value is taken as it stands: "-o -q" names a folder "-q" and does
        // not set quiet. `arg` still refers to the option itself afterwards, which the error
        // messages rely on.
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        // Wins over mistakes further right but not over earlier ones: "-h --bad" shows the help,
        // "--bad -h" is an error.
        if (!onlyFiles && (arg == "-h" || arg == "--help")) {
            cmd.action = CommandLine::Action::Help;
            return cmd;
        }
        if (!onlyFiles && (arg == "-V" || arg == "--version")) {
            cmd.action = CommandLine::Action::Version;
            return cmd;
        }
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && (arg == "-o" || arg == "--output")) {
            if (!value(cmd.outputFolder))
                return fail("option " + arg + " needs a folder");
        } else if (!onlyFiles && arg.rfind("--output=", 0) == 0) {
            // Nine is the length of "--output="; the other joined forms cut off their own prefix
            // in the same way. When an option is repeated, the last value stays.
            cmd.outputFolder = arg.substr(9);
        } else if (!onlyFiles && (arg == "-p" || arg == "--pages")) {
            if (!value(cmd.pages))
                return fail("option " + arg + " needs a page range");
        } else if (!onlyFiles && arg.rfind("--pages=", 0) == 0) {
            cmd.pages = arg.substr(8);
        } else if (!onlyFiles && (arg == "-j" || arg == "--jobs" || arg.rfind("--jobs=", 0) == 0)) {
            // Both spellings fill `count`, so "-j 4" and "--jobs=4" go through the same check. The
            // joined form "-j4" matches neither and ends as an unknown option.
            std::string count;
            if (arg.rfind("--jobs=", 0) == 0)
                count = arg.substr(7);
            else if (!value(count))
                return fail("option " + arg + " needs a number of files");
            if (!parseJobs(count, cmd.jobs))
                return fail("option --jobs takes a number from 1 to " + std::to_string(kMaxJobs) +
                            ", not '" + count + "'");
        } else if (!onlyFiles && (arg == "-q" || arg == "--quiet")) {
            cmd.quiet = true;
        } else if (!onlyFiles && (arg == "--layout" || arg.rfind("--layout=", 0) == 0)) {
            std::string layout;
            if (arg.rfind("--layout=", 0) == 0)
                layout = arg.substr(9);
            else if (!value(layout))
                return fail("option --layout needs exact or flow");
            // The spelling must match exactly, including lower case; "Flow" is refused.
            if (layout != "exact" && layout != "flow")
                return fail("option --layout takes exact or flow, not '" + layout + "'");
            cmd.layout = layout;
        } else if (!onlyFiles && arg == "--json") {
            cmd.json = true;
        } else if (!onlyFiles && arg == "--password") {
            if (!value(cmd.password))
                return fail("option --password needs a password");
            // Kept apart from the text so that an empty password given on purpose can be told from
            // no password option.
            cmd.passwordGiven = true;
        } else if (!onlyFiles && arg.rfind("--password=", 0) == 0) {
            cmd.password = arg.substr(11);
            cmd.passwordGiven = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            // Reached only by arguments longer than one character, so a lone "-" counts as a word:
            // the command or a file name. Short options cannot be bundled: "-qh" is unknown.
            return fail("unknown option " + arg);
        } else if (!convert) {
            if (arg != "convert")
                return fail("unknown command " + arg + " (try: convert)");
            convert = true;
        } else {
            // Input order and duplicates are kept.
            cmd.files.push_back(arg);
        }
    }
    if (!convert)
        return fail("no command given (try: convert)");
    if (cmd.files.empty())
        return fail("no PDF file given");
    // Refuses a range made of blanks only, such as "  ", but lets an empty string through, just as
    // when no range is given.
    if (cmd.pages.find_first_not_of(" \t") == std::string::npos && !cmd.pages.empty())
        return fail("the page range is empty");
    cmd.action = CommandLine::Action::Convert;
    return cmd;
}

} // namespace quillmark
