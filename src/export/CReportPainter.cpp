/*
 * Lays out and paints the report's pages. The constructor splits each group's photos into pages of
 * nPerPage and records, for each page, its group, its first photo, its count and the image index
 * of the group's first photo. Base + first + i is then the photo's position in Photos() and the
 * index IReportImages is asked with. PaintPage derives millimetres from the device's dpi and draws
 * the optional header, then the footer with page label and practice. It then fits each photo into
 * a grid cell with its label underneath, turning the image by its EXIF transformation.
 */
#include "CReportPainter.h"

#include "export/IReportImages.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {
// The family list is tried in order, falling back per character to the next family that has it.
QFont ReportFont(qreal points, bool bold = false)
{
    QFont font;
    // Latin text and digits from a plain TrueType font (Qt's PDF writer loses the digits' text of
    // the CFF-based CJK fonts, so a PDF search would not find them), Chinese from a simplified
    // Chinese font after it; both are embedded.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("PingFang SC"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString SexText(SExportPatient::ESex sex)
{
    switch (sex) {
    case SExportPatient::ESex::Male:
        return CReportPainter::tr("Male");
    case SExportPatient::ESex::Female:
        return CReportPainter::tr("Female");
    default:
        return QString();
    }
}

// A photo of `size` as large as fits in `area`, centred.
QRectF Fit(const QSize& size, const QRectF& area)
{
    // An empty size gives an empty rectangle, which tells PaintPage to skip the picture.
    if (size.isEmpty())
        return {};
    // For example, a 3000x4000 photo in an 800x600 area gives scale = min(0.267, 0.15) = 0.15, so
    // it is 450x600, centred with 175 on each side.
    const qreal scale = qMin(area.width() / size.width(), area.height() / size.height());
    const QSizeF fitted(size.width() * scale, size.height() * scale);
    return {area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2, fitted.width(),
            fitted.height()};
}

// Draws `image` upright into `target`: the stand-in keeps the file's own orientation, the painter
// turns it (mirror or flip first, then a quarter turn clockwise, as EXIF means).
void DrawUpright(QPainter& painter, const QRectF& target, const IReportImages::SImage& image)
{
    // The target is the upright rectangle. With a quarter turn the image is drawn into the
    // transposed size around the centre and then rotated, so it fills the target exactly.
    const bool quarter = image.transform & QImageIOHandler::TransformationRotate90;
    const QSizeF raw = quarter ? target.size().transposed() : target.size();
    painter.save();
    painter.translate(target.center());
    if (quarter)
        painter.rotate(90);
    painter.scale(image.transform & QImageIOHandler::TransformationMirror ? -1 : 1,
                  image.transform & QImageIOHandler::TransformationFlip ? -1 : 1);
    painter.drawImage(QRectF(-raw.width() / 2, -raw.height() / 2, raw.width(), raw.height()), image.image);
    painter.restore();
}
} // namespace

CReportPainter::CReportPainter(const QList<SExportGroup>& groups, const SOptions& options)
    : m_groups(groups), m_options(options)
{
    // An invalid count is replaced by 4, so paging and Grid agree.
    if (!IsValidPerPage(m_options.nPerPage))
        m_options.nPerPage = 4;
    for (int g = 0; g < m_groups.size(); ++g) {
        const int count = int(m_groups[g].photos.size());
        // Each group starts on a new page. For example, 10 photos at 4 per page give pages
        // starting at 0, 4 and 8 with counts 4, 4 and 2, and the next group's base grows by 10.
        for (int first = 0; first < count; first += m_options.nPerPage)
            m_pages.append({g, first, qMin(m_options.nPerPage, count - first), m_nPhotos});
        m_nPhotos += count;
    }
    // A report without photos still shows whom it is for.
    if (m_pages.isEmpty())
        m_pages.append({0, 0, 0, 0});
}

bool CReportPainter::IsValidPerPage(int perPage)
{
    return perPage == 1 || perPage == 2 || perPage == 4 || perPage == 6;
}

QSize CReportPainter::Grid(int perPage)
{
    switch (perPage) {
    case 1:
        return {1, 1};
    case 2:
        return {1, 2};
    case 6:
        return {2, 3};
    default:
        // The 2x2 grid also serves 4 and any other value.
        return {2, 2};
    }
}

// The groups are concatenated in order, which is the image order nImageBase assumes.
QList<SExportPhoto> CReportPainter::Photos() const
{
    QList<SExportPhoto> photos;
    for (const SExportGroup& group : m_groups)
        photos += group.photos;
    return photos;
}

QString CReportPainter::PageLabel(int page) const
{
    return CReportPainter::tr("Page %1 of %2").arg(page + 1).arg(PageCount());
}

QString CReportPainter::TeethLabel(const QList<int>& teeth)
{
    QStringList numbers;
    for (int tooth : teeth)
        numbers << QString::number(tooth);
    // No teeth gives an empty string, so PhotoLabel leaves the part out.
    return numbers.isEmpty() ? QString() : CReportPainter::tr("Teeth: %1").arg(numbers.join(QStringLiteral(", ")));
}

// Each part that is missing (invalid time, no camera, no teeth) is left out, and the rest are
// joined by three spaces.
QString CReportPainter::PhotoLabel(const SExportPhoto& photo)
{
    QStringList parts;
    if (photo.dtTaken.isValid())
        parts << photo.dtTaken.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!photo.strCamera.isEmpty())
        parts << CReportPainter::tr("Camera: %1").arg(photo.strCamera);
    const QString teeth = TeethLabel(photo.teeth);
    if (!teeth.isEmpty())
        parts << teeth;
    return parts.join(QStringLiteral("   "));
}

