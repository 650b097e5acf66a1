#pragma once

// The pieces the windows of the feature folders are given, made from a test's data folder the
// way the program's top makes them.
#include "app/CMainData.h"
#include "images/CImageBrowserDialog.h"
#include "patients/CDialogPatient.h"

inline CDialogPatient::SPieces PatientPieces(CMainData& data)
{
    return {data.Database(), data.Folders(),      data.Cameras(),   data.Photos(),
            data.Http(),     data.TrashRecords(), data.LastAction()};
}

inline CImageBrowserDialog::SPieces BrowserPieces(CMainData& data, CDesktop& desktop)
{
    return {data.Database(), data.Photos(), desktop, data.TrashRecords(), data.LastAction()};
}

inline CImageBrowserDialog::SPieces BrowserPieces(CMainData& data)
{
    return BrowserPieces(data, data.Desktop());
}

// The photo root the program's top gives a camera's photo browser: the one in use, or the one
// the service will take.
inline QString PhotoRoot(CMainData& data)
{
    return data.Http().RootOrConfigured(data.Settings(), data.Folders());
}
