#pragma once

#include "export/CReportPainter.h"

#include <QCoreApplication>
#include <QImage>

class QPrinter;
class QWidget;

// Printing through the desktop's printers: every page goes through the report's paint routine,
// first into QPrintPreviewDialog, so what is previewed is what prints.
class CReportPrinter
{
    Q_DECLARE_TR_FUNCTIONS(CReportPrinter)

public:
    // The report, or photos one to a page without the patient lines (bHeader off), in a preview
    // with the print button. Returns whether it was printed.
    static bool Preview(QWidget* parent, const CReportPainter& report);
    // One picture fitted to a page (the Wi-Fi QR code), through the same preview.
    static bool PreviewImage(QWidget* parent, const QImage& image, const QString& caption);
    // Paints every page of `report` on `printer` (the preview's and the print's road).
    static void PrintReport(QPrinter& printer, const CReportPainter& report);
};