void CReportPainter::PaintHeader(QPainter& painter, const QRectF& area, qreal mm, const SExportPatient& patient) const
{
    painter.setPen(Qt::black);
    painter.setFont(ReportFont(16, true));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, CReportPainter::tr("Photo report"));
    painter.setFont(ReportFont(11, true));
    painter.drawText(area, Qt::AlignRight | Qt::AlignTop, m_options.strPractice);

    const QFont label = ReportFont(10);
    // Measured on the painter's device, so heights and elision are in device pixels.
    const QFontMetricsF metrics(label, painter.device());
    const qreal line = metrics.height() * 1.3;
    qreal y = area.top() + 10 * mm;
    painter.setFont(label);
    // An age of 0 or less is shown blank.
    const QString age = patient.nAge > 0 ? QString::number(patient.nAge) : QString();
    const QString date = m_options.dtReport.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QList<QStringList> rows = {
        {CReportPainter::tr("Name: %1").arg(patient.strName), CReportPainter::tr("ID: %1").arg(patient.strId),
         CReportPainter::tr("Sex: %1").arg(SexText(patient.sex)), CReportPainter::tr("Age: %1").arg(age)},
        {CReportPainter::tr("Doctor: %1").arg(patient.strDoctor), CReportPainter::tr("Date: %1").arg(date)},
    };
    // Where each field starts, as a share of the width: the name and the doctor need the most.
    static constexpr qreal starts[] = {0, 0.38, 0.66, 0.83, 1};
    // A cell spans from its start to the next one, less 2 mm. The first row uses four shares; the
    // second uses two, with the doctor in 0–0.38 and the date in 0.38–0.66. Text longer than its
    // cell is elided.
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            const qreal left = area.left() + starts[c] * area.width();
            const QRectF cell(left, y, (starts[c + 1] - starts[c]) * area.width() - 2 * mm, line);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(row[c], Qt::ElideRight, cell.width()));
        }
        y += line;
    }
    painter.setPen(QPen(Qt::darkGray, 0.3 * mm));
    painter.drawLine(QPointF(area.left(), y + mm), QPointF(area.right(), y + mm));
}

void CReportPainter::PaintPage(QPainter& painter, const QRectF& paper, qreal dpi, int page, IReportImages& images) const
{
    // A page out of range paints nothing.
    if (page < 0 || page >= PageCount())
        return;
    const SPage& p = m_pages[page];
    // Device pixels per millimetre; at 300 dpi about 11.81. The margins are 15 mm at the sides and
    // 12 mm at top and bottom.
    const qreal mm = dpi / 25.4;
    const QRectF area = paper.adjusted(15 * mm, 12 * mm, -15 * mm, -12 * mm);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const SExportPatient patient = p.nGroup < m_groups.size() ? m_groups[p.nGroup].patient : SExportPatient();
    // Without the header this has zero height, and the grid starts at the area's top.
    const QRectF header(area.left(), area.top(), area.width(), m_options.bHeader ? 28 * mm : 0);
    if (m_options.bHeader)
        PaintHeader(painter, header, mm, patient);

    const QFont small = ReportFont(8.5);
    const QFontMetricsF smallMetrics(small, painter.device());
    const QRectF footer(area.left(), area.bottom() - smallMetrics.height(), area.width(), smallMetrics.height());
    painter.setFont(small);
    painter.setPen(Qt::darkGray);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, PageLabel(page));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(m_options.strPractice, Qt::ElideRight, area.width() / 3));

    const qreal top = m_options.bHeader ? header.bottom() + 4 * mm : area.top();
    // The grid fills what lies between 4 mm below the header and 4 mm above the footer.
    const QRectF grid(area.left(), top, area.width(), footer.top() - 4 * mm - top);
    const QSize cells = Grid(m_options.nPerPage);
    const qreal gap = 5 * mm;
    // Gaps of 5 mm lie only between cells. For example, 2 columns are each (width − 5 mm) / 2
    // wide.
    const qreal cellWidth = (grid.width() - gap * (cells.width() - 1)) / cells.width();
    const qreal cellHeight = (grid.height() - gap * (cells.height() - 1)) / cells.height();
    const qreal caption = smallMetrics.height() * 1.6;
    for (int i = 0; i < p.nCount; ++i) {
        const SExportPhoto& photo = m_groups[p.nGroup].photos[p.nFirst + i];
        const int index = p.nImageBase + p.nFirst + i;
        const int column = i % cells.width();
        const int row = i / cells.width();
        const QRectF cell(grid.left() + column * (cellWidth + gap), grid.top() + row * (cellHeight + gap), cellWidth,
                          cellHeight);
        // The caption's height is reserved at the bottom of the cell before the picture is fitted.
        const QRectF picture = Fit(images.Size(index), cell.adjusted(0, 0, 0, -caption));
        if (!picture.isEmpty()) {
            // The image is requested at the fitted size in device pixels.
            const IReportImages::SImage image = images.Image(index, picture.size().toSize());
            if (!image.image.isNull())
                DrawUpright(painter, picture, image);
        }
        painter.setPen(Qt::black);
        // The label right under its photo (or at the cell's foot when the photo cannot be read).
        const qreal labelTop = picture.isEmpty() ? cell.bottom() - caption : picture.bottom();
        const QRectF label(cell.left(), labelTop, cell.width(), caption);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter,
                         smallMetrics.elidedText(PhotoLabel(photo), Qt::ElideRight, label.width()));
    }
    painter.restore();
}
