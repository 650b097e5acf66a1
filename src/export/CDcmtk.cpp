/*
 * Silences the DICOM toolkit's logging once, even across threads.
 */
#include "CDcmtk.h"

#include <dcmtk/oflog/oflog.h>

#include <mutex>

void CDcmtk::Init()
{
    static std::once_flag once;
    std::call_once(once, [] { OFLog::configure(OFLogger::OFF_LOG_LEVEL); });
}
