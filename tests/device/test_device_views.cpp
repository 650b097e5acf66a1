/*
 * Exercises the camera pages against simulated cameras on loopback addresses. It covers the camera
 * list view with its sessions, cells, buttons, row menu and empty-search hint, the directory page,
 * and the device settings dialog with its name and binding rules. It also covers the main window
 * as it finds cameras, connects to them and receives photos. Each test gets a temporary data
 * folder whose Photos root is handed to the HTTP settings, plus a recording double that logs
 * folder, browser, share and binding requests instead of carrying them out. Message boxes and
 * dialogs go through CMessageBox's seam: answers are queued before the call that shows them, and
 * shown texts are taken afterwards.
 */
#include "DeviceTestSupport.h"

#include "CTempDataFolder.h"
#include "TestDoubles.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "base/CClock.h"
#include "db/CCameraBinding.h"
#include "db/CTablePatient.h"
#include "device/CDeviceDirView.h"
#include "device/CDeviceListView.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"
#include "device/CDeviceSetDlg.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CReportModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
using EState = CDeviceSession::EState;
using EBehaviour = CSimCamera::EBehaviour;

// Address(4), for example, gives 127.0.18.4.
QString Address(int n)
{
    return QStringLiteral("127.0.18.%1").arg(n);
}

// Starts a simulated camera with 64x48 photos at 50 ms intervals and fetchPictures off. A failed
// Start is reported as a test failure, but the camera is still returned, so the caller keeps
// running.
std::unique_ptr<CSimCamera> Camera(const QByteArray& code, const QString& address, EBehaviour behaviour,
                                   quint16 discoveryPort = 0, int photos = 0)
{
    CSimCamera::SConfig config;
    config.code = code;
    config.address = address;
    config.behaviour = behaviour;
    config.discoveryPort = discoveryPort;
    config.photos = photos;
    config.photoIntervalMs = 50;
    config.photoSize = QSize(64, 48);
    config.fetchPictures = false;
    auto camera = std::make_unique<CSimCamera>(config);
    QString error;
    EXPECT_TRUE(camera->Start(error)) << qPrintable(error);
    return camera;
}

QMap<QString, QString> Results(const QList<std::pair<QString, QString>>& entries)
{
    QMap<QString, QString> map;
    for (const auto& [code, address] : entries)
        map.insert(code.toLower(), code + QLatin1Char('\n') + address);
    return map;
}

class DeviceViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the photo root and hands it, with port 8080, to the HTTP settings, under which
        // device folders are resolved.
        m_root = m_folder.FilePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        Data().Http().Set(8080, m_root);
    }
    void TearDown() override { CMessageBox::ResetSeam(); }
    CMainData& Data() { return m_folder.Data(); }

    CTempDataFolder m_folder;
    QString m_root;
    CRecordingDeviceActions m_actions;
    // An alias for the double's call log: each folder it is asked to open, and each browser,
    // share, bind or unbind request as a tagged string, is appended here.
    QStringList& m_opened = m_actions.m_calls;
};

