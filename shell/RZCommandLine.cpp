#include "RZCommandLine.h"

#include "RZVersion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace {

// What QGuiApplication and QApplication take themselves, the X11 ones included: accepted here
// and left in the arguments for them, hidden from the help.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
    "title", "icon", "name", "visual",
};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Whether all of it was written.
bool Print(FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return true;
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

}  // namespace

RZCommandLine::Outcome RZCommandLine::Read(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash (-platform), never bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption version({"v", "version"}, QStringLiteral("Displays version information."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString program = arguments.isEmpty() ? QStringLiteral("rezmo") : QFileInfo(arguments.first()).fileName();
    Outcome outcome;
    const auto usageError = [&](const QString& what) {
        outcome.exitCode = kUsageError;
        outcome.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, what);
        return outcome;
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // The program takes no arguments but options.
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        outcome.exitCode = 0;
        // Without an application object the parser cannot know the program's name.
        outcome.out = parser.helpText().replace(QLatin1String("<executable_name>"), program);
    } else if (parser.isSet(version)) {
        outcome.exitCode = 0;
        outcome.out = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(REZMO_VERSION));
    } else if (!parser.isSet(QStringLiteral("platform")) && !parser.isSet(QStringLiteral("display")) &&
               !HasPlatform()) {
        // Qt would abort without one, leaving a core file.
        outcome.exitCode = kCannotRun;
        outcome.err = QStringLiteral("%1: cannot start: no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM "
                                     "are not set, and no -platform or -display was given)\n")
                          .arg(program);
    }
    return outcome;
}

bool RZCommandLine::HasPlatform()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

std::optional<int> RZCommandLine::Answer(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Outcome outcome = Read(arguments);
    // An answer that did not reach its reader is no success.
    if (!Print(stdout, outcome.out) && outcome.exitCode == 0)
        return kCannotWrite;
    Print(stderr, outcome.err);
    return outcome.exitCode;
}
