/*
 * Tests the tooth-tag table, which keeps, for each photo path, a row of tooth numbers, finding
 * codes and a note. It also tests the store over that table, which keeps paths inside the data
 * folder relative to it. The table tests use CTableToothTag directly with path strings and check
 * save, replace, remove, rename and search, including survival across a reopen. The last test goes
 * through CMainData's ToothTags store with absolute paths and follows the tags through a folder
 * move, a photo rename and a removal.
 */
#include "CTempDataFolder.h"
#include "db/CADODatabase.h"
#include "db/CTableToothTag.h"
#include "teeth/CToothTagStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
using SRow = CTableToothTag::SRow;

// Builds an SRow in member order: teeth, findings, note.
SRow Row(QList<int> teeth, QStringList findings = {}, QString note = QString())
{
    return SRow{std::move(teeth), std::move(findings), std::move(note)};
}

// Compares the three fields the tests check, one by one.
bool Same(const SRow& a, const SRow& b)
{
    return a.teeth == b.teeth && a.findings == b.findings && a.note == b.note;
}

class TableToothTag : public ::testing::Test
{
protected:
    CADODatabase& Db() { return m_folder.Data().Database(); }
    CTempDataFolder m_folder;
};
} // namespace

TEST_F(TableToothTag, StoresReplacesAndRemovesAPhotosTagsAcrossARestart)
{
    {
        CTableToothTag table(Db());
        // A path with no row loads as an empty row, not as an error.
        EXPECT_TRUE(table.Load(QStringLiteral("Patient/Ann/a.jpg")).IsEmpty());
        // The teeth {17, 16, 16, 55} come back as {16, 17, 55}: sorted, with the repeated 16
        // dropped.
        ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/a.jpg"),
                               Row({17, 16, 16, 55}, {QStringLiteral("caries")}, QStringLiteral("it's \"deep\""))));
        ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/b.jpg"), Row({21})));
        // Findings and a note without teeth, and teeth without findings, are both kept.
        ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/c.jpg"), Row({}, {QStringLiteral("plaque")})));
    }
    // Reopening the database makes the next loads come from the file, not from anything the first
    // table object held.
    m_folder.Reopen();
    CTableToothTag table(Db());
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/Ann/a.jpg")),
                     Row({16, 17, 55}, {QStringLiteral("caries")}, QStringLiteral("it's \"deep\""))));
    // LoadMany returns entries only for paths that have rows, so "missing.jpg" is absent and the
    // size is 2.
    const QHash<QString, SRow> many = table.LoadMany(
        {QStringLiteral("Patient/Ann/b.jpg"), QStringLiteral("Patient/Ann/c.jpg"), QStringLiteral("missing.jpg")});
    EXPECT_EQ(many.size(), 2);
    EXPECT_TRUE(Same(many.value(QStringLiteral("Patient/Ann/b.jpg")), Row({21})));
    EXPECT_TRUE(Same(many.value(QStringLiteral("Patient/Ann/c.jpg")), Row({}, {QStringLiteral("plaque")})));

    // Saving again replaces; an empty row removes.
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/a.jpg"), Row({11})));
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/Ann/a.jpg")), Row({11})));
    // Saving a default SRow deletes the row, with the same effect as Remove.
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/b.jpg"), SRow()));
    EXPECT_TRUE(table.Load(QStringLiteral("Patient/Ann/b.jpg")).IsEmpty());
    ASSERT_TRUE(table.Remove(QStringLiteral("Patient/Ann/c.jpg")));
    EXPECT_TRUE(table.Load(QStringLiteral("Patient/Ann/c.jpg")).IsEmpty());
}

TEST_F(TableToothTag, TagsFollowRenamesOfPhotosAndFolders)
{
    CTableToothTag table(Db());
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/a.jpg"), Row({16})));
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann/b.jpg"), Row({26})));
    // "Patient/Ann_2/" begins with the same text as "Patient/Ann", so it checks that only paths
    // under "Patient/Ann/", slash included, move with the folder.
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/Ann_2/x.jpg"), Row({36})));
    // The folder's wildcard characters are plain text here.
    ASSERT_TRUE(table.Save(QStringLiteral("Patient/A_n/y.jpg"), Row({46})));

    // A rename over a tagged photo replaces that photo's tags.
    ASSERT_TRUE(table.Rename(QStringLiteral("Patient/Ann/a.jpg"), QStringLiteral("Patient/Ann/b.jpg")));
    EXPECT_TRUE(table.Load(QStringLiteral("Patient/Ann/a.jpg")).IsEmpty());
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/Ann/b.jpg")), Row({16})));

    ASSERT_TRUE(table.RenameFolder(QStringLiteral("Patient/Ann/"), QStringLiteral("Patient/Ann Lee/")));
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/Ann Lee/b.jpg")), Row({16})));
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/Ann_2/x.jpg")), Row({36})));
    EXPECT_TRUE(Same(table.Load(QStringLiteral("Patient/A_n/y.jpg")), Row({46})));
}

