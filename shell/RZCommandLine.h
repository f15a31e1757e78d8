#pragma once
// The program's own options, read before the application object exists (so without a display):
// --help and --version answer and end the process; Qt's own options go on to the application.
// Where no platform can start, the process ends with one line instead of Qt's abort.
#include <QString>
#include <QStringList>
#include <optional>

class RZCommandLine {
public:
    // An unknown option or a missing value: the usual exit code of a usage error.
    static constexpr int kUsageError = 2;
    // No display to run on, or the answer could not be written.
    static constexpr int kCannotRun = 1;
    static constexpr int kCannotWrite = 1;

    struct Outcome {
        std::optional<int> exitCode;  // none: start the program
        QString out;                  // for standard output
        QString err;                  // for standard error
    };

    // What `arguments` (the program's name first) ask for, in this process's environment.
    static Outcome Read(const QStringList& arguments);
    // Whether the environment names a display or a platform for Qt.
    static bool HasPlatform();
    // Read on main()'s arguments, with the texts printed; the exit code when the process ends.
    static std::optional<int> Answer(int argc, char* argv[]);
};
