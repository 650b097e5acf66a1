// Makes the data folder the backup benchmark works on, or adds photos to it:
//   bench_backup_fill HOME PHOTOS PATIENTS   a new folder: PHOTOS photos of about 100 kB, PATIENTS patients
//   bench_backup_fill HOME PHOTOS --add      PHOTOS more photos in an existing folder
#include "app/CMainData.h"
#include "db/CTablePatient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

namespace {
// The photos are spread over camera folders CAM0 to CAM9, and CountPhotos reads back the same
// folders.
constexpr int kCameras = 10;

// Inserts rows patients in one transaction using a fixed seed, so every fill of the same size
// gives the same table; the first failed insert or commit returns false.
bool FillPatients(CMainData& data, int rows)
{
    if (!CTablePatient(data.Database()).EnsureTable(true))
        return false;
    QSqlDatabase db = data.Database().Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO [Patient]([ID],[Doctor],[Name],[Sex],[Age],[Phone],[Address],[Complaint],"
                             "[MedicalImage],[ModfiyDate],[CreateDate]) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    QRandomGenerator random(42);
    for (int i = 0; i < rows; ++i) {
        // An ID is "2024" plus the index padded to seven digits: index 5 gives 20240000005.
        const QString id = QStringLiteral("2024%1").arg(i, 7, 10, QLatin1Char('0'));
        const QVariantList values = {
            id,
            QStringLiteral("Dr. %1").arg(random.bounded(20)),
            QStringLiteral("Patient %1").arg(i),
            random.bounded(3),
            random.bounded(90),
            QStringLiteral("+86 138 %1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')),
            QStringLiteral("%1 Long Street, District %2").arg(random.bounded(999)).arg(random.bounded(30)),
            QStringLiteral("Tooth ache for %1 days.").arg(random.bounded(30)),
            QStringLiteral("%1_0001.jpg,").arg(id),
            QStringLiteral("2024-01-31 08:00:00"),
            QStringLiteral("2024-01-31 08:00:00"),
        };
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // Copies the write-ahead log into the database file and truncates the log, so the whole
    // database sits in its main file before the backup benchmark reads the folder.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

// Photos of 60 to 140 kB (about 100 kB on average); one in ten also in a patient's folder.
bool AddPhotos(const QString& home, int first, int count)
{
    // The seed depends on the first index, so photos added with --add get different bytes from
    // those of the first fill.
    QRandomGenerator random(static_cast<quint32>(first + 7));
    QByteArray bytes;
    for (int i = first; i < first + count; ++i) {
        // Each photo is between 61 440 and 143 359 bytes: 60 KiB plus up to 80 KiB less one byte.
        bytes.resize(60 * 1024 + random.bounded(80 * 1024));
        // The buffer is filled with random 32-bit words, which barely compress, much like JPEG
        // data.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString name = QStringLiteral("20240131_%1_000.jpg").arg(i, 6, 10, QLatin1Char('0'));
        // Photo i goes to camera folder i % 10, and every tenth photo is also written to patient
        // folder i / 10: photo 20 lands in CAM0 and in "Patient 2".
        QStringList folders{home + QStringLiteral("/Images/CAM%1").arg(i % kCameras)};
        if (i % 10 == 0)
            folders.append(home + QStringLiteral("/Patient/Patient %1").arg(i / 10));
        for (const QString& folder : std::as_const(folders)) {
            // mkpath runs before every file and also succeeds when the folder already exists.
            QDir().mkpath(folder);
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
    }
    return true;
}

// Counts only the files in the camera folders, not the patient copies, and --add uses this count
// as the next index so that new names follow on: with 500 photos the new ones start at 000500.
int CountPhotos(const QString& home)
{
    int n = 0;
    for (int c = 0; c < kCameras; ++c)
        n += QDir(home + QStringLiteral("/Images/CAM%1").arg(c)).entryList(QDir::Files).size();
    return n;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_backup_fill HOME PHOTOS PATIENTS|--add\n");
        return 2;
    }
    const QString home = args.at(1);
    const int photos = args.at(2).toInt();
    // --add only writes photos and leaves the database untouched.
    if (args.at(3) == QLatin1String("--add"))
        return AddPhotos(home, CountPhotos(home), photos) ? 0 : 1;
    // The home folder is made before CMainData opens its database inside it.
    QDir().mkpath(home);
    CMainData data(home);
    // Any failing step gives a single message and exit code 1.
    if (!data.OpenDatabase() || !FillPatients(data, args.at(3).toInt()) || !AddPhotos(home, 0, photos)) {
        std::fprintf(stderr, "could not make the data folder %s\n", qUtf8Printable(home));
        return 1;
    }
    return 0;
}
