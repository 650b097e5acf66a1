#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class CDeviceSearch;
class CPictureEx;

// The small window shown while a camera search runs: an animation, "Devices scanning..." and the
// seconds so far. Closes itself with Accepted once the answers are in; Esc cancels; clicks do nothing.
class CDeviceSearchWnd final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceSearchWnd)

public:
    static constexpr int kStartDelayMs = 100;

    explicit CDeviceSearchWnd(QWidget* parent = nullptr);
    ~CDeviceSearchWnd() override;

    // Lower-cased code -> code, line feed, address; valid once exec() returned Accepted.
    QMap<QString, QString> Results() const;
    // The other addresses that answered with a listed code.
    QMap<QString, QStringList> OtherAddresses() const;
    // For tests that search on a port of their own.
    void SetSearchPort(int port);
    QString ScanText() const { return m_strScanText; }
    // Empty during the first second.
    QString TimingText() const;
    bool IsSearchStarted() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void reject() override;

private:
    void StartSearch();
    QRect TextRect() const;

    CDeviceSearch* m_search = nullptr;
    CPictureEx* m_picture = nullptr;
    QString m_strScanText;
    QString m_strTimingFormat;
    bool m_bStartQueued = false;
};
