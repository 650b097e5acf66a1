// The folders form layers (docs/ARCHITECTURE.md draws them): base, db, core and widgets at the
// bottom, each using only those below it; the feature folders above them, each using the bottom
// layers and only the features the diagram names; src/app on top, included by nobody. The include
// picture between folders has no circle. The core library links no widgets (see src/CMakeLists.txt),
// which the build itself enforces.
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

// The bottom layers, lowest first.
const QStringList kBottom = {QStringLiteral("base"), QStringLiteral("db"), QStringLiteral("core"),
                             QStringLiteral("widgets")};
const QString kTop = QStringLiteral("app");
// The feature folders, and the features each may use besides the bottom layers.
const QMap<QString, QStringList>& Features()
{
    static const QMap<QString, QStringList> features = {
        // The audit trail's chain hashes with the backup's SHA-256.
        {QStringLiteral("audit"), {QStringLiteral("backup")}},
        {QStringLiteral("backup"), {}},
        // The capture tool reads its picture on the one road of photos (upright by EXIF).
        {QStringLiteral("capture"), {QStringLiteral("images")}},
        {QStringLiteral("device"), {}},
        // The ZIP archive hashes with the backup's SHA-256.
        {QStringLiteral("export"), {QStringLiteral("backup")}},
        // Filing photos (trash, moves between patients, the unfiled ones) shows them with their
        // thumbnails and moves their tooth tags along.
        {QStringLiteral("filing"), {QStringLiteral("images"), QStringLiteral("teeth")}},
        {QStringLiteral("http"), {}},
        // The browsers show and filter the photos' tooth tags.
        {QStringLiteral("images"), {QStringLiteral("teeth")}},
        // The record's strip: thumbnails, the photo windows, tags that follow a renamed folder.
        {QStringLiteral("patients"), {QStringLiteral("audit"), QStringLiteral("images"), QStringLiteral("teeth")}},
        // The system page chooses the tooth notation.
        {QStringLiteral("settings"), {QStringLiteral("teeth")}},
        {QStringLiteral("teeth"), {}},
        // The viewer shows the browsers' photos with their tooth tags.
        {QStringLiteral("viewer"), {QStringLiteral("images"), QStringLiteral("teeth")}},
    };
    return features;
}

// Folder -> folder it includes -> the files that do.
using Graph = QMap<QString, QMap<QString, QStringList>>;

Graph IncludeGraph()
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)"),
                                            QRegularExpression::MultilineOption);
    Graph graph;
    const QString src = kSource + QStringLiteral("/src/");
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size());
        if (!relative.contains(QLatin1Char('/')))
            continue;
        const QString from = relative.section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        graph[from]; // a folder that includes nothing still counts
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString to = m.next().captured(1);
            if (to != from)
                graph[from][to] << QStringLiteral("src/") + relative;
        }
    }
    return graph;
}

// Whether `from` may include `to` (two different folders).
bool Allowed(const QString& from, const QString& to)
{
    if (to == kTop)
        return false;
    if (from == kTop)
        return true;
    const qsizetype fromRank = kBottom.indexOf(from);
    const qsizetype toRank = kBottom.indexOf(to);
    if (fromRank >= 0)
        return toRank >= 0 && toRank < fromRank;
    return toRank >= 0 || Features().value(from).contains(to);
}

QStringList Offenders(const Graph& graph)
{
    QStringList found;
    for (auto from = graph.cbegin(); from != graph.cend(); ++from) {
        for (auto to = from->cbegin(); to != from->cend(); ++to) {
            if (!Allowed(from.key(), to.key()))
                found << QStringLiteral("%1 -> %2 (%3)").arg(from.key(), to.key(), to->join(QStringLiteral(", ")));
        }
    }
    return found;
}

// A circle of folders, as "a -> b -> a"; empty when there is none.
QString FindCircle(const Graph& graph)
{
    QMap<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    QString circle;
    std::function<bool(const QString&)> visit = [&](const QString& folder) {
        state[folder] = 1;
        path << folder;
        const QMap<QString, QStringList> targets = graph.value(folder);
        for (auto to = targets.cbegin(); to != targets.cend(); ++to) {
            if (state.value(to.key()) == 1) {
                circle = (path.mid(path.indexOf(to.key())) << to.key()).join(QStringLiteral(" -> "));
                return true;
            }
            if (state.value(to.key()) == 0 && visit(to.key()))
                return true;
        }
        path.removeLast();
        state[folder] = 2;
        return false;
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (state.value(it.key()) == 0 && visit(it.key()))
            return circle;
    }
    return QString();
}
} // namespace

// A new folder takes its place in the layers here and in the diagram before it holds code.
TEST(Layers, EveryFolderHasItsPlace)
{
    QStringList unplaced;
    const Graph graph = IncludeGraph();
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (it.key() != kTop && !kBottom.contains(it.key()) && !Features().contains(it.key()))
            unplaced << it.key();
    }
    EXPECT_TRUE(unplaced.isEmpty()) << qPrintable(unplaced.join(QLatin1Char('\n')));
    EXPECT_TRUE(graph.contains(QStringLiteral("db")) && graph.contains(QStringLiteral("patients")));
}

TEST(Layers, EachFolderIncludesOnlyWhatItMayUse)
{
    const QStringList offenders = Offenders(IncludeGraph());
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}

TEST(Layers, TheFoldersFormNoCircle)
{
    const QString circle = FindCircle(IncludeGraph());
    EXPECT_TRUE(circle.isEmpty()) << qPrintable(circle);
}

// The checks themselves: an upward edge, a use of an unnamed feature and a circle are found.
TEST(Layers, TheChecksFindOffenders)
{
    Graph graph;
    graph[QStringLiteral("db")][QStringLiteral("base")] << QStringLiteral("ok");
    graph[QStringLiteral("viewer")][QStringLiteral("images")] << QStringLiteral("ok");
    EXPECT_TRUE(Offenders(graph).isEmpty());
    EXPECT_TRUE(FindCircle(graph).isEmpty());

    graph[QStringLiteral("base")][QStringLiteral("db")] << QStringLiteral("base/X.cpp");
    graph[QStringLiteral("device")][QStringLiteral("capture")] << QStringLiteral("device/Y.cpp");
    graph[QStringLiteral("images")][QStringLiteral("app")] << QStringLiteral("images/Z.cpp");
    const QStringList offenders = Offenders(graph);
    EXPECT_EQ(offenders.size(), 3) << qPrintable(offenders.join(QLatin1Char('\n')));
    EXPECT_EQ(FindCircle(graph), QStringLiteral("base -> db -> base"));
}

// The database engines are backends in src/db; everything else speaks through CADODatabase and
// IDbBackend, so another engine is one new class there.
TEST(Layers, OnlyTheDatabaseFolderNamesItsEngine)
{
    static const QRegularExpression engine(QStringLiteral("sqlite|qpsql|CPgBackend"),
                                           QRegularExpression::CaseInsensitiveOption);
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
