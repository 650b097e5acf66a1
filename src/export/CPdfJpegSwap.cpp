/*
 * Rewrites a PDF so that marked image objects carry JPEG bytes unchanged. Rewrite reads the last
 * cross-reference table with ReadXref and copies the objects in file order. Each image 1 pixel
 * wide whose height is k + 1 becomes a DCTDecode object holding jpegs[k]: ImageObject builds its
 * dictionary and CopyJpeg streams the bytes. New offsets are tracked during the write, then a
 * fresh xref table and the original trailer are appended so references still resolve.
 */
#include "CPdfJpegSwap.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {
// One in-use xref entry: its byte offset in the input, its object number and its generation.
struct SObject
{
    qint64 nOffset = 0;
    int nNumber = 0;
    int nGeneration = 0;
};

// The in-use objects of the cross-reference table at `xref`, and the offset of its trailer.
bool ReadXref(const QByteArray& pdf, qsizetype xref, QList<SObject>& objects, qsizetype& trailer, int& size)
{
    if (!pdf.mid(xref, 4).startsWith("xref"))
        return false;
    trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0)
        return false;
    // Subsections are "first count" followed by count entries of offset, generation and type. For
    // example, "0 3" with entries f, n, n records objects 1 and 2 and sets size to 3.
    const QList<QByteArray> tokens = pdf.mid(xref + 4, trailer - xref - 4).simplified().split(' ');
    qsizetype t = 0;
    size = 0;
    while (t + 1 < tokens.size()) {
        bool ok1 = false;
        bool ok2 = false;
        const int first = tokens[t].toInt(&ok1);
        const int count = tokens[t + 1].toInt(&ok2);
        if (!ok1 || !ok2 || count < 0 || t + 2 + 3 * qsizetype(count) > tokens.size())
            return false;
        t += 2;
        for (int i = 0; i < count; ++i, t += 3) {
            if (tokens[t + 2] == "n")
                objects.append({tokens[t].toLongLong(), first + i, tokens[t + 1].toInt()});
        }
        size = std::max(size, first + count);
    }
    // Leftover tokens mean the table was not fully read.
    return t == tokens.size();
}

QByteArray ImageObject(const SObject& object, const CPdfJpegSwap::SJpeg& jpeg, qint64 length)
{
    const char* space = jpeg.nComponents == 1 ? "/DeviceGray" : "/DeviceRGB";
    // The object number and generation stay the same, so references to the image from page content
    // still resolve.
    return QByteArray::number(object.nNumber) + ' ' + QByteArray::number(object.nGeneration) +
           " obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(jpeg.nWidth) + "\n/Height " +
           QByteArray::number(jpeg.nHeight) + "\n/BitsPerComponent 8\n/ColorSpace " + space +
           "\n/Filter /DCTDecode\n/Length " + QByteArray::number(length) + "\n>>\nstream\n";
}

bool WriteAll(QIODevice& out, const QByteArray& bytes)
{
    return out.write(bytes) == bytes.size();
}

bool CopyJpeg(const CPdfJpegSwap::SJpeg& jpeg, QIODevice& out, QString& error)
{
    if (jpeg.strPath.isEmpty())
        return WriteAll(out, jpeg.bytes);
    QFile file(jpeg.strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = CPdfJpegSwap::tr("%1 cannot be read: %2").arg(jpeg.strPath, file.errorString());
        return false;
    }
    QByteArray block;
    while (!file.atEnd()) {
        // The file is copied in 1 MiB blocks, and an empty read before the end counts as a
        // failure.
        block = file.read(1 << 20);
        if (block.isEmpty() || !WriteAll(out, block)) {
            error = CPdfJpegSwap::tr("%1 cannot be copied: %2").arg(jpeg.strPath, file.errorString());
            return false;
        }
    }
    return true;
}
} // namespace