// What a row shows in each state, and that a session's change repaints its own row only.
TEST_F(DeviceViews, CellsFollowTheSessionAndRepaintOnlyTheirRow)
{
    auto normal = Camera("CELL-OK", Address(1), EBehaviour::Normal);
    auto busy = Camera("CELL-BUSY", Address(2), EBehaviour::Busy);
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("CELL-OK"), QStringLiteral("  Chair 1 "), false));
    CDeviceListView view(Data().Settings(), Data().DevicePieces(), m_actions);
    view.Create();
    view.Sessions().MergeSearchResults(Results({{QStringLiteral("CELL-OK"), Address(1)},
                                                {QStringLiteral("CELL-BUSY"), Address(2)},
                                                {QStringLiteral("Tmp"), Address(3)}}));
    ASSERT_EQ(view.GetRowCount(), 3);
    // The two cameras' rows are read from the sessions rather than assumed; Tmp is taken as row 2.
    const int ok = view.Sessions().Find(QStringLiteral("cell-ok")) == view.Sessions().At(0) ? 0 : 1;
    const int bad = 1 - ok;
    const int tmp = 2;
    auto texts = [&](int row) {
        QStringList list;
        // Items 0 to ItemInfo, nine cells, in the column order of the expected lists below.
        for (int item = 0; item <= CDeviceListView::ItemInfo; ++item)
            list.append(view.GetItemText(row, item));
        return list;
    };
    EXPECT_EQ(texts(ok),
              QStringList({QStringLiteral("  Disconnected"), QStringLiteral("CELL-OK"), QStringLiteral(" Chair 1 "),
                           QString(), QStringLiteral("Connect"), QStringLiteral("Browse photos"),
                           QStringLiteral("Directory"), QString(), QString()}));
    EXPECT_EQ(view.GetItemKind(ok, CDeviceListView::ItemName), CToolBarTableView::ItemHyperlink);
    EXPECT_EQ(view.GetItemKind(ok, CDeviceListView::ItemOperation), CToolBarTableView::ItemButton);
    EXPECT_FALSE(view.GetItemIcon(ok, CDeviceListView::ItemAutoConnect).isNull());
    EXPECT_FALSE(view.GetItemIcon(ok, CDeviceListView::ItemShare).isNull());
    // A camera that cannot be used says why, and offers nothing to press.
    EXPECT_EQ(view.GetItemText(tmp, CDeviceListView::ItemInfo),
              QStringLiteral("Not used: its photos would go to the folder of screen pushes, which is emptied at every "
                             "start"));
    for (const int item : {CDeviceListView::ItemName, CDeviceListView::ItemOperation, CDeviceListView::ItemBrowse,
                           CDeviceListView::ItemDirectory}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(view.GetItemKind(tmp, item), CToolBarTableView::ItemText);
    }
    // Operation, Browse and Directory, items 4 to 6, are empty for Tmp.
    EXPECT_EQ(texts(tmp).mid(4, 3), QStringList({QString(), QString(), QString()}));

    // The spy starts just before connecting, so every dataChanged it records comes from this
    // session's changes.
    QSignalSpy repaint(view.GetModel(), &QAbstractItemModel::dataChanged);
    view.OnItemButtonClick(ok, CDeviceListView::ItemOperation);
    // Connecting shows at once, before WaitFor runs the event loop.
    EXPECT_EQ(view.GetItemText(ok, CDeviceListView::ItemInfo), QStringLiteral("Connecting..."));
    ASSERT_TRUE(WaitFor([&] { return view.Sessions().At(ok)->State() == EState::Established; }));
    EXPECT_EQ(texts(ok).at(0), QStringLiteral("  Connected"));
    EXPECT_EQ(texts(ok).at(4), QStringLiteral("Disconnect"));
    EXPECT_EQ(texts(ok).at(8), QString());
    ASSERT_FALSE(repaint.isEmpty());
    // Both corners of every changed range must sit on the ok row; a range that touched another row
    // would fail here.
    for (const QList<QVariant>& change : repaint) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), ok);
        EXPECT_EQ(change.at(1).toModelIndex().row(), ok);
    }

    view.OnItemButtonClick(bad, CDeviceListView::ItemOperation);
    ASSERT_TRUE(WaitFor([&] { return view.Sessions().At(bad)->State() == EState::Busy; }));
    EXPECT_EQ(texts(bad).at(0), QStringLiteral("  Busy"));
    EXPECT_EQ(texts(bad).at(4), QStringLiteral("Connect"));
    EXPECT_EQ(texts(bad).at(8), QStringLiteral("Device Busy"));

    // The auto-connect cell stores the flag without connecting; the Directory button opens the folder.
    view.OnCellClicked(bad, CDeviceListView::ItemAutoConnect);
    QString name;
    bool autoConnect = false;
    ASSERT_TRUE(Data().DeviceNames().Get(QStringLiteral("CELL-BUSY"), name, autoConnect));
    EXPECT_TRUE(autoConnect);
    EXPECT_EQ(view.Sessions().At(bad)->State(), EState::Busy);
    view.OnItemButtonClick(ok, CDeviceListView::ItemDirectory);
    EXPECT_EQ(m_opened, QStringList{Data().Http().DeviceFolder(QStringLiteral("CELL-OK"))});
    // A successful open shows no box.
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    // A desktop without a file manager: said, not silently nothing.
    m_actions.m_bOpens = false;
    // Queued first, so the box shown for the failed open is answered at once instead of waiting
    // for a user.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    view.OnItemButtonClick(ok, CDeviceListView::ItemDirectory);
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{QStringLiteral("No file manager on this desktop can show the folder %1.")
                              .arg(QDir::toNativeSeparators(Data().Http().DeviceFolder(QStringLiteral("CELL-OK"))))});
    m_actions.m_bOpens = true;
    // The double logs the attempt even when it reports failure, so the log is trimmed back to one
    // entry before the next checks.
    m_opened.removeLast();
    // Browse photos runs after the click, through a queued request.
    view.OnItemButtonClick(ok, CDeviceListView::ItemBrowse);
    // Still one entry right after the click: the browser request only arrives once WaitFor runs
    // the event loop.
    EXPECT_EQ(m_opened.size(), 1);
    ASSERT_TRUE(WaitFor([&] { return m_opened.size() == 2; }));
    EXPECT_EQ(m_opened.last(), QStringLiteral("browser:CELL-OK"));
    // The screen-share cell asks for the capture and push after the click, for that row.
    view.OnCellClicked(ok, CDeviceListView::ItemShare);
    EXPECT_EQ(m_opened.size(), 2);
    ASSERT_TRUE(WaitFor([&] { return m_opened.size() == 3; }));
    // The request carries the row number, so it reads share:0 or share:1.
    EXPECT_EQ(m_opened.last(), QStringLiteral("share:%1").arg(ok));
    // Nothing happens for the camera that cannot be used.
    view.OnItemButtonClick(tmp, CDeviceListView::ItemOperation);
    view.OnCellClicked(tmp, CDeviceListView::ItemAutoConnect);
    EXPECT_EQ(view.Sessions().At(tmp)->State(), EState::Idle);
    EXPECT_FALSE(Data().DeviceNames().Get(QStringLiteral("Tmp"), name, autoConnect));
}

