/*
 * Builds the arguments for a new copy and starts it as a detached process of this program, or of
 * the path a test set, in the current working directory.
 */
#include "CRestart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
QString& Program()
{
    // A function-local static, so the path set by SetProgram is shared by every call.
    static QString program;
    return program;
}

// The new copy may start elsewhere than this one did.
QString Absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

void CRestart::SetProgram(const QString& path)
{
    Program() = path;
}

QStringList CRestart::Arguments(const QStringList& arguments)
{
    QStringList result;
    // Index 0 is the program itself and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--lang")) {
            ++i; // and its value
        } else if (arg.startsWith(QLatin1String("--lang="))) {
            continue;
        } else if (arg == QLatin1String("--home") && i + 1 < arguments.size()) {
            // From a run started in /srv with --home data, the new copy gets --home /srv/data; a
            // trailing --home with no value is kept as it is.
            result << arg << Absolute(arguments.at(++i));
        } else if (arg.startsWith(QLatin1String("--home="))) {
            result << QStringLiteral("--home=") + Absolute(arg.mid(7));
        } else {
            result << arg;
        }
    }
    return result;
}

bool CRestart::StartNewCopy(const QStringList& arguments)
{
    const QString program = Program().isEmpty() ? QCoreApplication::applicationFilePath() : Program();
    return QProcess::startDetached(program, arguments, QDir::currentPath());
}
