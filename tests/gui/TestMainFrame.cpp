/*
 * Builds the main window against a temporary data folder whose photo service serves a Photos
 * folder there. It drives the window the way a user would: shortcut buttons, toolbar actions, key
 * presses and raw HTTP uploads over local sockets. Most dialogs and message boxes are answered
 * from answers queued in CMessageBox beforehand, and the texts and captions they showed are taken
 * afterwards, so each answer must be queued before the action that opens its box. Each window gets
 * an even port range found by FreeEvenPortRange, and status pane markup is reduced to plain text
 * before comparing. A second connection to the same database file acts as another PC in the
 * binding test.
 */
#include "CTempDataFolder.h"
#include "GuiPieces.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "app/CWindowActions.h"
#include "db/CCameraBinding.h"
#include "db/CTablePatient.h"
#include "device/CDeviceListView.h"
#include "device/CDeviceSessionList.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CPatientListView.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CPatientPicker.h"
#include "widgets/CReportModel.h"
#include "widgets/CToolBarTableView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// Parses the markup as HTML and collapses runs of whitespace, so comparisons ignore tags, colour
// styles and line breaks.
QString PlainText(const QString& markup)
{
    QTextDocument document;
    document.setHtml(markup);
    return document.toPlainText().simplified();
}

// The caption of a message box really shown (nothing queued), closed as soon as it is up.
QString ShownMessageBoxTitle(QWidget* parent)
{
    QString title;
    QTimer poll;
    // The poll keeps firing inside the message box's own modal loop. The first time a QMessageBox
    // is the active modal widget, its caption is taken and the box is closed with Ok. If none ever
    // shows, the title stays empty.
    QObject::connect(&poll, &QTimer::timeout, [&title] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->done(QMessageBox::Ok);
        }
    });
    poll.start(10);
    CMessageBox::Information(parent, QStringLiteral("Saved"));
    return title;
}

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every window's photo service serves this Photos folder under the temporary data folder;
        // tests that look for files under Photos/CAM1 rely on it.
        m_folder.Data().Settings().Set(EParam::HttpPath, m_folder.FilePath(QStringLiteral("Photos")));
    }
    // gtest runs TearDown even after a failed assertion, so the CMessageBox seam is reset before
    // the next test whatever happened.
    void TearDown() override { CMessageBox::ResetSeam(); }

    // An even port that is free together with the next 40 ports above it, so a test can occupy some.
    // Tests run side by side in one network: each process starts looking at its own place, or two
    // of them find the same range free and then take each other's ports.
    static int FreeEvenPortRange()
    {
        constexpr int kSlots = 280;
        const int first = int(QCoreApplication::applicationPid() % kSlots);
        for (int i = 0; i < kSlots; ++i) {
            // Example: a process id of 1000 starts at slot 1000 % 280 = 160, which gives base
            // 42000 + 160 * 64 = 52240. The top slot, 279, gives 59856, so base + 42 stays within
            // the port range, and slots 64 apart never overlap.
            const int base = 42000 + (first + i) % kSlots * 64;
            // The probes close when the vector leaves scope at the end of each try, so the
            // returned range was free only at the moment of the check.
            std::vector<std::unique_ptr<QTcpServer>> probes;
            bool free = true;
            // Probes every even port from base to base + 42, 22 in all, and stops at the first one
            // that cannot be bound.
            for (int port = base; port <= base + 42 && free; port += 2) {
                probes.push_back(std::make_unique<QTcpServer>());
                free = probes.back()->listen(QHostAddress::Any, static_cast<quint16>(port));
            }
            if (free)
                return base;
        }
        // 0 means no slot was free; MakeFrame passes it on unchanged, and the port tests assert a
        // base above 0.
        return 0;
    }

    std::unique_ptr<CMainFrame> MakeFrame(int port = 0)
    {
        if (port == 0)
            port = FreeEvenPortRange();
        // The window gets the first port of the range; the port the service ends up on is read
        // back from Http().Port().
        return std::make_unique<CMainFrame>(m_folder.Data(), port);
    }

    static void Click(CMainFrame& frame, int command)
    {
        // Shortcut buttons carry the object name shortcut_ followed by the command number.
        auto* button = frame.findChild<QAbstractButton*>(QStringLiteral("shortcut_%1").arg(command));
        // A missing button fails here but returns only from this helper; the calling test
        // continues.
        ASSERT_NE(button, nullptr);
        button->click();
    }

    CTempDataFolder m_folder;
};