TEST_F(TableToothTag, FindsPhotosByToothByFindingAndByBoth)
{
    CTableToothTag table(Db());
    ASSERT_TRUE(table.Save(QStringLiteral("a.jpg"), Row({16, 17}, {QStringLiteral("caries")})));
    ASSERT_TRUE(table.Save(QStringLiteral("b.jpg"), Row({16}, {QStringLiteral("plaque"), QStringLiteral("other")})));
    ASSERT_TRUE(table.Save(QStringLiteral("c.jpg"), Row({}, {QStringLiteral("caries")})));
    // PhotosWith's order is not relied on; both sides are sorted before comparing.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    struct SCase
    {
        int tooth;
        QString finding;
        QStringList expected;
    };
    // Tooth 0 stands for any tooth and an empty finding for any finding, so {0, "caries"} also
    // finds c.jpg, which has no teeth. Finding codes must match whole.
    const QList<SCase> cases{
        {16, QString(), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}},
        {17, QString(), {QStringLiteral("a.jpg")}},
        {0, QStringLiteral("caries"), {QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}},
        {16, QStringLiteral("caries"), {QStringLiteral("a.jpg")}},
        {16, QStringLiteral("other"), {QStringLiteral("b.jpg")}},
        {11, QString(), {}},
        // A part of a code is no code.
        {0, QStringLiteral("car"), {}},
        {0, QStringLiteral("%"), {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(sorted(table.PhotosWith(c.tooth, c.finding)), c.expected) << c.tooth << qPrintable(c.finding);
}

TEST_F(TableToothTag, TheStoreKeepsPathsInTheDataFolderRelativeToIt)
{
    CMainData& data = m_folder.Data();
    CToothTagStore& store = data.ToothTags();
    // The built path lies inside the data folder's patient area, so the store keeps it relative to
    // that folder.
    const QString inside = QDir::cleanPath(data.Folders().PatientSub(QStringLiteral("Ann"))) + QStringLiteral("/a.jpg");
    const QString outside = QStringLiteral("/srv/photos/b.jpg");
    SToothTags tags;
    tags.teeth = {48, 11, 99};
    tags.findings = {EFinding::Fracture};
    ASSERT_TRUE(store.SetTags(inside, tags));
    ASSERT_TRUE(store.SetTags(outside, tags));
    // An inside path is stored as "Patient/Ann/a.jpg"; a path outside the data folder is kept as
    // given.
    EXPECT_EQ(store.Stored(inside), QStringLiteral("Patient/Ann/a.jpg"));
    EXPECT_EQ(store.Stored(outside), outside);
    // The expected tags are normalized the same way the store normalizes what it returns, so the
    // comparison matches.
    tags.Normalize();
    EXPECT_EQ(store.Tags(inside), tags);
    EXPECT_EQ(store.TagsOf({inside, outside}).size(), 2);
    QStringList found = store.PhotosWith(11, EFinding::Fracture);
    found.sort();
    EXPECT_EQ(found, QStringList({outside, inside}));

    const QString moved =
        QDir::cleanPath(data.Folders().PatientSub(QStringLiteral("Ann Lee"))) + QStringLiteral("/a.jpg");
    // Moving the folder carries its photos' tags to the new path.
    ASSERT_TRUE(store.FolderMoved(QDir::cleanPath(data.Folders().PatientSub(QStringLiteral("Ann"))),
                                  QDir::cleanPath(data.Folders().PatientSub(QStringLiteral("Ann Lee")))));
    EXPECT_EQ(store.Tags(moved), tags);
    // Renaming the photo takes its tags along, leaving the old path empty.
    ASSERT_TRUE(store.PhotoPathChanged(moved, moved + QStringLiteral(".bak")));
    EXPECT_TRUE(store.Tags(moved).IsEmpty());
    ASSERT_TRUE(store.PhotoRemoved(moved + QStringLiteral(".bak")));
    // With std::nullopt as the finding, any finding matches; only the outside photo still has
    // tooth 11.
    EXPECT_EQ(store.PhotosWith(11, std::nullopt), QStringList{outside});
}
