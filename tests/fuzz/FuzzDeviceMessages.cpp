// The readers of what cameras send: discovery answers (UDP) and session reads (TCP), and the check
// that turns an answer's code into a folder name.
#include "base/CFolderName.h"
#include "device/CDeviceCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    S_DEVICE_MSG msg;
    if (CDeviceCodec::DecodeDatagram(bytes, QStringLiteral("127.0.0.2"), 21600, msg)) {
        if (msg.length != bytes.size() || msg.data.size() > CDeviceCodec::kMaxCodeBytes || msg.data.contains('\0'))
            __builtin_trap();
        const QString code = CDeviceCodec::DeviceCode(msg);
        if (!code.isEmpty() && (bytes.size() < CDeviceCodec::kMinFindAnswer || msg.msgId != MSG_FIND_DEVIC_RESP))
            __builtin_trap();
        if (CFolderName::IsSafe(code, 50) &&
            (code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) || code == QLatin1String("..")))
            __builtin_trap();
    } else if (bytes.size() >= CDeviceCodec::kHeaderSize) {
        __builtin_trap();
    }

    S_DEVICE_MSG read;
    if (CDeviceCodec::DecodeSessionRead(bytes, read) != (bytes.size() >= CDeviceCodec::kHeaderSize))
        __builtin_trap();
    return 0;
}