TEST_F(MainFrameTest, ShortcutsSwitchPageAndCaptionAndSettingsKeepsBoth)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quillmark V2.1"));
    // A new window opens on the devices page with its shortcut checked.
    EXPECT_EQ(frame->CheckedShortcut(), CMainFrame::CmdDevices);
    EXPECT_EQ(frame->GetCaption(), QStringLiteral("WIFI Camera"));

    struct SCase
    {
        int command;
        int page;
        const char* caption;
    };
    // Each click is checked for page, caption and checked shortcut; the repeated patients click
    // shows that clicking the current page is harmless.
    const SCase cases[] = {
        {CMainFrame::CmdAccounts, CMainView::PageAccount, "Account"},
        {CMainFrame::CmdPhotos, CMainView::PageDevicePath, "Photos"},
        {CMainFrame::CmdPatients, CMainView::PagePatient, "Patient manage"},
        {CMainFrame::CmdPatients, CMainView::PagePatient, "Patient manage"}, // a second click changes nothing
        {CMainFrame::CmdDevices, CMainView::PageDevice, "WIFI Camera"},
        {CMainFrame::CmdAccounts, CMainView::PageAccount, "Account"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.caption);
        Click(*frame, c.command);
        EXPECT_EQ(frame->GetMainView()->CurrentPage(), c.page);
        EXPECT_EQ(frame->GetCaption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(frame->CheckedShortcut(), c.command); // the only checked item
    }

    // Settings opens a dialog rather than a page. Whether it is cancelled or accepted, page,
    // caption and checked shortcut stay at Accounts from the last case.
    for (auto answer : {QDialog::Rejected, QDialog::Accepted}) {
        CMessageBox::QueueDialogAnswer([answer](QDialog&) { return answer; });
        Click(*frame, CMainFrame::CmdSettings);
        EXPECT_EQ(CMessageBox::TakeShownDialogs(), QStringList{QStringLiteral("Settings")});
        EXPECT_EQ(frame->GetMainView()->CurrentPage(), CMainView::PageAccount);
        EXPECT_EQ(frame->GetCaption(), QStringLiteral("Account"));
        EXPECT_EQ(frame->CheckedShortcut(), CMainFrame::CmdAccounts);
    }
}

TEST_F(MainFrameTest, PagesHearOfTheirArrivalAndListsLoadOnce)
{
    auto frame = MakeFrame();
    CPatientListView* patients = frame->GetMainView()->GetPatientList();
    // refreshRequested is counted to show that the patient list loads on its first arrival only.
    QSignalSpy refresh(patients, &CPatientListView::refreshRequested);
    Click(*frame, CMainFrame::CmdPatients);
    // The refresh can come after the click returns, so the test waits up to 5000 ms for the first
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refresh.count() == 1; }, 5000));
    Click(*frame, CMainFrame::CmdDevices);
    Click(*frame, CMainFrame::CmdPatients);
    // Pending events are processed so that a late second refresh would be counted before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(refresh.count(), 1);
}

TEST_F(MainFrameTest, FirstShowStartsOneDeviceSearch)
{
    auto frame = MakeFrame();
    QSignalSpy search(frame->GetMainView()->GetDeviceList(), &CDeviceListView::searchRequested);
    QCoreApplication::processEvents();
    // Building the window starts no search; only showing it does.
    EXPECT_EQ(search.count(), 0);
    frame->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.count() == 1; }, 5000));
    // Hiding and showing again must not start a second search.
    frame->hide();
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(search.count(), 1);
}

