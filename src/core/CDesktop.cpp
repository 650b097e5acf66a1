/*
 * Passes a URL to the desktop's default handler through QDesktopServices.
 */
#include "CDesktop.h"

#include <QDesktopServices>

CDesktop::~CDesktop() = default;

bool CDesktop::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
