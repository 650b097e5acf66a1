/*
 * Starts the simulator: it parses the options, starts one CSimCamera per configured camera and
 * prints each camera's log lines to stdout. It then runs the event loop until a termination signal
 * arrives or the optional run time runs out.
 */
#include "CSimCamera.h"
#include "CSimCommandLine.h"
#include "base/CSignalWatcher.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
const char* BehaviourName(CSimCamera::EBehaviour behaviour)
{
    switch (behaviour) {
    case CSimCamera::EBehaviour::Busy:
        return "busy";
    case CSimCamera::EBehaviour::Silent:
        return "silent";
    case CSimCamera::EBehaviour::NeverAccept:
        return "never accepting";
    default:
        return "ordinary";
    }
}

void Print(const QString& line)
{
    std::fputs(qUtf8Printable(line), stdout);
    std::fputc('\n', stdout);
    // Flushed on every line so the output shows up at once, even when stdout is a pipe.
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-simulator"));
    CSimCommandLine options;
    // The exit codes are 2 for bad options, 1 for a camera that cannot start and 0 after printing
    // help.
    if (!options.Parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(options.m_strError), qUtf8Printable(options.m_strHelpText));
        return 2;
    }
    if (options.m_bHelp) {
        std::fputs(qUtf8Printable(options.m_strHelpText), stdout);
        return 0;
    }
    std::vector<std::unique_ptr<CSimCamera>> cameras;
    for (const CSimCamera::SConfig& config : options.m_cameras) {
        auto camera = std::make_unique<CSimCamera>(config);
        // Connected before Start, so lines a camera logs while starting up are printed too.
        QObject::connect(camera.get(), &CSimCamera::logLine, &app, &Print);
        QString error;
        // One failed camera ends the whole run; cameras already started are destroyed on return
        // through their unique_ptr.
        if (!camera->Start(error)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        Print(
            QStringLiteral("%1 at %2 (%3)")
                .arg(QString::fromLatin1(config.code), config.address, QLatin1String(BehaviourName(config.behaviour))));
        cameras.push_back(std::move(camera));
    }
    CSignalWatcher signals;
    QObject::connect(&signals, &CSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });
    // For example, 30 seconds quits after 30000 ms; with zero or a negative value, the run
    // continues until a termination signal.
    if (options.m_nRunSeconds > 0)
        QTimer::singleShot(options.m_nRunSeconds * 1000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
