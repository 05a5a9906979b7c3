// The qovara program: the headless subcommands, and (without one) the app's window, which is a
// program of its own beside this one. This one links Qt Core, Network and WebSockets only, so a
// host without a window stays small.
#include "cli/host_command.h"
#include "cli/layouts_command.h"
#include "cli/send_command.h"
#include "platform/settings_preferences_store.h"
#include "program_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kUsage[] = "Usage: qovara [host [--port N] [--discovery-port N] [--tls-port N | --no-tls] [--json]\n"
                          "              | PAIRING_TEXT --play LAYOUT_ID\n"
                          "              | send --host ADDRESS [--port N] --pin PIN [--json]\n"
                          "              | layouts list | layouts export ID | layouts import FILE|-\n"
                          "              | --version]\n";

// Whether the first argument is a pairing link, as the desktop hands over a qvo: link the user
// opened (scheme names compare without regard to case).
bool isPairingLink(const char *argument)
{
    return QByteArray(argument).toLower().startsWith("qvo:");
}

// Replaces this process with the window program, which takes the same arguments; returns only
// when it cannot be started.
int runWindow(char **argv)
{
    const QByteArray program = QFile::encodeName(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QVO_WINDOW_PROGRAM)));
    argv[0] = const_cast<char *>(program.constData());
    ::execv(program.constData(), argv);
    std::fprintf(stderr, "qovara: cannot start the window program %s: %s\n", program.constData(),
                 std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qvo::setProgramIdentity();
    qvo::tellInputDiagnosticsOnStandardError();

    if (argc < 2 || (argc == 4 && qstrcmp(argv[2], "--play") == 0) || isPairingLink(argv[1]))
        return runWindow(argv);

    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::printf("qovara %s\n", qvo::kAppVersion.data());
        return 0;
    }

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.takeFirst();
    if (command == QLatin1String("host"))
        return qvo::runHostCommand(args);
    if (command == QLatin1String("layouts")) {
        QTextStream in(stdin);
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runLayoutsCommand(args, store, in, out, err);
    }
    if (command == QLatin1String("send")) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runSendCommand(args, store, out, err);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