TEST_F(DeviceViews, TheNameLinkOpensTheSettingsAndTheRowTakesTheResult)
{
    auto camera = Camera("LINK1", Address(4), EBehaviour::Normal);
    CDeviceListView view(Data().Settings(), Data().DevicePieces(), m_actions);
    view.Create();
    view.Sessions().MergeSearchResults(Results({{QStringLiteral("LINK1"), Address(4)}}));
    QString shownName;
    // The queued callback stands in for the user: it reads what the dialog shows, types a new
    // name, ticks auto-connect and accepts.
    CMessageBox::QueueDialogAnswer([&](QDialog& dialog) {
        auto& settings = static_cast<CDeviceSetDlg&>(dialog);
        shownName = settings.NameEdit()->text();
        settings.NameEdit()->setText(QStringLiteral("  Front desk "));
        settings.AutoConnectCheck()->setChecked(true);
        settings.accept();
        return settings.result();
    });
    view.OnHyperlinkClick(0, CDeviceListView::ItemName);
    EXPECT_EQ(CMessageBox::TakeShownDialogs(), QStringList{QStringLiteral("Device settings")});
    EXPECT_EQ(shownName, QStringLiteral("LINK1")); // no stored name: the code
    EXPECT_EQ(view.GetItemText(0, CDeviceListView::ItemName), QStringLiteral(" Front desk "));
    // Switching auto-connect on in the dialog connects.
    ASSERT_TRUE(WaitFor([&] { return view.Sessions().At(0)->State() == EState::Established; }));
}

TEST_F(DeviceViews, SettingsDialogTrimsRequiresANameAndReportsAFailedSave)
{
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("SET1"), QStringLiteral("Stored"), true));
    {
        // The stored row wins over what the caller passed.
        CDeviceSetDlg dialog(Data().DeviceNames(), Data().Cameras(), QStringLiteral("set1"), QStringLiteral(" shown "),
                             false);
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Stored"));
        EXPECT_TRUE(dialog.AutoConnectCheck()->isChecked());
    }
    struct Case
    {
        QString typed;
        bool accepted;
        QString stored;
    };
    // Empty and blank names are refused and store nothing; a padded name is stored trimmed, so "
    // Chair 2  " becomes "Chair 2".
    const Case cases[] = {
        {QString(), false, QString()},
        {QStringLiteral("    "), false, QString()},
        {QStringLiteral("  Chair 2  "), true, QStringLiteral("Chair 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        CDeviceSetDlg dialog(Data().DeviceNames(), Data().Cameras(), QStringLiteral("SET2"), QStringLiteral("SET2"),
                             false);
        dialog.NameEdit()->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        QString name;
        bool autoConnect = false;
        EXPECT_EQ(Data().DeviceNames().Get(QStringLiteral("SET2"), name, autoConnect), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(name, c.stored);
        }
    }
    // Refusing an empty or blank name shows no message box.
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());

    // The store refuses every new row, as a full or read-only disk would.
    ASSERT_TRUE(Data().Database().Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON DeviceInfo BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // SET3 has no stored row, so saving it needs an insert, which the trigger aborts.
    CDeviceSetDlg dialog(Data().DeviceNames(), Data().Cameras(), QStringLiteral("SET3"), QStringLiteral("SET3"), false);
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("Fail to save")});
}

