#pragma once

namespace quillmark {

// The application object: sets the program up, keeps it to one instance, runs the window.
class CQuillmarkApp {
public:
    // Returns the program's exit code: 1 when another instance was asked to come forward.
    int Run(int argc, char **argv);
};

} // namespace quillmark
