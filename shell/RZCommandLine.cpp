#include "RZCommandLine.h"

#include "RZVersion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace {

// What QGuiApplication and QApplication take themselves: accepted here and left in the
// arguments for them, hidden from the help.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
};
const char* const kQtFlags[] = {"reverse", "widgetcount"};

void Print(FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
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
    if (!parser.parse(arguments)) {
        outcome.exitCode = kUsageError;
        outcome.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, parser.errorText());
        return outcome;
    }
    if (parser.isSet(help)) {
        outcome.exitCode = 0;
        // Without an application object the parser cannot know the program's name.
        outcome.out = parser.helpText().replace(QLatin1String("<executable_name>"), program);
    } else if (parser.isSet(version)) {
        outcome.exitCode = 0;
        outcome.out = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(REZMO_VERSION));
    }
    return outcome;
}

std::optional<int> RZCommandLine::Answer(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Outcome outcome = Read(arguments);
    Print(stdout, outcome.out);
    Print(stderr, outcome.err);
    return outcome.exitCode;
}
