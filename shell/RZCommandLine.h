#pragma once
// The program's own options, read before the application object exists (so without a display):
// --help and --version answer and end the process; Qt's own options go on to the application.
#include <QString>
#include <QStringList>
#include <optional>

class RZCommandLine {
public:
    // An unknown option or a missing value: the usual exit code of a usage error.
    static constexpr int kUsageError = 2;

    struct Outcome {
        std::optional<int> exitCode;  // none: start the program
        QString out;                  // for standard output
        QString err;                  // for standard error
    };

    // What `arguments` (the program's name first) ask for.
    static Outcome Read(const QStringList& arguments);
    // Read on main()'s arguments, with the texts printed; the exit code when the process ends.
    static std::optional<int> Answer(int argc, char* argv[]);
};
