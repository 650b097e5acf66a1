/*
 * Encodes raw bytes into a QR code PNG file by filling in a zint symbol's settings and having zint
 * encode and print it. Errors reach the caller's string, as a translated generic text whenever
 * zint gives none.
 */
#include "CQrCodeMaker.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

#include <zint.h>

namespace {
// zint keeps the output file name in a 256-byte field with its terminator.
const int kMaxOutfileBytes = 255;
const int kQrEccLevelL = 1;
} // namespace

QString CQrCodeMaker::CreateErrorText()
{
    return QCoreApplication::translate("CQrCodeMaker", "Error creating QR code");
}

bool CQrCodeMaker::WritePng(const QByteArray& data, const QString& pngPath, QString& error)
{
    const QByteArray outfile = QFile::encodeName(pngPath);
    // A longer name would overrun the outfile field copied below; empty data is refused before any
    // symbol is made.
    if (outfile.size() > kMaxOutfileBytes || data.isEmpty()) {
        error = CreateErrorText();
        return false;
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) {
        error = CreateErrorText();
        return false;
    }
    symbol->symbology = BARCODE_QRCODE;
    symbol->output_options = 0;
    symbol->scale = 4.0f;
    symbol->option_1 = kQrEccLevelL;
    // 0 picks the smallest version that holds the data; 1 would force version 1.
    symbol->option_2 = 0;
    symbol->show_hrt = 0;
    symbol->input_mode = DATA_MODE;
    // Copied with a terminator written after it; the size check above keeps both inside the field.
    std::memcpy(symbol->outfile, outfile.constData(), static_cast<size_t>(outfile.size()));
    symbol->outfile[outfile.size()] = '\0';

    const int encoded = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                        static_cast<int>(data.size()));
    if (encoded >= ZINT_ERROR) {
        error = QString::fromUtf8(symbol->errtxt);
        if (error.isEmpty())
            error = CreateErrorText();
        ZBarcode_Delete(symbol);
        return false;
    }
    // Results up to the invalid-option warning are not reported; anything above fills `error`, but
    // the symbol is freed and true returned.
    if (ZBarcode_Print(symbol, 0) > ZINT_WARN_INVALID_OPTION)
        error = QString::fromUtf8(symbol->errtxt);
    ZBarcode_Delete(symbol);
    return true;
}
