#pragma once

#include <QCoreApplication>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// Qt's PDF writer re-encodes every picture. The report is therefore painted with small stand-in
// pictures (picture k is 1 pixel wide and k + 1 high), and this rewrites the document with each
// stand-in's stream replaced by the photo's own JPEG bytes (DCTDecode), copied from its file.
class CPdfJpegSwap
{
    Q_DECLARE_TR_FUNCTIONS(CPdfJpegSwap)

public:
    struct SJpeg
    {
        // The bytes come from this file, or from `bytes` when it is empty.
        QString strPath;
        QByteArray bytes;
        int nWidth = 0;
        int nHeight = 0;
        int nComponents = 3;
    };

    // The stand-in for picture `index`.
    static int StandInHeight(int index) { return index + 1; }

    // `step(k)` is called after each picture; false from it stops the rewrite (cancel).
    static bool Rewrite(const QByteArray& pdf, const QList<SJpeg>& jpegs, QIODevice& out,
                        const std::function<bool(int)>& step, QString& error);
};
