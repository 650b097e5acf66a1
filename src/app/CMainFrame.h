#pragma once

#include "http/CHttpService.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>

class CBackupScheduler;
class CSettingsSheet;
class IPhotoActions;
class CWindowActions;
class CDeviceSessionList;
class CMainData;
class CMainView;
class CNotice;
class QButtonGroup;
class QLabel;
class QToolButton;

// The main window: shortcut panel on the left, caption bar and workspace on the right, the
// photo service's state in the status bar. It runs the photo service for its whole life.
class CMainFrame final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainFrame)

public:
    enum ECommand
    {
        CmdDevices = 32779,
        CmdPhotos = 32778,
        CmdPatients = 32799,
        CmdAccounts = 32780,
        CmdSettings = 32782,
        CmdSearchDevices = 32787,
        CmdAudit = 32790,
        // Open windows rather than pages.
        CmdUnfiled = 32856,
        CmdTrash = 32857
    };

    // `firstHttpPort` 0 keeps the service's own port sequence.
    explicit CMainFrame(CMainData& data, int firstHttpPort = 0, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMainView* GetMainView() const { return m_pView; }
    QString GetCaption() const;
    QLabel* GetStatusPane() const { return m_pStatusPane; }
    CHttpService* GetHttpService() const { return m_pHttp; }
    CBackupScheduler* GetBackupScheduler() const { return m_pBackup; }
    // What the window's pages open outside themselves, and the browsers as the window makes them.
    CWindowActions& Actions() const { return *m_actions; }

    // The program's camera sessions (the photo browser's Screen push sends through them).
    CDeviceSessionList& GetSessions() const;
    // The command of the one checked shortcut item, 0 when none.
    int CheckedShortcut() const;
    // The notice of the last photo a camera sent.
    CNotice* ArrivalNotice() const { return m_pArrival; }
    void OnPhotoArrived(const QString& code, const QString& path, const QString& patientId);
    // The trash window and the unfiled photos (modal).
    void OpenTrash();
    void OpenUnfiled();
    // Runs a shortcut item's command as a click does.
    void OnShortcut(int command);
    // Disables what the logged-in account's role does not allow, each with a tooltip saying why.
    void ApplyRights();
    // Closes as the close box does, without asking: the session ends, a signal asked, a restart.
    void Shutdown();
    // How long uploads that are running when the window closes may take to finish.
    static constexpr int kUploadWaitMs = 10000;
    // Tests shorten it.
    static void SetUploadWaitMs(int ms);

    // Width five ninths and height three fifths of the work area, at least 1000 x 720, but never
    // more than the work area less 10 pixels.
    // The settings sheet as the window opens it: the system page also holds the backup and the
    // export's settings (practice name, PACS with its Test connection), stored with its OK.
    // `photos` prints the Wi-Fi code (none: the page cannot print).
    static std::unique_ptr<CSettingsSheet> MakeSettingsSheet(CMainData& data, CBackupScheduler* backup,
                                                             IPhotoActions* photos, QWidget* parent);
    // The status pane's text when a photo could not be copied into its bound patient's folder.
    static QString CopyFailedText(const QString& path, const QString& patientId, const QString& reason);
    static QSize InitialSize(const QSize& workArea);
    // The status bar's word while the practice server cannot be reached.
    static QString PracticeOfflineText();
    // The status pane's rich text: caption and state in the colour, then the port when above 0.
    static QString StatusMarkup(const QString& caption, const QString& color, const QString& text, int port,
                                const QString& portLabel);

Q_SIGNALS:
    // The user changed a setting that needs a restart and agreed to restart now.
    void restartRequested();
    // The window has closed for good: running uploads have finished (or their time was up).
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    // Logout and the close box: asks first while a camera is connected, then lets running uploads
    // finish (at most kUploadWaitMs) before the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    struct SShortcut
    {
        int command;
        QString text;
        QString icon;
    };

    QWidget* CreateShortcutPanel();
    QWidget* CreateCaptionBar();
    void CreateStatusBar();
    void StartHttpService(int firstPort);
    // The daily backup runs while the window exists; its outcome shows in a pane of the status bar.
    void StartBackupSchedule();
    void OnHttpStatus(CHttpService::EStatus status, int port);
    void SetStatus(const QString& color, const QString& text, int port = 0);
    void SetCaption(const SShortcut& item);
    void OpenSettings();
    void CloseOnceUploadsEnd();
    static QList<SShortcut> Shortcuts();

    CMainData& m_data;
    std::unique_ptr<CWindowActions> m_actions;
    QLabel* m_pStatusPane = nullptr;
    QLabel* m_pPublisherPane = nullptr;
    QLabel* m_pPracticePane = nullptr;
    QButtonGroup* m_pShortcuts = nullptr;
    QLabel* m_pCaptionIcon = nullptr;
    QLabel* m_pCaptionText = nullptr;
    CMainView* m_pView = nullptr;
    CHttpService* m_pHttp = nullptr;
    CBackupScheduler* m_pBackup = nullptr;
    QLabel* m_pBackupPane = nullptr;

    bool m_bShownOnce = false;
    CNotice* m_pArrival = nullptr;
    enum class EClosing
    {
        Open,
        // Asked to close without the question.
        Shutdown,
        // Waiting for running uploads.
        Waiting,
        Closed
    };
    EClosing m_eClosing = EClosing::Open;
};