// Patients are bound to a camera by its name: a rename takes the bindings along, and no camera
// can take a name (or a code) another camera already has.
TEST_F(DeviceViews, ARenameCarriesTheBindingsAndANameInUseIsRefused)
{
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("CAM1"), QStringLiteral("Chair 1"), false));
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("CAM2"), QStringLiteral("Chair 2"), false));
    const auto bind = [&](const char* id, const char* name, const char* key) {
        CTablePatient patient(Data().Database());
        patient.m_strID = QString::fromLatin1(id);
        patient.m_strName = QString::fromLatin1(name);
        patient.m_strBindDevice = QString::fromLatin1(key);
        ASSERT_TRUE(patient.Add());
    };
    bind("20240131001", "Ann", "Chair 1");
    bind("20240131002", "Bob", "CAM3"); // a camera without a stored name is bound by its code
    // Finds the latest patient bound to a camera by its code, whether the binding holds the
    // camera's name or, lacking one, its code; returns an empty string when there is none.
    const auto boundTo = [&](const char* code) {
        CTablePatient patient(Data().Database());
        return patient.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, QString::fromLatin1(code))
                   ? patient.m_strName
                   : QString();
    };

    // Traced in order: cam1 becomes Chair 9 and the first patient's binding follows. CAM3 gets its
    // first name, and the second patient's binding by code follows. CAM2 is then refused "chair
    // 9", which CAM1 now holds in other capitals, and "cam1", which is CAM1's code. Only its own
    // name in new capitals is taken.
    struct SCase
    {
        const char* what;
        const char* code;
        const char* typed;
        bool accepted;
        const char* storedName;
    } cases[] = {
        {"a new name takes the binding along", "cam1", "Chair 9", true, "Chair 9"},
        {"a first name takes the code's binding along", "CAM3", "Chair 3", true, "Chair 3"},
        {"another camera's name, in other capitals", "CAM2", "chair 9", false, "Chair 2"},
        {"another camera's code", "CAM2", "cam1", false, "Chair 2"},
        {"its own name in other capitals", "CAM2", "CHAIR 2", true, "CHAIR 2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDeviceSetDlg dialog(Data().DeviceNames(), Data().Cameras(), QString::fromLatin1(c.code),
                             QString::fromLatin1(c.code), false);
        // Shown, typed and clicked, so the Ok button's own path runs rather than a direct accept.
        dialog.show();
        dialog.NameEdit()->selectAll();
        QTest::keyClicks(dialog.NameEdit(), QString::fromLatin1(c.typed));
        // A refusal shows one box, which is answered in advance; an acceptance shows none.
        if (!c.accepted)
            CMessageBox::QueueAnswer(QMessageBox::Ok);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(CMessageBox::TakeShownTexts().size(), c.accepted ? 0 : 1);
        EXPECT_EQ(Data().DeviceNames().Name(QString::fromLatin1(c.code)), QString::fromLatin1(c.storedName));
    }
    EXPECT_EQ(boundTo("CAM1"), QStringLiteral("Ann"));
    EXPECT_EQ(boundTo("CAM3"), QStringLiteral("Bob"));
    // CAM2 never had a patient, so its rename carried none.
    EXPECT_EQ(boundTo("CAM2"), QString());
    CTablePatient ann(Data().Database());
    ASSERT_TRUE(ann.Load(QStringLiteral("20240131001")));
    // The stored key itself follows the rename, not only the lookup by code.
    EXPECT_EQ(ann.m_strBindDevice, QStringLiteral("Chair 9"));
}

// Every column of the camera list is at least as wide as its caption and the texts of its rows,
// in English and in Chinese, and each cell's tool tip holds its whole text.
TEST_F(DeviceViews, ColumnsShowTheirWholeTextsInEitherLanguage)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    auto normal = Camera("COL-OK", Address(30), EBehaviour::Normal);
    auto busy = Camera("COL-BUSY", Address(31), EBehaviour::Busy);
    auto never = Camera("COL-WAIT", Address(32), EBehaviour::NeverAccept);
    for (const ELanguage language : {ELanguage::English, ELanguage::Chinese}) {
        SCOPED_TRACE(language == ELanguage::English ? "English" : "Chinese");
        Data().Language().Apply(language);
        CDeviceListView view(Data().Settings(), Data().DevicePieces(), m_actions);
        view.Create();
        view.resize(1250, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.Sessions().MergeSearchResults(Results({{QStringLiteral("COL-OK"), Address(30)},
                                                    {QStringLiteral("COL-BUSY"), Address(31)},
                                                    {QStringLiteral("COL-WAIT"), Address(32)},
                                                    {QStringLiteral("COL-GONE"), Address(33)},
                                                    {QStringLiteral("Tmp"), Address(34)}}));
        // Tmp is left alone, since clicking its row does nothing.
        for (const char* code : {"COL-OK", "COL-BUSY", "COL-WAIT", "COL-GONE"})
            view.Sessions().Find(QString::fromLatin1(code))->ToggleConnection();
        // Connected, Busy, Connection Fail (nothing listens there); the last one still connecting.
        ASSERT_TRUE(WaitFor(
            [&] {
                return view.Sessions().Find(QStringLiteral("COL-OK"))->State() == EState::Established &&
                       view.Sessions().Find(QStringLiteral("COL-BUSY"))->State() == EState::Busy &&
                       view.Sessions().Find(QStringLiteral("COL-GONE"))->Info() == CDeviceSession::InfoConnectionFail;
            },
            8000));
        // COL-WAIT never accepts, so after the others settle it is still connecting, and its row's
        // texts are measured in that state too.
        ASSERT_EQ(view.Sessions().Find(QStringLiteral("COL-WAIT"))->State(), EState::Connecting);
        QTableView* report = view.GetReportControl();
        QAbstractItemModel* model = report->model();
        // The list widens its columns once the changes are in.
        QCoreApplication::processEvents();
        // Asks the column's delegate how wide the cell wants to be, using the table's own font and
        // the cell's current rectangle, as painting would.
        const auto needed = [&](const QModelIndex& index) {
            QStyleOptionViewItem option;
            option.initFrom(report);
            option.font = report->font();
            option.fontMetrics = QFontMetrics(report->font());
            option.rect = report->visualRect(index);
            option.widget = report;
            return report->itemDelegateForIndex(index)->sizeHint(option, index).width();
        };
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            SCOPED_TRACE(qPrintable(caption));
            const int width = report->columnWidth(column);
            // Both the header's own size hint and every cell's hint must fit, so a cut-off caption
            // or text in either language fails.
            EXPECT_GE(width, report->horizontalHeader()->sectionSizeHint(column));
            EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                EXPECT_GE(width, needed(index)) << qPrintable(text);
                if (!text.isEmpty()) {
                    // Empty cells, such as Tmp's button cells, have no tip to compare.
                    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), text);
                }
            }
        }
        view.Destroy();
    }
    Data().Language().Apply(ELanguage::English);
}

