#pragma once

#include <QCoreApplication>

#include "export/SExportGroup.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class IReportImages;
class QPainter;

// The photo report's pages: one paint routine for the PDF, the print preview and the printer, so
// what is previewed is what prints. Each patient starts a page with the patient's header; the
// photos follow 1, 2, 4 or 6 to a page with date, camera and teeth under each; every page carries
// the practice's name and its number.
class CReportPainter
{
    Q_DECLARE_TR_FUNCTIONS(CReportPainter)

public:
    struct SOptions
    {
        QString strPractice;
        QDateTime dtReport;
        int nPerPage = 4;
        // Off for printing photos: no title or patient lines, the photos take the page.
        bool bHeader = true;
    };

    CReportPainter(const QList<SExportGroup>& groups, const SOptions& options);

    static bool IsValidPerPage(int perPage);
    // Columns x rows of a portrait page for 1, 2, 4 or 6 photos.
    static QSize Grid(int perPage);

    int PageCount() const { return int(m_pages.size()); }
    int PhotoCount() const { return m_nPhotos; }
    // The photos in report order (the image index of IReportImages).
    QList<SExportPhoto> Photos() const;
    // Paints page `page` into `paper` (device pixels of a device with `dpi` dots per inch).
    void PaintPage(QPainter& painter, const QRectF& paper, qreal dpi, int page, IReportImages& images) const;
    // "Page 2 of 5", and the labels under a photo.
    QString PageLabel(int page) const;
    static QString PhotoLabel(const SExportPhoto& photo);
    static QString TeethLabel(const QList<int>& teeth);

private:
    struct SPage
    {
        int nGroup = 0;
        int nFirst = 0; // index in the group
        int nCount = 0;
        int nImageBase = 0; // image index of the group's first photo
    };

    void PaintHeader(QPainter& painter, const QRectF& area, qreal mm, const SExportPatient& patient) const;

    QList<SExportGroup> m_groups;
    SOptions m_options;
    QList<SPage> m_pages;
    int m_nPhotos = 0;
};
