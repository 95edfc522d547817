#pragma once

#include <string>
#include <vector>

namespace quillmark {

// The parsed command line of quillmark-cli.
struct CommandLine {
    enum class Action { Convert, Help, Version, Error };
    Action action = Action::Error;
    std::vector<std::string> files;
    std::string outputFolder; // empty: beside each PDF
    std::string pages;        // empty: every page
    std::string password;
    bool passwordGiven = false;
    int jobs = 1;       // files converted at once
    bool quiet = false; // no progress line
    bool json = false;  // one JSON object per file on standard output instead of the paths
    std::string layout = "exact"; // "exact" or "flow"
    std::string error;            // for Action::Error
};

inline constexpr int kMaxJobs = 64;

CommandLine ParseCommandLine(const std::vector<std::string> &args);

std::string UsageText();

} // namespace quillmark
