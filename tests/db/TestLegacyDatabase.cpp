// An older installation's database (tests/data/legacy-appinfo.sql): opened, upgraded and read by
// today's code.
#include "app/CMainData.h"
#include "core/CPhotoRoad.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Runs the fixture's statements (one per ';' at a line's end; "--" lines are comments) into a
// new SQLite file, without any of the program's own translation.
bool BuildFromSql(const QString& sqlPath, const QString& dbPath, QString& error)
{
    QFile file(sqlPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + sqlPath;
        return false;
    }
    QStringList statements;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char(' ');
        if (line.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("legacy_fixture"));
        db.setDatabaseName(dbPath);
        ok = db.open();
        for (const QString& statement : std::as_const(statements)) {
            QSqlQuery query(db);
            if (ok && !query.exec(statement)) {
                error = statement + QStringLiteral(": ") + query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("legacy_fixture"));
    return ok;
}

class LegacyDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(BuildFromSql(QStringLiteral(QM_SOURCE_DIR "/tests/data/legacy-appinfo.sql"),
                                 m_dir.filePath(QStringLiteral("appinfo.adb")), error))
            << qPrintable(error);
        m_data = std::make_unique<CMainData>(m_dir.path());
        ASSERT_TRUE(m_data->OpenDatabase()) << qPrintable(m_data->GetOpenError());
    }
    CADODatabase& Db() { return m_data->Database(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainData> m_data;
};
} // namespace

TEST_F(LegacyDatabase, SettingsAndCameraNamesRead)
{
    EXPECT_EQ(m_data->Settings().GetInt(EParam::Language, -1), 1);
    EXPECT_EQ(m_data->Settings().Get(EParam::LogAccount, QString()), QStringLiteral("Nurse"));
    // Codes compare without regard to letter case, whichever case the row was written in.
    for (const char* code : {"CAM01", "cam01", "qm-cam02", "QM-Cam02"}) {
        SCOPED_TRACE(code);
        QString name;
        bool autoConnect = false;
        ASSERT_TRUE(m_data->DeviceNames().Get(QString::fromLatin1(code), name, autoConnect));
        EXPECT_EQ(name, QString::fromLatin1(code).contains(QLatin1String("02"), Qt::CaseInsensitive)
                            ? QStringLiteral("Chair 2")
                            : QStringLiteral("Chair 1"));
        EXPECT_TRUE(autoConnect);
    }
    // A change goes into the row that is there, never into a second one.
    ASSERT_TRUE(m_data->DeviceNames().Set(QStringLiteral("qm-cam02"), std::nullopt, false));
    QString name;
    bool autoConnect = true;
    ASSERT_TRUE(m_data->DeviceNames().Get(QStringLiteral("QM-CAM02"), name, autoConnect));
    EXPECT_EQ(name, QStringLiteral("Chair 2"));
    EXPECT_FALSE(autoConnect);
    QSqlQuery rows(m_data->Database().Connection());
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT count(*) FROM DeviceInfo")) && rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 2);
    // Writes go into the old tables.
    ASSERT_TRUE(m_data->Settings().SetInt(EParam::Language, 0));
    EXPECT_EQ(m_data->Settings().GetInt(EParam::Language, -1), 0);
}