TEST_F(MainFrameTest, StatusPaneShowsThePortTheServiceFound)
{
    const int base = FreeEvenPortRange();
    ASSERT_GT(base, 0);
    QTcpServer taken;
    // The first port of the range is held by the test, so the service skips it and takes the next
    // even port, base + 2.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, static_cast<quint16>(base)));
    auto frame = MakeFrame(base);
    const QString markup = frame->GetStatusPane()->text();
    EXPECT_EQ(PlainText(markup), QStringLiteral("Service Status: Started Port: %1").arg(base + 2));
    // Success is shown in green markup; the failures below use red.
    EXPECT_TRUE(markup.contains(QStringLiteral("color:Green"))) << markup.toStdString();
    EXPECT_EQ(m_folder.Data().Http().Port(), base + 2);
}

TEST_F(MainFrameTest, StatusPaneReportsEveryPortTaken)
{
    const int base = FreeEvenPortRange();
    ASSERT_GT(base, 0);
    std::vector<std::unique_ptr<QTcpServer>> taken;
    // All 21 even ports from base to base + 40 are held. The service tries no further, so it
    // reports startup errors and keeps port 0.
    for (int port = base; port <= base + 40; port += 2) {
        taken.push_back(std::make_unique<QTcpServer>());
        ASSERT_TRUE(taken.back()->listen(QHostAddress::Any, static_cast<quint16>(port)));
    }
    auto frame = MakeFrame(base);
    const QString markup = frame->GetStatusPane()->text();
    EXPECT_EQ(PlainText(markup), QStringLiteral("Service Status: Startup errors"));
    EXPECT_TRUE(markup.contains(QStringLiteral("color:Red"))) << markup.toStdString();
    EXPECT_EQ(m_folder.Data().Http().Port(), 0);
}

TEST_F(MainFrameTest, StatusPaneReportsARootThatCannotBeMade)
{
    // Only one folder level is ever created, so a root below a missing folder fails.
    m_folder.Data().Settings().Set(EParam::HttpPath, m_folder.FilePath(QStringLiteral("missing/Photos")));
    auto frame = MakeFrame();
    const QString markup = frame->GetStatusPane()->text();
    EXPECT_EQ(PlainText(markup), QStringLiteral("Service Status: Failed to create HTTP root directory"));
    EXPECT_TRUE(markup.contains(QStringLiteral("color:Red"))) << markup.toStdString();
    EXPECT_EQ(m_folder.Data().Http().Port(), 0);
    // After the failure the service keeps neither a root nor a port.
    EXPECT_TRUE(m_folder.Data().Http().Root().isEmpty());
}

// A photo that could not be filed under its bound patient is reported where the service's state is.
TEST_F(MainFrameTest, StatusPaneReportsAFailedPatientCopy)
{
    auto frame = MakeFrame();
    // The signal is emitted directly on the photo store with no upload involved; the pane shows
    // path, patient ID and reason in one red line.
    Q_EMIT m_folder.Data().Photos().patientCopyFailed(QStringLiteral("/data/Patient/Ann/a.jpg"),
                                                      QStringLiteral("20240131001"), QStringLiteral("No space left"));
    const QString markup = frame->GetStatusPane()->text();
    EXPECT_EQ(PlainText(markup),
              QStringLiteral("Service Status: The photo /data/Patient/Ann/a.jpg could not be filed for patient "
                             "20240131001: No space left"));
    EXPECT_TRUE(markup.contains(QStringLiteral("color:Red"))) << markup.toStdString();
}

