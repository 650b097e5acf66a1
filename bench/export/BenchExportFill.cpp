// Makes the data folder the export benchmark works on:
//   bench_export_fill HOME PHOTOS   patient BIG with PHOTOS camera-like JPEGs (1280x720, about 250 kB),
//                                   patient SIX with six of them
#include "app/CMainData.h"
#include "db/CTablePatient.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

namespace {
// A camera-like picture: smooth light with sensor noise, so it compresses as a photo does.
QImage Photo(int seed)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    quint32 x = 2463534242u ^ quint32(seed * 7919 + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int c = 0; c < image.width(); ++c) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const int noise = int(x % 24);
            line[c] = qRgb(qMin(255, 150 + c / 12 + noise), qMin(255, 60 + y / 8 + noise), (seed * 29 + noise) % 256);
        }
    }
    return image;
}

bool AddPatient(CMainData& data, const QString& id, int photos, int seed)
{
    CTablePatient patient(data.Database());
    patient.m_strID = id;
    patient.m_strName = QStringLiteral("患者 ") + id;
    patient.m_strDoctor = QStringLiteral("Dr. Li");
    patient.m_nAge = 40;
    patient.m_strFolder = patient.ChooseFolder(data.Folders().Patient());
    const QString folder = QDir(data.Folders().Patient()).filePath(patient.m_strFolder);
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < photos; ++i) {
        const QString name = QStringLiteral("202401%1_%2_000.jpg")
                                 .arg(10 + i % 20, 2, 10, QLatin1Char('0'))
                                 .arg(100000 + i, 6, 10, QLatin1Char('0'));
        if (!Photo(seed + i).save(QDir(folder).filePath(name), "JPEG", 90))
            return false;
        patient.m_strMedicalImage += name + u',';
    }
    return patient.Add();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_export_fill HOME PHOTOS\n");
        return 2;
    }
    // The program's start-up makes the data folder; opening the database alone does not.
    const QString home = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(home);
    CMainData data(home);
    if (!data.OpenDatabase() || !AddPatient(data, QStringLiteral("BIG"), std::atoi(argv[2]), 0) ||
        !AddPatient(data, QStringLiteral("SIX"), 6, 100000)) {
        std::fprintf(stderr, "could not make the data folder\n");
        return 1;
    }
    return 0;
}