bool CPdfJpegSwap::Rewrite(const QByteArray& pdf, const QList<SJpeg>& jpegs, QIODevice& out,
                           const std::function<bool(int)>& step, QString& error)
{
    const QString notUnderstood = CPdfJpegSwap::tr("The PDF writer's output was not understood.");
    // The last startxref points to the table describing the file's final state.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0) {
        error = notUnderstood;
        return false;
    }
    bool ok = false;
    const qsizetype xref = pdf.mid(start + 9, 32).simplified().split(' ').value(0).toLongLong(&ok);
    QList<SObject> objects;
    qsizetype trailer = 0;
    int size = 0;
    if (!ok || !ReadXref(pdf, xref, objects, trailer, size) || objects.isEmpty()) {
        error = notUnderstood;
        return false;
    }
    // Sorted by offset, each object runs up to the next one's start and the last up to the xref
    // table, so the copy keeps every byte between objects.
    std::sort(objects.begin(), objects.end(), [](const SObject& a, const SObject& b) { return a.nOffset < b.nOffset; });
    static const QRegularExpression image(QStringLiteral(R"(/Subtype\s*/Image\b)"));
    // The \b keeps /Width 12 or /Width 10 from matching.
    static const QRegularExpression width(QStringLiteral(R"(/Width\s+1\b)"));
    static const QRegularExpression height(QStringLiteral(R"(/Height\s+(\d+)\b)"));

    QMap<int, qint64> offsets;
    QList<bool> swapped(jpegs.size(), false);
    int done = 0;
    if (!WriteAll(out, pdf.left(objects.first().nOffset))) {
        error = out.errorString();
        return false;
    }
    qint64 position = objects.first().nOffset;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const SObject& object = objects[i];
        const qsizetype end = i + 1 < objects.size() ? objects[i + 1].nOffset : xref;
        if (object.nOffset < 0 || end > pdf.size() || end < object.nOffset) {
            error = notUnderstood;
            return false;
        }
        offsets[object.nNumber] = position;
        const QByteArray text = pdf.mid(object.nOffset, end - object.nOffset);
        // Only the dictionary is searched: the object's head up to its stream keyword.
        const qsizetype stream = text.indexOf("stream");
        const QString head = QString::fromLatin1(text.left(stream < 0 ? 0 : stream));
        const QRegularExpressionMatch match = height.match(head);
        // Height h selects jpegs[h - 1]; for example, /Height 3 picks index 2, the inverse of
        // StandInHeight.
        const int index = match.hasMatch() && image.match(head).hasMatch() && width.match(head).hasMatch()
                              ? match.captured(1).toInt() - 1
                              : -1;
        // Each index is replaced once. A second matching object, or one whose index is out of
        // range, is copied unchanged.
        if (index >= 0 && index < jpegs.size() && !swapped[index]) {
            const SJpeg& jpeg = jpegs[index];
            const qint64 length = jpeg.strPath.isEmpty() ? jpeg.bytes.size() : QFile(jpeg.strPath).size();
            const QByteArray opening = ImageObject(object, jpeg, length);
            const QByteArray closing = "\nendstream\nendobj\n";
            const qint64 before = out.pos();
            if (!WriteAll(out, opening) || !CopyJpeg(jpeg, out, error) || !WriteAll(out, closing)) {
                if (error.isEmpty())
                    error = out.errorString();
                return false;
            }
            // /Length was taken from the file size before copying, and a different byte count
            // would make /Length and every later xref offset wrong.
            if (out.pos() - before != opening.size() + length + closing.size()) {
                error = CPdfJpegSwap::tr("%1 changed while it was copied.").arg(jpeg.strPath);
                return false;
            }
            position += opening.size() + length + closing.size();
            swapped[index] = true;
            if (step && !step(++done)) {
                error = CPdfJpegSwap::tr("Cancelled.");
                return false;
            }
        } else {
            if (!WriteAll(out, text)) {
                error = out.errorString();
                return false;
            }
            position += text.size();
        }
    }
    // Every JPEG must have found its object, or the output would lack a photo.
    if (swapped.contains(false)) {
        error = notUnderstood;
        return false;
    }
    // Each entry is 20 bytes: a 10-digit offset, the generation, the type and space-newline.
    // Numbers with no in-use object are written as free.
    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n";
    for (int n = 0; n < size; ++n) {
        if (offsets.contains(n))
            table += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
        else
            table += "0000000000 65535 f \n";
    }
    const QByteArray tail =
        pdf.mid(trailer, start - trailer) + "startxref\n" + QByteArray::number(position) + "\n%%EOF\n";
    if (!WriteAll(out, table) || !WriteAll(out, tail)) {
        error = out.errorString();
        return false;
    }
    return true;
}
