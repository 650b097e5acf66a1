#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures for the viewer's tests: a red block in the top left corner of a white picture, so a
// turn or a flip shows as the corner the block ends up in.
namespace ViewerTest {
QImage Marked(const QSize& size);
QByteArray MarkedJpeg(const QSize& size);
// "TL", "TR", "BL" or "BR": the corner holding the red block; empty when none or several do.
QString RedCorner(const QImage& image);
// A JPEG with an EXIF block whose first directory has no orientation tag but other entries,
// one of them pointing to a second directory with a value stored by offset.
QByteArray JpegWithExifWithoutTag(const QSize& size, bool littleEndian);
// Something like an intraoral camera's photo (gum, a row of teeth, a dark spot on one), drawn, for
// screenshots and benchmarks; `seed` moves and varies it.
QImage MouthPhoto(const QSize& size, int seed);
using test_files::ReadFile;
using test_files::WriteFile;
} // namespace ViewerTest
