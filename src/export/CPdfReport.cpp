#include "CPdfReport.h"

#include "export/CJpegInfo.h"
#include "export/CPdfJpegSwap.h"
#include "export/CReportPainter.h"
#include "export/IReportImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
// Stand-ins for the PDF writer and the JPEG each one becomes.
class CStandIns final : public IReportImages
{
public:
    // Appends exactly one SJpeg and one transformation per photo, in order, so index i of both
    // lists is the image index PaintPage uses for photo i of report.Photos(). At the first photo
    // that cannot be read or encoded it returns false with `error` set.
    bool Prepare(const QList<SExportPhoto>& photos, QString& error)
    {
        for (const SExportPhoto& photo : photos) {
            CPdfJpegSwap::SJpeg jpeg;
            QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone;
            CJpegInfo info;
            // PDF readers decode baseline and progressive 8-bit JPEG, grey or YCbCr/RGB.
            if (info.ParseFile(photo.strPath) && info.Process() != CJpegInfo::EProcess::Other &&
                info.Precision() == 8 && (info.Components() == 1 || info.Components() == 3)) {
                // The JPEG is referenced by its path with empty bytes, and its size is the stored
                // one, not turned.
                jpeg = {photo.strPath, {}, info.Width(), info.Height(), info.Components()};
                QImageReader reader(photo.strPath);
                transform = reader.transformation();
            } else if (!Encode(photo.strPath, jpeg, error)) {
                return false;
            }
            m_jpegs.append(jpeg);
            m_transforms.append(transform);
        }
        return true;
    }

    const QList<CPdfJpegSwap::SJpeg>& Jpegs() const { return m_jpegs; }

    // Reports the upright size, so Fit lays out the cell for the turned picture. For example, a
    // stored 4000x3000 picture with Rotate90 answers 3000x4000. An index out of range gives an
    // empty size, which Fit turns into an empty rectangle, and the photo is then skipped.
    QSize Size(int index) override
    {
        if (index < 0 || index >= m_jpegs.size())
            return {};
        const QSize raw(m_jpegs[index].nWidth, m_jpegs[index].nHeight);
        return m_transforms[index] & QImageIOHandler::TransformationRotate90 ? raw.transposed() : raw;
    }

    SImage Image(int index, const QSize&) override
    {
        // The requested size is ignored. m_transforms.value gives no transformation for an index
        // out of range.
        QImage standIn(1, CPdfJpegSwap::StandInHeight(index), QImage::Format_RGB32);
        standIn.fill(Qt::white);
        return {standIn, m_transforms.value(index)};
    }

private:
    // A picture that is no JPEG a PDF can carry: decoded upright and stored once as JPEG.
    static bool Encode(const QString& path, CPdfJpegSwap::SJpeg& jpeg, QString& error)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            error = CPdfReport::tr("%1 is not a picture: %2").arg(path, reader.errorString());
            return false;
        }
        // A grey picture is stored with 1 component and any other with 3 (RGB888, no alpha), at
        // quality 92.
        const bool gray = image.isGrayscale();
        QBuffer buffer(&jpeg.bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        if (!writer.write(image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888))) {
            error = CPdfReport::tr("%1 could not be converted to JPEG: %2").arg(path, writer.errorString());
            return false;
        }
        // The upright decoded size is recorded, which matches the TransformationNone kept for it.
        jpeg.nWidth = image.width();
        jpeg.nHeight = image.height();
        jpeg.nComponents = gray ? 1 : 3;
        return true;
    }

    QList<CPdfJpegSwap::SJpeg> m_jpegs;
    QList<QImageIOHandler::Transformations> m_transforms;
};
} // namespace

bool CPdfReport::Write(const CReportPainter& report, const QString& path, const StepFn& step, QString& error)
{
    // Each page and each photo counts as one step: pages report 1..PageCount, and photos continue
    // from PageCount + 1.
    const int total = report.PageCount() + report.PhotoCount();
    CStandIns standIns;
    // Prepare has to run before painting, because PaintPage asks Size and Image for every photo.
    if (!standIns.Prepare(report.Photos(), error))
        return false;

    // The inner scope ends the painter and destroys the writer and buffer before the painted bytes
    // are used.
    QByteArray painted;
    {
        QBuffer buffer(&painted);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With zero margins and 300 dpi the paper rectangle is the whole sheet in device pixels,
        // and PaintPage derives millimetres from writer.resolution().
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Quillmark " QUILLMARK_VERSION));
        writer.setTitle(CPdfReport::tr("Photo report"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = CPdfReport::tr("The PDF writer could not start.");
            return false;
        }
        // At 300 dpi an A4 sheet is about 2480 by 3508 device pixels.
        const QRectF paper(0, 0, writer.width(), writer.height());
        for (int page = 0; page < report.PageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            report.PaintPage(painter, paper, writer.resolution(), page, standIns);
            // A cancel while painting returns before the output file is opened, so nothing is
            // written under `path`.
            if (step && !step(page + 1, total)) {
                error = CPdfReport::tr("Cancelled.");
                return false;
            }
        }
        painter.end();
    }

    // QSaveFile writes aside and replaces `path` only on commit, so every early return below
    // leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = CPdfReport::tr("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    // `done` counts the photos Rewrite has handled. Without a step callback it never cancels.
    const auto photoStep = [&](int done) { return !step || step(report.PageCount() + done, total); };
    if (!CPdfJpegSwap::Rewrite(painted, standIns.Jpegs(), file, photoStep, error))
        return false; // the unfinished file is discarded with `file`
    if (!file.commit()) {
        error = CPdfReport::tr("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
