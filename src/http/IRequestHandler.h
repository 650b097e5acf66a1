#pragma once

#include "CRequest.h"
#include "CResponse.h"
#include "CUploadFile.h"

#include <QObject>
#include <QString>

#include <functional>

#include <memory>

// What a connection asks of the service once a request is read: the listener and its connections
// know the transport only, and are given the handler that knows the folders and the data.
class IRequestHandler
{
public:
    virtual ~IRequestHandler() = default;

    // True for the requests whose body is stored (an upload); every other body is read and dropped.
    virtual bool IsUpload(const CRequest& request) const = 0;
    // Every request but an upload, once its body (if any) has been read and dropped.
    virtual void StartResponse(const CRequest& request, CResponse& response) = 0;
    // The file an upload's body streams into; null with the error answer written when there is none.
    virtual std::unique_ptr<CUploadFile> BeginUpload(const CRequest& request, CResponse& response) = 0;
    // Puts a complete upload on disk. Runs on a worker thread, while the event loop goes on.
    virtual bool CommitUpload(CUploadFile& file) { return file.Commit(); }
    // Back on the event thread once CommitUpload returned `committed` for the photo at `target`:
    // writes the answer and calls `ready` on `context`'s thread once it may go out (never when
    // `context` is gone by then), so the camera hears "200 OK" only after the patient copy.
    virtual void FinishUpload(const CRequest& request, const QString& target, bool committed, CResponse& response,
                              QObject* context, std::function<void()> ready) = 0;

protected:
    IRequestHandler() = default;
    IRequestHandler(const IRequestHandler&) = default;
    IRequestHandler& operator=(const IRequestHandler&) = default;
};