// Another PC binds the camera while the user here chooses a patient for it: the window names the
// patient that holds the camera and replaces the binding only when the user says so.
TEST_F(MainFrameTest, ACameraBoundElsewhereMeanwhileIsNamedAndReplacedOnlyWhenAsked)
{
    CMainData& data = m_folder.Data();
    // Two patients are added; the camera will be bound to one or the other.
    for (const auto& [id, name] : {std::pair{"20261214001", "Ann"}, std::pair{"20261214002", "Bo"}}) {
        CTablePatient patient(data.Database());
        patient.m_strID = QString::fromLatin1(id);
        patient.m_strName = QString::fromLatin1(name);
        ASSERT_TRUE(patient.Add());
    }
    CDeviceSessionList sessions(data.DevicePieces());
    // CWindowActions gets its camera sessions through a callback that returns this local list.
    CWindowActions actions(data, [&sessions]() -> CDeviceSessionList& { return sessions; });
    // A second connection to the same database file makes the bindings another PC would, outside
    // the actions under test.
    CADODatabase otherPc;
    QString why;
    ASSERT_TRUE(otherPc.OpenFile(data.Folders().DatabasePath(), why)) << qPrintable(why);
    // Reads the ID of the patient most recently bound to CAM-9 by device code, or an empty string
    // when there is none.
    const auto boundTo = [&data] {
        CTablePatient holder(data.Database());
        return holder.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, QStringLiteral("CAM-9")) ? holder.m_strID
                                                                                                        : QString();
    };
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        // Each round starts with the camera unbound.
        ASSERT_TRUE(CCameraBinding(otherPc).Unbind(QStringLiteral("CAM-9")));
        // Runs while the patient picker is open: the other connection binds CAM-9 to the second
        // patient, then the user here picks the first.
        CMessageBox::QueueDialogAnswer([&otherPc](QDialog& d) {
            EXPECT_TRUE(CCameraBinding(otherPc).Bind(QStringLiteral("CAM-9"), QStringLiteral("20261214002")));
            EXPECT_TRUE(static_cast<CPatientPicker&>(d).Select(QStringLiteral("20261214001")));
            return int(QDialog::Accepted);
        });
        // The box that names the current holder is answered Yes to replace the binding or Cancel
        // to keep it.
        CMessageBox::QueueAnswer(replace ? QMessageBox::Yes : QMessageBox::Cancel);
        // BindCamera reports whether the binding made here took effect, which matches whether the
        // user chose to replace.
        EXPECT_EQ(actions.BindCamera(QStringLiteral("CAM-9"), nullptr), replace);
        const QStringList shown = CMessageBox::TakeShownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("bound to patient Bo (ID 20261214002)"))) << qPrintable(shown[0]);
        // Cancel leaves the other side's binding in place; Yes moves the camera to the patient
        // picked here.
        EXPECT_EQ(boundTo(), replace ? QStringLiteral("20261214001") : QStringLiteral("20261214002"));
    }
    // Nobody came between: the binding is made without a question.
    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        EXPECT_TRUE(static_cast<CPatientPicker&>(d).Select(QStringLiteral("20261214002")));
        return int(QDialog::Accepted);
    });
    // CAM-9 is still bound to the first patient from the last round, yet no question comes; only a
    // binding that changes while the picker is open raises it.
    EXPECT_TRUE(actions.BindCamera(QStringLiteral("CAM-9"), nullptr));
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    EXPECT_EQ(boundTo(), QStringLiteral("20261214002"));
}

TEST_F(MainFrameTest, ClosingUnbindsEveryPatientAndSavesWidths)
{
    CTablePatient patient(m_folder.Data().Database());
    patient.m_strID = patient.MakeNewId();
    patient.m_strName = QStringLiteral("Ann");
    // The patient starts bound to cam1 so that closing has a binding to clear.
    patient.m_strBindDevice = QStringLiteral("cam1");
    ASSERT_TRUE(patient.Add());
    const QString id = patient.m_strID;

    auto frame = MakeFrame();
    // A column width of 141 gives closing a known value to save.
    frame->GetMainView()->GetDeviceList()->GetReportControl()->setColumnWidth(0, 141);
    // Destroying the window runs its closing work: bindings are cleared and column widths are
    // written to settings.
    frame.reset();

    CTablePatient check(m_folder.Data().Database());
    ASSERT_TRUE(check.Load(id));
    EXPECT_TRUE(check.m_strBindDevice.isEmpty());
    // Widths are saved under the view's key as a comma-separated list that starts with column 0.
    EXPECT_TRUE(m_folder.Data()
                    .Settings()
                    .Get(QStringLiteral("ReportCol_CDeviceView"), QString())
                    .startsWith(QStringLiteral("141,")));
}

