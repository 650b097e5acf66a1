#pragma once

#include "CImageBrowserDialog.h"
#include "core/CPhotoNotifier.h"

#include <QMap>

#include <functional>

class CDeviceNames;

// The photos of one camera by day. Opened from the device list and the directory page's Browse
// photos; photos the camera uploads or deletes while it is open show at once when their day does.
// The program's top opens it and gives it the camera sessions' screen push.
class CDeviceImageDialog final : public CImageBrowserDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceImageDialog)

public:
    // A camera with this many photos opens on its newest day instead of all of them.
    static constexpr int kAllDaysLimit = 1000;

    using ScreenPushHandler = std::function<void(QWidget* parent, const QString& code, const QString& path)>;

    // The photos of camera `code` in its folder under `photoRoot`, titled with its name from `names`.
    CDeviceImageDialog(const SPieces& pieces, const CDeviceNames& names, const QString& code, const QString& photoRoot,
                       QWidget* parent = nullptr);
    ~CDeviceImageDialog() override;

    // Name(CODE); the code alone when there is no name or the name is the code.
    static QString DeviceTitle(const QString& name, const QString& code);
    // Where Screen push sends the selected photo (the camera's session); unset disables the command.
    void SetScreenPushHandler(ScreenPushHandler handler);

    QString Code() const { return m_strCode; }
    void Refresh() override;
    // A photo was stored or deleted at `path` (the photo service's notice). The work is queued, so
    // a sender on this thread returns at once.
    void OnImageChanged(const QString& path, EPhotoChange change);

protected:
    void OnCommand(int id) override;
    bool IsCommandAvailable(int id) const override;
    QString DeleteQuestion(int count) const override;
    QString DeletedText(int count) const override;
    QString DayDeleteQuestion(int count, const QString& day, const QModelIndex& node) const override;
    QString DayDeletedText(int count, const QString& day, const QModelIndex& node) const override;
    QString DayMovePrompt(int count, const QString& day, const QModelIndex& node) const override;
    bool KeepsEmptyDay(const QString& key) const override;

private:
    bool AcceptsNotice(const QString& path) const;
    void ApplyNotice(int serial, EPhotoChange change);
    void PushSelected();

    QString m_strCode;
    QString m_strName;
    QString m_strRoot;
    ScreenPushHandler m_screenPush;
    QMap<int, QString> m_notices;
    int m_nLastSerial = 0;
};