TEST_F(DeviceViews, DirectoryPageListsEveryFolderUnderThePhotoRoot)
{
    ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("AB12")));
    ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("Orphan")));
    // A plain file at the root, to show that only folders become rows.
    QFile plain(m_root + QStringLiteral("/loose.jpg"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Stored under the lower-case code, yet found for folder AB12.
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("ab12"), QStringLiteral("Chair 1"), false));
    CDeviceDirView view(Data().Settings(), Data().DeviceNames(), Data().Http(), Data().Folders(), m_actions);
    view.Create();
    view.SendCommand(CDeviceDirView::CmdRefresh);
    ASSERT_EQ(view.GetRowCount(), 2);
    QMap<QString, QString> rows;
    for (int row = 0; row < view.GetRowCount(); ++row)
        rows.insert(view.GetItemText(row, CDeviceDirView::ItemFolder), view.GetItemText(row, CDeviceDirView::ItemName));
    // A folder with no stored name shows its folder name in the name column.
    EXPECT_EQ(rows, (QMap<QString, QString>{{QStringLiteral("AB12"), QStringLiteral("Chair 1")},
                                            {QStringLiteral("Orphan"), QStringLiteral("Orphan")}}));
    // Row order is not assumed: the orphan row is found by the text of column 0.
    const int orphan = view.GetItemText(0, 0) == QStringLiteral("Orphan") ? 0 : 1;
    view.OnItemButtonClick(orphan, CDeviceDirView::ItemDirectory);
    EXPECT_EQ(m_opened, QStringList{m_root + QStringLiteral("/Orphan")});
    view.SendCommand(CDeviceDirView::CmdPatientCatalog);
    EXPECT_EQ(m_opened.last(), Data().Folders().Patient());
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    // Without a file manager on the desktop, each says so.
    m_actions.m_bOpens = false;
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    view.SendCommand(CDeviceDirView::CmdPatientCatalog);
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    view.OnItemButtonClick(orphan, CDeviceDirView::ItemDirectory);
    const QString text = QStringLiteral("No file manager on this desktop can show the folder %1.");
    // The two boxes are recorded in the order they were shown: the catalog first, then the folder.
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList({text.arg(QDir::toNativeSeparators(Data().Folders().Patient())),
                           text.arg(QDir::toNativeSeparators(m_root + QStringLiteral("/Orphan")))}));
}