// A photo from a bound camera is announced with its patient; "Move to another patient..." files it
// under the patient who was really in the chair, and Ctrl+Z takes that back. The bindings closing
// clears are named once at the next start.
TEST_F(MainFrameTest, AnArrivingPhotoMovesToAnotherPatientAndBack)
{
    // The first patient is bound to CAM1 and the second to nothing.
    for (const auto& [id, name, device] :
         {std::tuple{"20261214001", "Wang Wei", "CAM1"}, std::tuple{"20261214002", "Li Na", ""}}) {
        CTablePatient patient(m_folder.Data().Database());
        patient.m_strID = QString::fromLatin1(id);
        patient.m_strName = QString::fromLatin1(name);
        patient.m_strBindDevice = QString::fromLatin1(device);
        ASSERT_TRUE(patient.Add());
    }
    // The CAM1 folder under the served Photos folder is made before the upload.
    ASSERT_TRUE(QDir().mkpath(m_folder.FilePath(QStringLiteral("Photos/CAM1"))));
    auto frame = MakeFrame();
    frame->show();
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    QTcpSocket camera;
    // A raw HTTP PUT over a local socket plays the camera, sent to the port the service actually
    // took.
    camera.connectToHost(QHostAddress::LocalHost, quint16(m_folder.Data().Http().Port()));
    ASSERT_TRUE(camera.waitForConnected(5000));
    // The path names the camera folder and the file; the body is the JPEG of the filled image,
    // with its length in Content-Length.
    camera.write("PUT /CAM1/20261214093000.jpg HTTP/1.1\r\nHost: pc\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    CNotice* notice = frame->ArrivalNotice();
    // The notice fills once the photo has been received and filed, so the test waits up to 10000
    // ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->Text().isEmpty(); }, 10000));
    EXPECT_EQ(notice->Text(),
              QStringLiteral("A photo from camera CAM1 arrived and was filed to Wang Wei (20261214001)."));

    // The picker opened by the move action selects the second patient.
    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        EXPECT_TRUE(static_cast<CPatientPicker&>(d).Select(QStringLiteral("20261214002")));
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(notice->Click(QStringLiteral("Move to another patient…")));
    // PatientSub gives each patient's folder; the move must take the photo from the first
    // patient's folder to the second's.
    const QString wrong =
        m_folder.Data().Folders().PatientSub(QStringLiteral("Wang Wei")) + QStringLiteral("/20261214093000.jpg");
    const QString right =
        m_folder.Data().Folders().PatientSub(QStringLiteral("Li Na")) + QStringLiteral("/20261214093000.jpg");
    EXPECT_FALSE(QFileInfo::exists(wrong));
    EXPECT_TRUE(QFileInfo::exists(right));
    EXPECT_EQ(notice->Text(), QStringLiteral("1 photo moved to Li Na (20261214002)."));
    // The window is made active, and the test waits until it is, before Ctrl+Z is sent as a key
    // click.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(wrong));
    EXPECT_FALSE(QFileInfo::exists(right));

    // Ctrl+Z takes back a delete made on a page as it takes back a move.
    CPatientListView* patients = frame->GetMainView()->GetPatientList();
    // The list is refreshed first so that the second patient's row is present.
    patients->SendCommand(CPatientListView::CmdRefresh);
    int row = -1;
    // The row is found by ID, since no row order is assumed.
    for (int r = 0; r < patients->GetRowCount(); ++r) {
        if (patients->GetRowID(r) == QLatin1String("20261214002"))
            row = r;
    }
    ASSERT_TRUE(patients->SelectRow(row));
    // The delete confirmation is answered Yes; its text is then taken and thrown away.
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    patients->SendCommand(CPatientListView::CmdDelete);
    CMessageBox::TakeShownTexts();
    CTablePatient li(m_folder.Data().Database());
    EXPECT_FALSE(li.Load(QStringLiteral("20261214002")));
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(li.Load(QStringLiteral("20261214002")));
    EXPECT_EQ(notice->Text(), QStringLiteral("Undone: Patient Li Na (20261214002) moved to the trash."));

    // Closing clears the first patient's binding and records that in BindingsCleared.
    frame.reset();
    EXPECT_EQ(m_folder.Data().Settings().GetInt(EParam::BindingsCleared, 0), 1);
    // The next start shows a device list notice about the unbound cameras and resets the flag.
    frame = MakeFrame();
    CNotice* note = frame->GetMainView()->GetDeviceList()->Notice();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Text().contains(QStringLiteral("unbound"))) << note->Text().toStdString();
    EXPECT_EQ(m_folder.Data().Settings().GetInt(EParam::BindingsCleared, 0), 0);
    frame.reset();
    // Nothing was bound this time: the next start says nothing.
    frame = MakeFrame();
    // No notice is made when nothing was cleared.
    EXPECT_EQ(frame->GetMainView()->GetDeviceList()->Notice(), nullptr);
}

