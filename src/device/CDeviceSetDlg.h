#pragma once

#include <QDialog>
#include <QString>

class CConnectedCameras;
class CDeviceNames;
class QCheckBox;
class QLineEdit;

// "Device settings": a camera's name and auto-connect flag. The code is shown read-only; the name is
// stored trimmed and must not be empty.
class CDeviceSetDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceSetDlg)

public:
    // The stored DeviceInfo row, when there is one, replaces the name and flag given here.
    // OK stores into `names` and gives a connected camera its new name in `cameras`.
    CDeviceSetDlg(CDeviceNames& names, CConnectedCameras& cameras, const QString& code, const QString& name,
                  bool autoConnect, QWidget* parent = nullptr);

    QString Code() const { return m_strCode; }
    QString Name() const { return m_strName; }
    bool AutoConnect() const { return m_bAutoConnect; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QCheckBox* AutoConnectCheck() const { return m_autoCheck; }

    void accept() override;

private:
    CDeviceNames& m_names;
    CConnectedCameras& m_cameras;
    QString m_strCode;
    QString m_strName;
    bool m_bAutoConnect = false;
    QLineEdit* m_nameEdit = nullptr;
    QCheckBox* m_autoCheck = nullptr;
};
