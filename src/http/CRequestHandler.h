#pragma once

#include "CHttpFolders.h"
#include "CRequest.h"
#include "CResponse.h"
#include "CUploadFile.h"
#include "db/CTablePatient.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CMainData;

// Turns a parsed request into its response: the dispatch by method, the mapping of URLs onto the
// three folders with the redirect of a camera bound to a patient, listings, files, uploads with
// the patient copy, deletions, and the notices to the open image windows.
class CRequestHandler
{
public:
    CRequestHandler(CMainData& data, const CHttpFolders& folders);

    // Every request but an upload, once its body (if any) has been read and dropped.
    void StartResponse(CRequest& request, CResponse& response);
    // True for the requests whose body is an upload: PUT with a content length of 1 or more.
    static bool IsUpload(const CRequest& request);
    // Maps the target and opens the file that the body streams into; false with the error answer
    // written when that fails.
    bool BeginUpload(CRequest& request, CResponse& response, std::unique_ptr<CUploadFile>& file);
    // The whole body has arrived and CUploadFile::Commit has run (`committed` is its result): the
    // photo road announces the photo and files it under a bound patient; `ready` runs on
    // `context`'s thread once the answer is in `response` (at once for a failed commit).
    void FinishUpload(const CRequest& request, CResponse& response, bool committed, QObject* context,
                      std::function<void()> ready);

    // Resolves the URL to m_strFullPath with the patient redirect; for a folder, the listing.
    bool FindTarget(CRequest& request, CResponse& response);

private:
    void SendTarget(CRequest& request, CResponse& response, bool head);
    void Delete(CRequest& request, CResponse& response);
    bool DeletePath(const QString& path, bool patientSide);
    // The latest patient bound to the camera of `code`, with a name that can be a folder.
    std::optional<CTablePatient> BoundPatient(const QString& code);

    CMainData& m_data;
    const CHttpFolders& m_folders;
};