// A search that finds nothing says so over the empty list, with what to check; a camera found by
// the next search takes the words away.
TEST_F(DeviceViews, ASearchThatFindsNoCameraSaysWhatToCheck)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    // Two ports of this test's own: nothing answers on the first, and only the camera started
    // below answers on the second.
    constexpr quint16 kEmptySearch = 21693;
    constexpr quint16 kFoundSearch = 21694;
    CDeviceListView view(Data().Settings(), Data().DevicePieces(), m_actions);
    view.Create();
    view.resize(900, 400);
    view.show();
    EXPECT_FALSE(view.NoCameraHint()->isVisible()) << "nothing searched yet";
    QSignalSpy merged(&view, &CDeviceListView::searchMerged);
    view.SetSearchPort(kEmptySearch);
    view.SendCommand(CDeviceListView::CmdSearch);
    // The search is merged before SendCommand returns, so the signal count can be checked straight
    // away.
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(view.GetRowCount(), 0);
    ASSERT_TRUE(view.NoCameraHint()->isVisible());
    const QString hint = view.NoCameraHint()->text();
    EXPECT_TRUE(hint.startsWith(QStringLiteral("No camera found."))) << qPrintable(hint);
    EXPECT_TRUE(hint.contains(QStringLiteral("same Wi-Fi network"))) << qPrintable(hint);
    EXPECT_TRUE(hint.contains(QStringLiteral("UDP port 21600"))) << qPrintable(hint);
    // Readable where the rows would be, once laid out.
    const QWidget* rows = view.GetReportControl()->viewport();
    // WaitFor gives the layout time to place the hint inside the viewport at a readable size.
    EXPECT_TRUE(WaitFor([&] {
        const QRect shown = view.NoCameraHint()->geometry();
        return rows->rect().contains(shown) && shown.width() > 300 && shown.height() > 20;
    })) << view.NoCameraHint()->geometry().width();

    // Started with the second port as its discovery port, so only the second search finds it.
    auto camera = Camera("HINT-1", Address(40), EBehaviour::Normal, kFoundSearch);
    view.SetSearchPort(kFoundSearch);
    view.SendCommand(CDeviceListView::CmdSearch);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(view.GetRowCount(), 1);
    EXPECT_FALSE(view.NoCameraHint()->isVisible());
}

// Each camera's row names the patient its photos are filed under; its menu binds and unbinds, and
// a binding made from there leaves every other patient.
TEST_F(DeviceViews, ACameraRowShowsItsPatientAndBindsFromItsMenu)
{
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("BIND-1"), QStringLiteral("Chair 1"), false));
    for (const auto& [id, name] : {std::pair{"20261214001", "Wang Wei"}, std::pair{"20261214002", "Li Na"}}) {
        CTablePatient patient(Data().Database());
        patient.m_strID = QString::fromLatin1(id);
        patient.m_strName = QString::fromLatin1(name);
        ASSERT_TRUE(patient.Add());
    }
    CDeviceListView view(Data().Settings(), Data().DevicePieces(), m_actions);
    view.Create();
    view.Sessions().MergeSearchResults(
        Results({{QStringLiteral("BIND-1"), Address(40)}, {QStringLiteral("BIND-2"), Address(41)}}));
    ASSERT_EQ(view.GetRowCount(), 2);
    // The row is read from the sessions, not assumed.
    const int row = view.Sessions().At(0)->Code() == QStringLiteral("BIND-1") ? 0 : 1;
    EXPECT_EQ(view.GetItemText(row, CDeviceListView::ItemPatient), QStringLiteral("Not filed to a patient"));

    CCameraBinding binding(Data().Database());
    // Bound with the lower-case code, yet shown on the BIND-1 row; the view only picks it up
    // through RefreshBindings.
    ASSERT_TRUE(binding.Bind(QStringLiteral("bind-1"), QStringLiteral("20261214001")));
    view.RefreshBindings();
    EXPECT_EQ(view.GetItemText(row, CDeviceListView::ItemPatient), QStringLiteral("Wang Wei (20261214001)"));
    EXPECT_EQ(view.GetItemText(1 - row, CDeviceListView::ItemPatient), QStringLiteral("Not filed to a patient"));
    // Bound to the next patient: the first is free again, under the camera's stored name.
    ASSERT_TRUE(binding.Bind(QStringLiteral("BIND-1"), QStringLiteral("20261214002")));
    CTablePatient first(Data().Database());
    ASSERT_TRUE(first.Load(QStringLiteral("20261214001")));
    EXPECT_TRUE(first.m_strBindDevice.isEmpty());
    CTablePatient second(Data().Database());
    ASSERT_TRUE(second.Load(QStringLiteral("20261214002")));
    EXPECT_EQ(second.m_strBindDevice, QStringLiteral("Chair 1"));
    view.RefreshBindings();
    EXPECT_EQ(view.GetItemText(row, CDeviceListView::ItemPatient), QStringLiteral("Li Na (20261214002)"));

    // The row's menu: bind, and unbind while bound.
    QMenu menu;
    view.FillRowMenu(menu, row);
    // Both actions are looked up by object name; the unbind one is enabled only while the row's
    // camera is bound, as the other row shows below.
    auto* bind = menu.findChild<QAction*>(QStringLiteral("bindCamera"));
    auto* unbind = menu.findChild<QAction*>(QStringLiteral("unbindCamera"));
    ASSERT_TRUE(bind && unbind);
    EXPECT_TRUE(unbind->isEnabled());
    // Triggering goes to the double, which logs each request with the camera code.
    bind->trigger();
    unbind->trigger();
    EXPECT_EQ(m_opened, (QStringList{QStringLiteral("bind:BIND-1"), QStringLiteral("unbind:BIND-1")}));
    QMenu other;
    view.FillRowMenu(other, 1 - row);
    EXPECT_FALSE(other.findChild<QAction*>(QStringLiteral("unbindCamera"))->isEnabled());

    ASSERT_TRUE(binding.Unbind(QStringLiteral("BIND-1")));
    view.RefreshBindings();
    EXPECT_EQ(view.GetItemText(row, CDeviceListView::ItemPatient), QStringLiteral("Not filed to a patient"));
}

