/*
 * Builds the photo browsers for the window, opens them, and binds or unbinds cameras to patients.
 * The constructor makes one CExportActions whose pieces reach the photo root and each path's
 * tagged teeth through lambdas that capture `data` by reference. m_photoWindows is built after it
 * and is given its pointer, so the declared member order matters. Both Make methods give their
 * browser the same photo context, export actions, delete limit and move handler. The Browse
 * methods record an audit row and then show the browser modally.
 */
#include "CWindowActions.h"

#include "app/CMainData.h"
#include "app/CScreenPush.h"
#include "audit/CAuditLog.h"
#include "core/CPhotoRoad.h"
#include "db/CCameraBinding.h"
#include "export/CExportActions.h"
#include "filing/CMoveFlow.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CPatientFiles.h"
#include "teeth/IToothTagStore.h"
#include "widgets/CCommandGate.h"
#include "widgets/CMessageBox.h"
#include "widgets/CPatientPicker.h"

#include <QAction>
#include <QDir>

namespace {
// The shared pieces both browsers are built from, so each Make method passes the same set.
CImageBrowserDialog::SPieces BrowserPieces(CMainData& data)
{
    return {data.Database(), data.Photos(), data.Desktop(), data.TrashRecords(), data.LastAction()};
}
} // namespace

CWindowActions::CWindowActions(CMainData& data, std::function<CDeviceSessionList&()> sessions)
    : m_data(data), m_sessions(std::move(sessions)),
      m_export(std::make_unique<CExportActions>(
          CExportActions::SPieces{data.Database(), data.Settings(), data.Folders().Patient(),
                                  [&data] { return data.Http().RootOrConfigured(data.Settings(), data.Folders()); },
                                  [&data](const QStringList& paths) {
                                      // Keeps only the teeth of each path's tags; a path TagsOf
                                      // returns nothing for is absent from the result too.
                                      QHash<QString, QList<int>> teeth;
                                      const QHash<QString, SToothTags> tags = data.ToothTags().TagsOf(paths);
                                      for (auto it = tags.cbegin(); it != tags.cend(); ++it)
                                          teeth.insert(it.key(), it.value().teeth);
                                      return teeth;
                                  }})),
      m_photoWindows(data, m_export.get())
{
}

void CWindowActions::LimitBrowser(CImageBrowserDialog& browser) const
{
    const CSessionAccount& account = m_data.Account();
    // With nobody logged in nothing is limited, and the delete command stays as the browser built
    // it.
    if (!account.IsLoggedIn())
        return;
    // The delete action is found by its object name, made from the command's enum value, and gated
    // by the account's refusal for DeletePhotos.
    CCommandGate::Limit(
        browser.findChild<QAction*>(QStringLiteral("command_%1").arg(int(CImageBrowserDialog::CmdDelete))),
        account.Refusal(CRights::DeletePhotos));
}

CWindowActions::~CWindowActions() = default;

IPhotoActions& CWindowActions::PhotoActions() const
{
    return *m_export;
}

std::unique_ptr<CDeviceImageDialog> CWindowActions::MakeCameraBrowser(const QString& code, QWidget* parent)
{
    // Before the photo service has started, the root it will take.
    const QString root = m_data.Http().RootOrConfigured(m_data.Settings(), m_data.Folders());
    auto browser =
        std::make_unique<CDeviceImageDialog>(BrowserPieces(m_data), m_data.DeviceNames(), code, root, parent);
    browser->SetPhotoContext(PhotoListContext());
    // The push is recorded before it is sent, so the row exists whatever the push does. The
    // sessions are fetched through m_sessions when the push happens, not when the browser is made.
    browser->SetScreenPushHandler([this](QWidget* owner, const QString& camera, const QString& path) {
        CAuditLog::SSubject subject;
        subject.photoPath = QDir::toNativeSeparators(path);
        subject.detail = QStringLiteral("camera ") + camera;
        m_data.Audit().Record(CAuditAction::PhotoPushed, subject);
        CScreenPush::PushImageToDevice(m_data.Settings(), m_data.Folders(), m_sessions(), camera, path, owner);
    });
    LimitBrowser(*browser);
    browser->SetPhotoActions(*m_export);
    GiveMove(*browser);
    return browser;
}

std::unique_ptr<CPatientImageDialog> CWindowActions::MakePatientBrowser(QWidget* parent)
{
    auto browser = std::make_unique<CPatientImageDialog>(BrowserPieces(m_data), m_data.Folders().Patient(), parent);
    // Patient lookup goes to the find dialog, shown over the owner the browser passes in.
    browser->SetFindHandler([](QWidget* owner) { return CDialogPatientFind::Run(owner); });
    LimitBrowser(*browser);
    browser->SetPhotoContext(PhotoListContext());
    browser->SetPhotoActions(*m_export);
    // Added files go through CPatientFiles into the patient folder; its result and error text
    // reach the browser unchanged.
    browser->SetAddFilesHandler([this](const QString& id, const QStringList& paths, QString& error) {
        return CPatientFiles::AddPhotos(m_data.Database(), m_data.Folders().Patient(), id, paths, error);
    });
    GiveMove(*browser);
    return browser;
}