// Logout and the close box ask first while a camera is connected; an upload that is under way is
// received before the window closes, for a bounded time.
TEST_F(MainFrameTest, ClosingAsksWhileACameraIsConnectedAndLetsRunningUploadsArrive)
{
    enum class EUpload
    {
        None,
        Finished,
        Stalled
    };
    // Each case sets camera state, the answer to queue, the upload kind and whether the window
    // must end up closed.
    struct SCase
    {
        const char* what;
        bool camera;
        QMessageBox::StandardButton answer;
        EUpload upload;
        bool closes;
    } cases[] = {
        {"no camera: closes at once", false, QMessageBox::NoButton, EUpload::None, true},
        {"a camera, and No", true, QMessageBox::No, EUpload::None, false},
        {"a camera, Yes, an upload that finishes", true, QMessageBox::Yes, EUpload::Finished, true},
        {"a camera, Yes, an upload that stalls", true, QMessageBox::Yes, EUpload::Stalled, true},
    };
    // Shortens the bounded wait for running uploads to 1500 ms; the default is restored at the
    // end.
    CMainFrame::SetUploadWaitMs(1500);
    // 200000 bytes, so the upload is clearly unfinished after the first 1000.
    const QByteArray body = QByteArray(200000, 'j');
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Camera state lives in the shared data and carries over between cases, so each case sets
        // it explicitly.
        if (c.camera)
            m_folder.Data().Cameras().SetConnected(QStringLiteral("CAM1"), QStringLiteral("CAM1"));
        else
            m_folder.Data().Cameras().SetDisconnected(QStringLiteral("CAM1"));
        auto frame = MakeFrame();
        frame->show();
        QSignalSpy closed(frame.get(), &CMainFrame::closed);
        QTcpSocket camera;
        // Only the header and the first 1000 bytes are sent, which leaves one connection
        // mid-upload for the close to wait on.
        if (c.upload != EUpload::None) {
            camera.connectToHost(QHostAddress::LocalHost, quint16(m_folder.Data().Http().Port()));
            ASSERT_TRUE(camera.waitForConnected(5000));
            camera.write("PUT /CAM1/20240131090000.jpg HTTP/1.1\r\nHost: pc\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body.left(1000));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return frame->GetHttpService()->Listener()->ConnectionCount() == 1; }, 5000));
        }
        // Without a camera no question is asked, so nothing is queued.
        if (c.answer != QMessageBox::NoButton)
            CMessageBox::QueueAnswer(c.answer);
        // Logout on the camera page, as the user clicks it.
        QAction* logout = frame->GetMainView()->GetDeviceList()->GetToolAction(CDeviceListView::CmdExit);
        ASSERT_NE(logout, nullptr);
        logout->trigger();
        QStringList shown;
        // Collects the shown texts while waiting: with a camera the question must appear, and
        // without one the window closes directly.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                shown += CMessageBox::TakeShownTexts();
                return c.camera ? !shown.isEmpty() : closed.count() == 1;
            },
            5000));
        EXPECT_EQ(shown.size(), c.camera ? 1 : 0);
        if (c.upload == EUpload::Finished) {
            // Still open, and saying why, until the photo has arrived.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return PlainText(frame->GetStatusPane()->text()).contains(QStringLiteral("uploads")); }, 5000));
            EXPECT_EQ(closed.count(), 0);
            EXPECT_TRUE(frame->isVisible());
            // Sending the rest of the body completes the upload; the reply is read until its
            // header ends and must be a 200.
            camera.write(body.mid(1000));
            QByteArray answer;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    answer += camera.readAll();
                    return answer.contains("\r\n\r\n");
                },
                10000));
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
        }
        // A stalled upload holds the close only for the 1500 ms set above, well inside the 10000
        // ms wait.
        if (c.closes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 10000));
            EXPECT_FALSE(frame->isVisible());
        } else {
            EXPECT_EQ(closed.count(), 0);
            EXPECT_TRUE(frame->isVisible());
        }
        const QString photo = m_folder.FilePath(QStringLiteral("Photos/CAM1/20240131090000.jpg"));
        // QFileInfo::size gives 0 for a missing file, so only the finished upload leaves a file of
        // the full body size.
        EXPECT_EQ(QFileInfo(photo).size(), c.upload == EUpload::Finished ? body.size() : 0);
        // The photo is removed so the next case starts without it.
        QFile::remove(photo);
    }
    CMainFrame::SetUploadWaitMs(CMainFrame::kUploadWaitMs);
}