// The real main window, offscreen, with simulated cameras in the private network namespace.
class MainWindowWithCameras : public DeviceViews
{
protected:
    // Probes ports from 43000 in steps of 64 and returns the first one it can listen on across all
    // interfaces, or 0 if none below 60000 is free. Every base is even, since both 43000 and 64
    // are. The probe closes when it goes out of scope, so the port is free again for the frame.
    static int FreeEvenPort()
    {
        for (int base = 43000; base < 60000; base += 64) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::Any, static_cast<quint16>(base)))
                return base;
        }
        return 0;
    }
};

TEST_F(MainWindowWithCameras, FindsConnectsReceivesAndKeepsAConnectedCameraThroughAMissedAnswer)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    constexpr quint16 kFirstSearch = 21691;
    constexpr quint16 kSecondSearch = 21692;
    // The frame is given the photo root through the HttpPath setting as well.
    Data().Settings().Set(EParam::HttpPath, m_root);
    // Stored with auto-connect on, so the first search connects this camera alone and WIN-PLAIN
    // stays Idle.
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("WIN-AUTO"), QStringLiteral("Chair 1"), true));
    auto flagged = Camera("WIN-AUTO", Address(10), EBehaviour::Normal, kFirstSearch, 1);
    auto plain = Camera("WIN-PLAIN", Address(11), EBehaviour::Normal, kFirstSearch);

    CMainFrame frame(Data(), FreeEvenPort());
    CDeviceListView* list = frame.GetMainView()->GetDeviceList();
    list->SetSearchPort(kFirstSearch);
    QSignalSpy merged(list, &CDeviceListView::searchMerged);
    frame.show();
    ASSERT_TRUE(merged.wait(10000)) << "the first show searches";
    ASSERT_EQ(list->GetRowCount(), 2);
    CDeviceSession* autoSession = list->Sessions().Find(QStringLiteral("win-auto"));
    CDeviceSession* plainSession = list->Sessions().Find(QStringLiteral("WIN-PLAIN"));
    ASSERT_TRUE(autoSession && plainSession);
    ASSERT_TRUE(WaitFor([&] { return autoSession->State() == EState::Established; }, 8000));
    const int row = list->Sessions().At(0) == autoSession ? 0 : 1;
    EXPECT_EQ(list->GetModel()->data(list->GetModel()->index(row, 0)).toString(), QStringLiteral("  Connected"));
    EXPECT_EQ(plainSession->State(), EState::Idle);

    // Its photo lands in its one folder.
    QSignalSpy uploaded(flagged.get(), &CSimCamera::photoUploaded);
    // The camera reports the uploaded file's name and the HTTP status, 200 here; the file must sit
    // in the camera's own folder under the root.
    ASSERT_TRUE(uploaded.wait(8000));
    EXPECT_EQ(uploaded.at(0).at(1).toInt(), 200);
    const QString name = uploaded.at(0).at(0).toString();
    EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/WIN-AUTO/") + name)) << qPrintable(name);

    // A second search in which the connected camera's answer is lost (only another answers): the
    // connected row stays, the idle one that did not answer goes.
    auto other = Camera("WIN-NEW", Address(12), EBehaviour::Normal, kSecondSearch);
    list->SetSearchPort(kSecondSearch);
    list->SendCommand(CDeviceListView::CmdSearch);
    // SendCommand searches before it returns, so the second merge is already counted.
    ASSERT_GE(merged.size(), 2);
    EXPECT_EQ(list->Sessions().Find(QStringLiteral("WIN-AUTO")), autoSession);
    EXPECT_EQ(autoSession->State(), EState::Established);
    EXPECT_EQ(list->Sessions().Find(QStringLiteral("WIN-PLAIN")), nullptr);
    EXPECT_NE(list->Sessions().Find(QStringLiteral("WIN-NEW")), nullptr);
    // Two rows: the kept WIN-AUTO and the new WIN-NEW.
    EXPECT_EQ(list->GetRowCount(), 2);
    frame.Shutdown();
}
} // namespace

