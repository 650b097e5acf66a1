// The folders form layers: each may include only its own layer and those below. src/app is the
// top, so nothing outside it includes "app/..."; the core library links no widgets (see
// src/CMakeLists.txt), which the build itself enforces.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {
const QString kSource = QStringLiteral(QM_SOURCE_DIR);

// The folders each layer may include, besides its own. Feature folders (device, http, images,
// patients, ...) may include each other and everything below app; the top may include everything.
const QMap<QString, QStringList>& Allowed()
{
    static const QMap<QString, QStringList> allowed = {
        {QStringLiteral("base"), {}},
        {QStringLiteral("db"), {QStringLiteral("base")}},
        {QStringLiteral("core"), {QStringLiteral("base"), QStringLiteral("db")}},
        {QStringLiteral("widgets"), {QStringLiteral("base"), QStringLiteral("db"), QStringLiteral("core")}},
    };
    return allowed;
}

// Every `#include "folder/..."` of the files under `dir`, as "file: folder".
QStringList Includes(const QString& dir, const std::function<bool(const QString& file, const QString& folder)>& bad)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    QDirIterator it(dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = path.mid(kSource.size() + 1);
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString folder = m.next().captured(1);
            if (bad(relative, folder))
                found << relative + QStringLiteral(": ") + folder;
        }
    }
    return found;
}
} // namespace

// The tools and benchmarks are programs of their own beside the executable: like main.cpp, they
// build their pieces with the program's root container.
TEST(Layers, NothingBelowTheTopIncludesApp)
{
    const QStringList offenders =
        Includes(kSource + QStringLiteral("/src"), [](const QString& file, const QString& folder) {
            return folder == QLatin1String("app") && !file.startsWith(QLatin1String("src/app/"));
        });
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}

TEST(Layers, LowerLayersIncludeOnlyWhatIsBelowThem)
{
    QStringList offenders;
    const auto& allowed = Allowed();
    for (auto layer = allowed.cbegin(); layer != allowed.cend(); ++layer) {
        const QString own = layer.key();
        const QStringList below = layer.value();
        offenders += Includes(kSource + QStringLiteral("/src/") + own, [&](const QString&, const QString& folder) {
            return folder != own && !below.contains(folder);
        });
    }
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}

// The check itself: a file that breaks the rule is found.
TEST(Layers, TheCheckFindsAnOffender)
{
    const QStringList found = Includes(kSource + QStringLiteral("/src/db"), [](const QString&, const QString& folder) {
        return folder == QLatin1String("base");
    });
    EXPECT_FALSE(found.isEmpty()) << "db uses the clock from base, so this must find something";
}

// The database engine is a backend in src/db; everything else speaks through CADODatabase and
// IDbBackend, so a second engine is one new class there.
TEST(Layers, OnlyTheDatabaseFolderNamesItsEngine)
{
    static const QRegularExpression engine(QStringLiteral("sqlite"), QRegularExpression::CaseInsensitiveOption);
    QStringList offenders;
    QDirIterator it(kSource + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSource.size() + 1);
        QFile file(path);
        if (relative.startsWith(QLatin1String("src/db/")) || !file.open(QIODevice::ReadOnly))
            continue;
        if (engine.match(QString::fromUtf8(file.readAll())).hasMatch())
            offenders << relative;
    }
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}