// The photo browsers get their other ends from the window: Screen push goes through the window's
// camera sessions, Find runs the patient query. Made without them, both stay disabled.
TEST_F(MainFrameTest, BrowsersPushThroughTheSessionsAndFindThroughTheQuery)
{
    for (const char* name : {"Ann", "Bo"}) {
        CTablePatient patient(m_folder.Data().Database());
        patient.m_strID = patient.MakeNewId();
        patient.m_strName = QString::fromLatin1(name);
        ASSERT_TRUE(patient.Add());
    }
    auto frame = MakeFrame();
    {
        // The camera browser is made through the window's actions, so its screen push is wired to
        // the window's sessions.
        const auto made = frame->Actions().MakeCameraBrowser(QStringLiteral("cam1"), frame.get());
        CDeviceImageDialog& browser = *made;
        browser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.IsRefreshed(); }, 5000));
        const QString folder = browser.List()->Folder();
        // The browser's folder is made, and one JPEG saved in it, before the refresh.
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(folder + QStringLiteral("/20240131080000.jpg"), "JPEG"));
        browser.Refresh();
        ASSERT_EQ(browser.List()->Model()->rowCount(), 1);
        // Selecting the row is what enables Screen push.
        browser.List()->SelectionModel()->select(browser.List()->Model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_TRUE(browser.Action(CImageBrowserDialog::CmdScreenPush)->isEnabled());
        // No session for cam1: the push says so and the capture tool never opens.
        CMessageBox::TakeShownTexts();
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        browser.SendCommand(CImageBrowserDialog::CmdScreenPush);
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("The device is not connected!")});
        EXPECT_TRUE(CMessageBox::TakeShownDialogs().isEmpty());
    }
    {
        // The patient browser lists both patients, and its Find is wired to the window's patient
        // query.
        const auto made = frame->Actions().MakePatientBrowser(frame.get());
        CPatientImageDialog& browser = *made;
        browser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.IsRefreshed(); }, 5000));
        ASSERT_EQ(browser.PatientLabels().size(), 2);
        ASSERT_TRUE(browser.Action(CImageBrowserDialog::CmdFind)->isEnabled());
        // The lowercase query is typed and run inside the find dialog, whose own result is
        // returned; the list narrows to the one matching patient, so the match ignores case.
        CMessageBox::QueueDialogAnswer([](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("queryName"))->setText(QStringLiteral("ann"));
            dynamic_cast<CDialogPatientFind&>(d).OnQuery();
            return d.result();
        });
        browser.SendCommand(CImageBrowserDialog::CmdFind);
        ASSERT_EQ(browser.PatientLabels().size(), 1);
        EXPECT_TRUE(browser.PatientLabels().constFirst().endsWith(QStringLiteral("-Ann")));
        // Cancel keeps the list.
        CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); });
        browser.SendCommand(CImageBrowserDialog::CmdFind);
        EXPECT_EQ(browser.PatientLabels().size(), 1);
    }
    // Built directly from BrowserPieces without the window, neither browser has its other end, so
    // both actions stay disabled.
    CDeviceImageDialog device(BrowserPieces(m_folder.Data()), m_folder.Data().DeviceNames(), QStringLiteral("cam1"),
                              PhotoRoot(m_folder.Data()));
    EXPECT_FALSE(device.Action(CImageBrowserDialog::CmdScreenPush)->isEnabled());
    CPatientImageDialog patients(BrowserPieces(m_folder.Data()), m_folder.Data().Folders().Patient());
    EXPECT_FALSE(patients.Action(CImageBrowserDialog::CmdFind)->isEnabled());
}

