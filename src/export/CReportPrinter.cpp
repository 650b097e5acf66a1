/*
 * Prints reports through a QPrinter. RunPreview sets up an A4 full-page high-resolution printer in
 * a QPrintPreviewDialog, whose paintRequested runs the given paint callback for the preview and
 * for the print alike. It returns whether the dialog was accepted. PrintReport paints every page
 * through CReportPainter::PaintPage with CDecodedImages built from report.Photos(). PreviewImage
 * instead draws one picture fitted to the page with a caption below it.
 */
#include "CReportPrinter.h"

#include "export/CDecodedImages.h"
#include "widgets/CMessageBox.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
bool RunPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(CReportPrinter::tr("Print preview"));
    // Fits a 1366x768 screen with the page readable.
    dialog.resize(900, 700);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) { paint(*target); });
    // Acceptance is what Preview and PreviewImage report as printed.
    return CMessageBox::Exec(dialog) == QDialog::Accepted;
}
} // namespace

void CReportPrinter::PrintReport(QPrinter& printer, const CReportPainter& report)
{
    QPainter painter;
    // If the printer cannot be started, nothing is painted and no error is reported.
    if (!painter.begin(&printer))
        return;
    CDecodedImages images(report.Photos());
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // The painter's origin is the printable area's corner unless the printer prints full page.
    const QRectF page(printer.fullPage() ? QPointF(0, 0) : -printer.pageRect(QPrinter::DevicePixel).topLeft(),
                      paper.size());
    for (int i = 0; i < report.PageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        report.PaintPage(painter, page, printer.resolution(), i, images);
    }
    painter.end();
}

bool CReportPrinter::Preview(QWidget* parent, const CReportPainter& report)
{
    return RunPreview(parent, [&](QPrinter& printer) { PrintReport(printer, report); });
}

bool CReportPrinter::PreviewImage(QWidget* parent, const QImage& image, const QString& caption)
{
    return RunPreview(parent, [&](QPrinter& printer) {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const qreal mm = printer.resolution() / 25.4;
        // Margins are 20 mm at the sides and top and 40 mm at the bottom. The caption goes in a 20
        // mm box 5 mm below the picture area.
        QRectF area = paper.adjusted(20 * mm, 20 * mm, -20 * mm, -40 * mm);
        // A QR code stays square and sharp: whole device pixels per module.
        QSizeF size = image.size().scaled(area.size().toSize(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        QFont font = painter.font();
        font.setPointSizeF(14);
        painter.setFont(font);
        painter.drawText(QRectF(area.left(), area.bottom() + 5 * mm, area.width(), 20 * mm),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
        painter.end();
    });
}