// The login's upgrade: a bare MD5 (either case) is accepted once and replaced by a salted hash,
// which the old 50-character column takes.
TEST_F(LegacyDatabase, LegacyPasswordsAreAcceptedAndUpgraded)
{
    struct SCase
    {
        const char* code;
        const char* password;
    };
    for (const SCase& c : {SCase{"Admin", "888"}, SCase{"Nurse", "secret"}}) {
        SCOPED_TRACE(c.code);
        CTableUserInfo user(Db());
        ASSERT_TRUE(user.Load(QString::fromLatin1(c.code)));
        ASSERT_TRUE(PasswordIsLegacy(user.m_strPassword));
        EXPECT_TRUE(PasswordMatches(QString::fromLatin1(c.password), user.m_strPassword));
        EXPECT_FALSE(PasswordMatches(QStringLiteral("wrong"), user.m_strPassword));

        user.m_strPassword = QString::fromLatin1(c.password);
        ASSERT_TRUE(user.Modify(user.m_strCode, true));
        CTableUserInfo upgraded(Db());
        ASSERT_TRUE(upgraded.Load(QString::fromLatin1(c.code)));
        EXPECT_FALSE(PasswordIsLegacy(upgraded.m_strPassword));
        EXPECT_TRUE(upgraded.m_strPassword.startsWith(QLatin1String("$argon2id$")));
        EXPECT_TRUE(PasswordMatches(QString::fromLatin1(c.password), upgraded.m_strPassword));
        EXPECT_EQ(upgraded.m_strName, user.m_strName);
        EXPECT_EQ(upgraded.m_nFlag, user.m_nFlag);
    }
}

TEST_F(LegacyDatabase, BoundPatientIsFoundAndFiledInto)
{
    ASSERT_TRUE(CTablePatient::AnyBinding(Db()));
    CTablePatient patient(Db());
    // The camera's stored name is the binding key.
    ASSERT_TRUE(patient.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, QStringLiteral("cam01")));
    EXPECT_EQ(patient.m_strID, QStringLiteral("20190304001"));
    EXPECT_EQ(patient.m_strName, QStringLiteral("Zhang San"));
    EXPECT_EQ(patient.m_nAge, 42);
    EXPECT_EQ(patient.m_dtCreate, QDateTime(QDate(2019, 3, 4), QTime(10, 0)));
    EXPECT_EQ(patient.m_strMedicalImage, QStringLiteral("20190304101500.jpg,"));
    QStringList list;
    ASSERT_TRUE(patient.ListIdNames(std::nullopt, list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("20190304002-Li Si"), QStringLiteral("20190304001-Zhang San")}));

    // A screen push for that camera lands in the old patient's folder and list.
    ASSERT_TRUE(QDir().mkpath(m_data->Folders().Images()));
    m_data->Http().Set(0, m_data->Folders().Images());
    const QString source = m_dir.filePath(QStringLiteral("20240131093015p.jpg"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("capture");
    }
    QObject context;
    bool done = false;
    m_data->PhotoRoad().Push(QStringLiteral("cam01"), source, true, &context, [&](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(QFile::exists(m_data->Folders().PatientSub(QStringLiteral("Zhang San")) +
                              QStringLiteral("/20240131093015p.jpg")));
    CTablePatient after(Db());
    ASSERT_TRUE(after.Load(QStringLiteral("20190304001")));
    EXPECT_EQ(after.m_strMedicalImage, QStringLiteral("20190304101500.jpg,20240131093015p.jpg,"));

    // Cameras are bound for one run only.
    after.ClearAllBindings();
    EXPECT_FALSE(CTablePatient::AnyBinding(Db()));
}

// The Folder column arrives without losing a row; old patients keep their folder (the name), and
// a new patient of a taken name gets a folder of its own.
TEST_F(LegacyDatabase, PatientsGetTheFolderColumnAndKeepTheirFolders)
{
    CTablePatient old(Db());
    ASSERT_TRUE(old.Load(QStringLiteral("20190304001")));
    EXPECT_TRUE(old.m_strFolder.isEmpty());
    const QString root = m_data->Folders().Patient();
    EXPECT_EQ(old.GetFolder(root), m_data->Folders().PatientSub(QStringLiteral("Zhang San")));
    QStringList list;
    ASSERT_TRUE(old.ListIdNames(std::nullopt, list));
    EXPECT_EQ(list.size(), 2);

    CTablePatient twin(Db());
    twin.m_strID = QStringLiteral("20240131001");
    twin.m_strName = QStringLiteral("Zhang San");
    EXPECT_EQ(twin.ChooseFolder(root), QStringLiteral("Zhang San_20240131001"));
    twin.m_strName = QStringLiteral("Wang Wu");
    EXPECT_EQ(twin.ChooseFolder(root), QStringLiteral("Wang Wu"));
}
