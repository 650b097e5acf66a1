/*
 * Writes the chosen photos into a zip archive together with a manifest.csv. A first pass hashes
 * each file with SHA-256, picks a name not yet used in the archive and adds a CSV row with
 * patient, date, camera, teeth and hash. A second pass registers each file, stored uncompressed,
 * and the manifest with libzip. zip_close then does the actual writing, and its progress and
 * cancel callbacks cover the second half of the steps.
 */
#include "CZipArchive.h"

#include "backup/CSha256.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace {
// Reads 1 MiB blocks until read returns 0 and yields the hex digest. Any read error stops with
// `error` set.
bool HashFile(const QString& path, QByteArray& digest, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = CZipArchive::tr("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    CSha256 sha;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0) {
            error = CZipArchive::tr("%1 cannot be read: %2").arg(path, file.errorString());
            return false;
        }
        if (n == 0)
            break;
        sha.Add(block.constData(), n);
    }
    digest = sha.HexDigest();
    return true;
}

// A name not yet in the archive: "a.jpg", then "a (2).jpg", ...
QString UniqueName(const QString& name, QSet<QString>& used)
{
    QString candidate = name;
    const QFileInfo info(name);
    // The comparison ignores case, so "a.jpg" followed by "A.JPG" gives "A (2).JPG". Because
    // "manifest.csv" is reserved up front, a photo with that name is renamed too.
    for (int n = 2; used.contains(candidate.toLower()); ++n) {
        candidate = info.completeBaseName() + QStringLiteral(" (%1)").arg(n) +
                    (info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
    }
    used.insert(candidate.toLower());
    return candidate;
}

// State shared by libzip's progress and cancel callbacks. `base` is the step count already reached
// before writing, and `cancelled` carries a refusal from the step callback to OnCancel.
struct SCallbacks
{
    const CZipArchive::StepFn* step = nullptr;
    int base = 0;
    int total = 0;
    bool cancelled = false;
};

// Maps libzip's fraction onto base..total. For example, with 10 photos (base 10, total 20) a
// fraction of 0.5 reports 15.
void OnProgress(zip_t*, double fraction, void* state)
{
    auto* callbacks = static_cast<SCallbacks*>(state);
    if (*callbacks->step &&
        !(*callbacks->step)(callbacks->base + int(fraction * (callbacks->total - callbacks->base)), callbacks->total))
        callbacks->cancelled = true;
}

// libzip polls this, and a nonzero result makes zip_close stop.
int OnCancel(zip_t*, void* state)
{
    return static_cast<SCallbacks*>(state)->cancelled ? 1 : 0;
}
} // namespace

QString CZipArchive::CsvField(const QString& text)
{
    QString field = text;
    // A field starting with = + - @ tab or carriage return gets a leading apostrophe, so
    // spreadsheets take it as text.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()))
        field.prepend(u'\'');
    // A field with a comma, quote or line break is quoted with its quotes doubled, so a"b becomes
    // "a""b".
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r'))
        field = u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return field;
}

QString CZipArchive::ManifestHeader()
{
    return QStringLiteral("file,patient,date,camera,teeth,sha256");
}

bool CZipArchive::Write(const QList<SExportGroup>& groups, const QString& path, const StepFn& step, QString& error)
{
    int photos = 0;
    for (const SExportGroup& group : groups)
        photos += int(group.photos.size());
    // Hashing is the first half of the work, libzip's writing the second.
    const int total = 2 * photos;
    QString manifest = ManifestHeader() + u'\n';
    QList<QPair<QString, QString>> entries; // name in the archive, source file
    QSet<QString> used = {QStringLiteral("manifest.csv")};
    int done = 0;
    for (const SExportGroup& group : groups) {
        // The patient column is "Name (ID)", or just the ID without a name. It is left blank when
        // the patient is not known.
        const QString patient = group.patient.strName.isEmpty()
                                    ? group.patient.strId
                                    : group.patient.strName + QStringLiteral(" (") + group.patient.strId + u')';
        for (const SExportPhoto& photo : group.photos) {
            QByteArray digest;
            if (!HashFile(photo.strPath, digest, error))
                return false;
            const QString name = UniqueName(QFileInfo(photo.strPath).fileName(), used);
            QStringList teeth;
            for (int tooth : photo.teeth)
                teeth << QString::number(tooth);
            manifest += CsvField(name) + u',' + CsvField(group.patient.IsKnown() ? patient : QString()) + u',' +
                        CsvField(photo.dtTaken.isValid() ? photo.dtTaken.toString(Qt::ISODate) : QString()) + u',' +
                        CsvField(photo.strCamera) + u',' + CsvField(teeth.join(u' ')) + u',' +
                        QString::fromLatin1(digest) + u'\n';
            entries.append({name, photo.strPath});
            if (step && !step(++done, total)) {
                error = CZipArchive::tr("Cancelled.");
                return false;
            }
        }
    }

    int code = 0;
    // ZIP_TRUNCATE makes an existing archive at `path` start empty.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        error = CZipArchive::tr("%1 cannot be written: %2").arg(path, QString::fromLocal8Bit(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return false;
    }
    // Sets `error` (libzip's message when `what` is empty) and discards the archive without
    // writing its changes.
    const auto fail = [&](const QString& what) {
        error =
            what.isEmpty()
                ? CZipArchive::tr("%1 cannot be written: %2").arg(path, QString::fromLocal8Bit(zip_strerror(archive)))
                : what;
        zip_discard(archive);
        return false;
    };
    for (const auto& [name, source] : entries) {
        // The source file is read when the archive is closed, from offset 0 to its end. On a
        // failed add the source is freed here, since libzip took no ownership of it.
        zip_source_t* file = zip_source_file(archive, QFile::encodeName(source).constData(), 0, -1);
        const zip_int64_t index =
            file ? zip_file_add(archive, name.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (file)
                zip_source_free(file);
            return fail(QString());
        }
        // Photos are stored without compression.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    const QByteArray csv = manifest.toUtf8();
    // The buffer is not copied and not freed by libzip, so `csv` has to stay alive until
    // zip_close, which it does as a local.
    zip_source_t* text = zip_source_buffer(archive, csv.constData(), zip_uint64_t(csv.size()), 0);
    if (!text || zip_file_add(archive, "manifest.csv", text, ZIP_FL_ENC_UTF_8) < 0) {
        if (text)
            zip_source_free(text);
        return fail(QString());
    }
    // Here `done` equals the photo count, which is half of `total`.
    SCallbacks callbacks{&step, done, total, false};
    zip_register_progress_callback_with_state(archive, 0.01, OnProgress, nullptr, &callbacks);
    zip_register_cancel_callback_with_state(archive, OnCancel, nullptr, &callbacks);
    // A failure is reported as "Cancelled." when the step callback refused, otherwise with
    // libzip's error.
    if (zip_close(archive) < 0)
        return fail(callbacks.cancelled ? CZipArchive::tr("Cancelled.") : QString());
    return true;
}