void CWindowActions::BrowseCamera(const QString& code, QWidget* parent)
{
    CAuditLog::SSubject subject;
    subject.detail = QStringLiteral("camera ") + code;
    m_data.Audit().Record(CAuditAction::PhotosOpened, subject);
    // The browser lives only for this modal exec and is destroyed when the temporary unique_ptr
    // goes.
    MakeCameraBrowser(code, parent)->exec();
}

void CWindowActions::BrowsePatients(QWidget* parent)
{
    CAuditLog::SSubject subject;
    subject.detail = QStringLiteral("patients");
    m_data.Audit().Record(CAuditAction::PhotosOpened, subject);
    MakePatientBrowser(parent)->exec();
}

void CWindowActions::ShareScreen(CDeviceSessionList& sessions, int row)
{
    CScreenPush::ShareScreenToDevice(m_data.Settings(), m_data.Folders(), sessions, row);
}

bool CWindowActions::OpenFolder(const QString& path)
{
    return m_data.Desktop().OpenFile(path);
}

void CWindowActions::GiveMove(CImageBrowserDialog& browser)
{
    // The handler captures `this`, so a browser given it must not outlive this object.
    browser.SetMoveHandler([this](QWidget* owner, CNotice* notice, const QStringList& paths, const QString& prompt) {
        CMoveFlow::Run(m_data.Mover(), m_data.Database(), paths, owner, notice, prompt);
    });
}

bool CWindowActions::BindCamera(const QString& code, QWidget* parent)
{
    // The patient the camera had as the user chose: replacing that one is what the user asked for.
    CTablePatient before(m_data.Database());
    // Empty when the camera had no patient; it is passed to Bind as the binding the user last saw.
    QString seen = before.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, code) ? before.m_strID : QString();
    const std::optional<QString> chosen = CPatientPicker::Choose(
        m_data.Database(), tr("Bind camera %1").arg(code),
        tr("The photos camera %1 takes from now on are filed under this patient:").arg(code), false, parent);
    // A cancelled picker or an empty choice binds nothing and records nothing.
    if (!chosen || chosen->isEmpty())
        return false;
    CCameraBinding binding(m_data.Database());
    CCameraBinding::SHolder holder;
    // Another PC bound the camera meanwhile: never overwritten unless the user says so, once per
    // holder it learns of.
    for (int guard = 0; guard < 100; ++guard) {
        // Any result other than Failed or Bound is taken as the camera being held by someone else,
        // whose name and ID `holder` supplies for the question.
        const CCameraBinding::EResult result = binding.Bind(code, *chosen, seen, &holder);
        if (result == CCameraBinding::EResult::Failed)
            return false;
        if (result == CCameraBinding::EResult::Bound) {
            CAuditLog::SSubject subject;
            subject.patient = *chosen;
            subject.detail = code;
            m_data.Audit().Record(CAuditAction::BindingMade, subject);
            return true;
        }
        CTablePatient wanted(m_data.Database());
        wanted.Load(*chosen);
        if (!CMessageBox::Confirm(parent, HeldText(code, holder.name, holder.id, wanted.m_strName, *chosen),
                                  tr("Replace")))
            return false;
        // After the user accepts, the holder they were shown becomes the seen binding, so the next
        // Bind may replace it. If yet another holder appears, the user is asked again about that
        // one.
        seen = holder.id;
    }
    // After 100 rounds without Bound, the binding is left as it stands.
    return false;
}

QString CWindowActions::HeldText(const QString& code, const QString& holderName, const QString& holderId,
                                 const QString& wantedName, const QString& wantedId)
{
    return tr("Camera %1 is bound to patient %2 (ID %3): it was bound while you were choosing, on another PC or in "
              "another window.\n\nReplace that binding and file the photos of camera %1 under patient %4 (ID %5)?")
        .arg(code, holderName, holderId, wantedName, wantedId);
}

bool CWindowActions::UnbindCamera(const QString& code)
{
    // Read before unbinding, so the audit row can name the patient whose binding is cleared; the
    // ID is empty when none was bound.
    const std::optional<CTablePatient> bound = m_data.PhotoRoad().BoundPatient(code);
    // A failed unbind returns false and records nothing.
    if (!CCameraBinding(m_data.Database()).Unbind(code))
        return false;
    CAuditLog::SSubject subject;
    subject.patient = bound ? bound->m_strID : QString();
    subject.detail = code;
    m_data.Audit().Record(CAuditAction::BindingCleared, subject);
    return true;
}