namespace {
// Not a check: with QM_SCREENSHOT_DIR set, the device list with a connected, a busy and a failed
// simulated camera is saved there in English and Chinese (docs/screenshots).
TEST_F(MainWindowWithCameras, ScreenshotsOfTheDeviceList)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    QM_REQUIRE_LOOPBACK_ONLY();
    Data().Settings().Set(EParam::HttpPath, m_root);
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("QM-CHAIR1"), QStringLiteral("Chair 1"), true));
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("QM-CHAIR2"), QStringLiteral("Chair 2"), false));
    auto connected = Camera("QM-CHAIR1", Address(20), EBehaviour::Normal);
    auto busy = Camera("QM-CHAIR2", Address(21), EBehaviour::Busy);
    // Each language gets its own frame and screenshots, named with en or zh.
    for (const auto& [language, name] : {std::pair{ELanguage::English, "en"}, std::pair{ELanguage::Chinese, "zh"}}) {
        Data().Language().Apply(language);
        // The patient in the first chair: the camera page shows the binding; closing clears it.
        CTablePatient patient(Data().Database());
        // Loaded when an earlier round added it and added otherwise; either way it is bound to
        // Chair 1 before this round's frame opens.
        if (!patient.Load(QStringLiteral("20261214001"))) {
            patient.m_strID = QStringLiteral("20261214001");
            patient.m_strName = QStringLiteral("Wang Wei");
            ASSERT_TRUE(patient.Add());
        }
        patient.m_strBindDevice = QStringLiteral("Chair 1");
        ASSERT_TRUE(patient.Modify());
        Data().Settings().SetInt(EParam::BindingsCleared, 0);
        CMainFrame frame(Data(), FreeEvenPort());
        CDeviceListView* list = frame.GetMainView()->GetDeviceList();
        list->SetSearchPort(21699);
        QSignalSpy merged(list, &CDeviceListView::searchMerged);
        frame.resize(1340, 580);
        frame.show();
        ASSERT_TRUE(merged.wait(10000));
        // Nothing answers on that port: the empty list says what to check.
        ASSERT_TRUE(WaitFor([&] { return list->NoCameraHint()->isVisible() && list->NoCameraHint()->width() > 300; }));
        // A short wait lets painting catch up before the grab.
        QTest::qWait(100);
        ASSERT_TRUE(
            frame.grab().save(folder + QStringLiteral("/device-list-no-camera-%1.png").arg(QLatin1String(name))));
        // No simulated camera sits behind Address(22).
        list->Sessions().MergeSearchResults(Results({{QStringLiteral("QM-CHAIR1"), Address(20)},
                                                     {QStringLiteral("QM-CHAIR2"), Address(21)},
                                                     {QStringLiteral("QM-HALL"), Address(22)}}));
        CDeviceSession* chair1 = list->Sessions().Find(QStringLiteral("QM-CHAIR1"));
        CDeviceSession* chair2 = list->Sessions().Find(QStringLiteral("QM-CHAIR2"));
        CDeviceSession* hall = list->Sessions().Find(QStringLiteral("QM-HALL"));
        // QM-CHAIR1 is not toggled: its stored auto-connect flag connects it.
        chair2->ToggleConnection();
        hall->ToggleConnection(); // nobody listens there: Connection Fail
        ASSERT_TRUE(WaitFor(
            [&] {
                // The failed attempt leaves QM-HALL Idle.
                return chair1->State() == EState::Established && chair2->State() == EState::Busy &&
                       hall->State() == EState::Idle;
            },
            8000));
        // Another device answering with the connected camera's code: named on its row, not followed.
        list->Sessions().MergeSearchResults(Results({{QStringLiteral("QM-CHAIR1"), Address(20)},
                                                     {QStringLiteral("QM-CHAIR2"), Address(21)},
                                                     {QStringLiteral("QM-HALL"), Address(22)}}),
                                            {{QStringLiteral("qm-chair1"), {Address(23)}}});
        ASSERT_FALSE(chair1->Conflict().isEmpty());
        QTest::qWait(100);
        // RefreshBindings reads the patient bound under Chair 1, and WaitFor lets the row text
        // follow.
        list->RefreshBindings();
        ASSERT_TRUE(WaitFor(
            [&] { return list->PatientText(QStringLiteral("QM-CHAIR1")).contains(QStringLiteral("Wang Wei")); }));
        QTest::qWait(100);
        ASSERT_TRUE(frame.grab().save(folder + QStringLiteral("/device-list-cameras-%1.png").arg(QLatin1String(name))));
        // A photo arriving from the bound camera: the notice names camera and patient.
        const QString photo = m_root + QStringLiteral("/QM-CHAIR1/20261214093000.jpg");
        QDir().mkpath(m_root + QStringLiteral("/QM-CHAIR1"));
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(236, 200, 190));
        ASSERT_TRUE(picture.save(photo, "JPG"));
        // Called directly with the camera code, the saved file and the patient ID.
        frame.OnPhotoArrived(QStringLiteral("QM-CHAIR1"), photo, QStringLiteral("20261214001"));
        QTest::qWait(150);
        ASSERT_TRUE(frame.grab().save(folder + QStringLiteral("/photo-arrived-%1.png").arg(QLatin1String(name))));
        frame.Shutdown();
    }
}
} // namespace
