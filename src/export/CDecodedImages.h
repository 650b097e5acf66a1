#pragma once

#include "export/IReportImages.h"
#include "export/SExportPhoto.h"

#include <QList>

// The photos as pictures for the print preview and the printer: upright and decoded straight at
// the size of their place on the page (JPEG decodes fast at a reduced scale).
class CDecodedImages final : public IReportImages
{
public:
    explicit CDecodedImages(const QList<SExportPhoto>& photos);

    QSize Size(int index) override;
    SImage Image(int index, const QSize& target) override;

private:
    QList<SExportPhoto> m_photos;
    QList<QSize> m_sizes;
};