TEST_F(MainFrameTest, TextsFollowTheChosenLanguage)
{
    struct SCase
    {
        int language;
        const char* caption;
        const char* settings;
        const char* status;
        const char* header;
    };
    const SCase cases[] = {
        {0, "WIFI内窥镜", "系统设置", "服务器状态: 已启动 端口: ", "内窥镜编码"},
        {1, "WIFI Camera", "Settings", "Service Status: Started Port: ", "ID"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is applied to the shared data before the window exists, so every text the
        // window builds comes in that language.
        m_folder.Data().Language().Apply(CUiLanguage::FromValue(c.language));
        auto frame = MakeFrame();
        EXPECT_EQ(frame->GetCaption(), QString::fromUtf8(c.caption));
        auto* settings = frame->findChild<QAbstractButton*>(QStringLiteral("shortcut_%1").arg(CMainFrame::CmdSettings));
        EXPECT_EQ(settings->text(), QString::fromUtf8(c.settings));
        EXPECT_TRUE(PlainText(frame->GetStatusPane()->text()).startsWith(QString::fromUtf8(c.status)))
            << PlainText(frame->GetStatusPane()->text()).toStdString();
        const auto* model = frame->GetMainView()->GetDeviceList()->GetModel();
        // The header of the device list's column 1 follows the language too.
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(c.header));
        // One version everywhere: the message boxes carry the window's own title.
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quillmark V2.1"));
        EXPECT_EQ(ShownMessageBoxTitle(frame.get()), frame->windowTitle());
    }
}

TEST(MainFrameSize, InitialSizeFollowsTheWorkArea)
{
    struct SCase
    {
        QSize work;
        QSize expected;
    };
    // The cases fit width = work width × 5 / 9 and height = work height × 3 / 5, each raised to at
    // least 1000 by 720 and then held to the work area less 10. For 1920 by 700 this gives 1066
    // wide and 720 high, cut to 690.
    const SCase cases[] = {
        {{1280, 800}, {1000, 720}},  // the minimums apply
        {{800, 600}, {790, 590}},    // smaller than the minimum: the work area less 10
        {{2560, 1440}, {1422, 864}}, // five ninths by three fifths
        {{1920, 700}, {1066, 690}},
    };
    for (const SCase& c : cases) {
        // The work widths differ in every case, so the width alone identifies a failing case.
        SCOPED_TRACE(c.work.width());
        EXPECT_EQ(CMainFrame::InitialSize(c.work), c.expected);
    }
}

} // namespace
