#pragma once

#include <QCoreApplication>

#include <QString>

#include <functional>

class CReportPainter;

// The photo report as a PDF file (A4): pages painted by CReportPainter through Qt's PDF writer,
// the photos embedded as their own JPEG bytes. Written beside the target and renamed over it
// when complete, so a cancelled or failed report leaves nothing under its name.
class CPdfReport
{
    Q_DECLARE_TR_FUNCTIONS(CPdfReport)

public:
    // Called as the work advances; false from it cancels.
    using StepFn = std::function<bool(int done, int total)>;

    static bool Write(const CReportPainter& report, const QString& path, const StepFn& step, QString& error);
};
