/*
 * Tests sending an annotated capture to a simulated camera. The capture dialog opens over a fixed
 * picture and is driven by a queued dialog answer. The resulting JPEG is then checked in the tmp
 * folder, in the camera's fetch and in the per-device HTTP folder; for a screen share it is also
 * checked in the bound patient's folder and record. Each test gets a temporary data folder, an
 * HTTP service on a random even port, and a session list that connects to simulated cameras on
 * loopback addresses. Refusals are checked through the texts and dialogs the message-box seam
 * records.
 */
#include "../device/DeviceTestSupport.h"

#include "CTempDataFolder.h"
#include "app/CScreenPush.h"
#include "capture/CScreenSpyDlg.h"
#include "capture/RunScreenCapture.h"
#include "db/CTablePatient.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"
#include "http/CHttpService.h"
#include "widgets/CMessageBox.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {
// This binary's cameras live on 127.0.15.0/24, apart from the other tests running beside it.
QString Address(int n)
{
    return QStringLiteral("127.0.15.%1").arg(n);
}

QImage FakeScreen()
{
    // A 1920x1080 picture with a blue block and a yellow block inside it, so an arrow head drawn
    // over the yellow area can be told apart by colour.
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(qRgb(240, 240, 240));
    QPainter painter(&image);
    painter.fillRect(QRect(400, 200, 900, 600), QColor(30, 90, 160));
    painter.fillRect(QRect(700, 400, 200, 150), QColor(230, 200, 40));
    return image;
}

void Mouse(QWidget& widget, QEvent::Type type, const QPoint& point)
{
    // A double click also counts as a press, so it reports the left button as held.
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    QMouseEvent event(type, QPointF(point), QPointF(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// What a dentist does: a wide arrow pointing at something, then a double click to push.
void AnnotateAndPush(CScreenSpyDlg& dialog)
{
    // Picks the arrow tool, then width index 2, then draws from (500, 300) to (760, 440), so the
    // arrow head ends at (760, 440).
    const QPoint arrowButton = dialog.ToolBar().ButtonRect(CCatchTool::CmdArrow).center();
    Mouse(dialog, QEvent::MouseButtonPress, arrowButton);
    Mouse(dialog, QEvent::MouseButtonRelease, arrowButton);
    const QPoint widest = dialog.Palette().WidthRect(2).center();
    Mouse(dialog, QEvent::MouseButtonPress, widest);
    Mouse(dialog, QEvent::MouseButtonRelease, widest);
    Mouse(dialog, QEvent::MouseButtonPress, QPoint(500, 300));
    Mouse(dialog, QEvent::MouseMove, QPoint(760, 440));
    Mouse(dialog, QEvent::MouseButtonRelease, QPoint(760, 440));
    // Press, release, double click, release: the event order a real double click produces, and the
    // double click is what pushes.
    const QPoint inside = dialog.Selection().center();
    Mouse(dialog, QEvent::MouseButtonPress, inside);
    Mouse(dialog, QEvent::MouseButtonRelease, inside);
    Mouse(dialog, QEvent::MouseButtonDblClick, inside);
    Mouse(dialog, QEvent::MouseButtonRelease, inside);
}

class ScreenPushTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QM_REQUIRE_LOOPBACK_ONLY();
        CMessageBox::ResetSeam();
        // Every capture in these tests sees FakeScreen instead of the real desktop; TearDown
        // removes the grabber again.
        SetScreenGrabber([] { return FakeScreen(); });
        // An even port from 30000 to 49998: bounded(10000) gives 0 to 9999, which is doubled and
        // added to 30000.
        const int base = 30000 + 2 * int(QRandomGenerator::global()->bounded(10000));
        ASSERT_TRUE(m_http.Start(base));
    }
    void TearDown() override
    {
        SetScreenGrabber(nullptr);
        CMessageBox::ResetSeam();
    }

    CMainData& Data() { return m_folder.Data(); }

    // Starts a simulated camera at 127.0.15.n that serves picture fetches. It lists the camera
    // under its lower-cased code as a search result of code and address on two lines, then
    // connects and waits until the session is established. Failures are recorded with EXPECT, so
    // the camera is still returned; the caller must keep it alive for it to keep serving.
    std::unique_ptr<CSimCamera> ConnectedCamera(const QByteArray& code, int n)
    {
        CSimCamera::SConfig config;
        config.code = code;
        config.address = Address(n);
        config.discoveryPort = 0;
        config.fetchPictures = true;
        auto camera = std::make_unique<CSimCamera>(config);
        QString error;
        EXPECT_TRUE(camera->Start(error)) << qPrintable(error);
        const QString key = QString::fromLatin1(code).toLower();
        m_sessions.MergeSearchResults({{key, QString::fromLatin1(code) + QLatin1Char('\n') + Address(n)}});
        CDeviceSession* session = m_sessions.Find(key);
        EXPECT_NE(session, nullptr);
        if (session) {
            session->ToggleConnection();
            EXPECT_TRUE(WaitFor([session] { return session->State() == CDeviceSession::EState::Established; }));
        }
        return camera;
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // Empty when the file cannot be opened, so a missing file compares unequal to any real
        // JPEG.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first because m_http and m_sessions are built from its data in their initializers,
    // and members are constructed in declaration order.
    CTempDataFolder m_folder;
    CHttpService m_http{m_folder.Data().HttpPieces()};
    CDeviceSessionList m_sessions{m_folder.Data().DevicePieces()};
};
} // namespace

TEST_F(ScreenPushTest, AScreenShareReachesTheCameraByteForByteAndTheBoundPatient)
{
    auto camera = ConnectedCamera("CapCam", 2);
    ASSERT_TRUE(camera);
    CTablePatient patient(Data().Database());
    patient.m_strID = QStringLiteral("20240301001");
    patient.m_strName = QStringLiteral("Lee");
    patient.m_strBindDevice = QStringLiteral("CapCam");
    ASSERT_TRUE(patient.Add());

    // The queued answer takes the place of running the capture dialog modally: it drives the
    // dialog and returns its result, and any other dialog is rejected.
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto* capture = qobject_cast<CScreenSpyDlg*>(&dialog);
        if (!capture)
            return int(QDialog::Rejected);
        AnnotateAndPush(*capture);
        return capture->result();
    });
    ASSERT_TRUE(CScreenPush::ShareScreenToDevice(Data().Settings(), Data().Folders(), m_sessions, 0));

    const QStringList tmp = QDir(Data().Folders().Tmp()).entryList(QDir::Files);
    // Exactly one JPEG is written to tmp; its name is the one every later check looks for.
    ASSERT_EQ(tmp.size(), 1);
    const QString name = tmp.at(0);
    const QByteArray jpeg = Read(Data().Folders().Tmp() + QLatin1Char('/') + name);
    const QImage picture = QImage::fromData(jpeg, "JPEG");
    // 1280x1024 is the 5:4 initial selection on a 1920x1080 screen, which starts at (320, 13). So
    // screen point (747, 433) is picture point (427, 420).
    ASSERT_EQ(picture.size(), QSize(1280, 1024));
    // The arrow is in the picture: its head is magenta, the screen under it was yellow.
    const QColor head(picture.pixel(QPoint(747, 433) - QPoint(320, 13)));
    EXPECT_GT(head.red(), 200);
    EXPECT_LT(head.green(), 60);
    EXPECT_GT(head.blue(), 200);

    // The camera fetches asynchronously; the wait lasts up to 5 seconds and prints the pictures
    // the camera was told about if it fails.
    ASSERT_TRUE(WaitFor([&] { return !camera->m_fetched.isEmpty(); }, 5000))
        << qPrintable(camera->m_pictures.join(QLatin1Char(' ')));
    // The camera was given the path under Tmp/, and the bytes it downloaded equal the bytes
    // written.
    EXPECT_EQ(camera->m_fetched, QStringList{QStringLiteral("Tmp/") + name});
    EXPECT_EQ(camera->m_lastFetchedBody, jpeg);
    EXPECT_EQ(Read(Data().Http().DeviceFolder(QStringLiteral("CapCam")) + QLatin1Char('/') + name), jpeg);
    EXPECT_EQ(Read(Data().Folders().Patient() + QStringLiteral("/Lee/") + name), jpeg);
    ASSERT_TRUE(WaitFor([&] { return m_sessions.At(0)->InfoText() == QStringLiteral("Picture sent"); }, 5000));
    CTablePatient stored(Data().Database());
    ASSERT_TRUE(stored.Load(QStringLiteral("20240301001")));
    // The record lists pushed pictures as names, each followed by a comma.
    EXPECT_EQ(stored.m_strMedicalImage, name + QLatin1Char(','));
}

// The row's camera is listed but not connected: the tool still runs, nothing is sent, and the row's
// Connection Info says why.
TEST_F(ScreenPushTest, WithoutAConnectedCameraTheToolStillRunsAndNothingIsSent)
{
    // The session is listed from a search result but never connected, and no camera runs at that
    // address.
    m_sessions.MergeSearchResults({{QStringLiteral("idle9"), QStringLiteral("IDLE9\n") + Address(9)}});
    ASSERT_EQ(m_sessions.Count(), 1);
    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto* capture = qobject_cast<CScreenSpyDlg*>(&dialog);
        // The answer saves at once without annotating and returns the dialog's result.
        if (capture)
            capture->Save();
        return dialog.result();
    });
    // The share fails with no message-box text: only the capture dialog was shown, and the reason
    // goes to the row's info text.
    EXPECT_FALSE(CScreenPush::ShareScreenToDevice(Data().Settings(), Data().Folders(), m_sessions, 0));
    EXPECT_EQ(CMessageBox::TakeShownDialogs().size(), 1);
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    EXPECT_EQ(m_sessions.At(0)->InfoText(), QStringLiteral("Picture not sent: the camera is not connected"));
}

TEST_F(ScreenPushTest, AnAnnotatedPhotoGoesToItsCameraButNotToThePatient)
{
    auto camera = ConnectedCamera("PhotoCam", 3);
    ASSERT_TRUE(camera);
    CTablePatient patient(Data().Database());
    patient.m_strID = QStringLiteral("20240301002");
    patient.m_strName = QStringLiteral("Kim");
    patient.m_strBindDevice = QStringLiteral("PhotoCam");
    ASSERT_TRUE(patient.Add());
    // The photo is 640x480, yet the pushed picture is 640x512, which is four whole 160x128 blocks
    // of 5:4.
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(qRgb(200, 60, 60));
    const QString photoPath = m_folder.FilePath(QStringLiteral("20240301120000.jpg"));
    ASSERT_TRUE(photo.save(photoPath, "JPEG"));

    CMessageBox::QueueDialogAnswer([](QDialog& dialog) {
        auto* capture = qobject_cast<CScreenSpyDlg*>(&dialog);
        if (!capture)
            return int(QDialog::Rejected);
        AnnotateAndPush(*capture);
        return capture->result();
    });
    // Looked up by the session key, which is the code in lower case.
    ASSERT_TRUE(CScreenPush::PushImageToDevice(Data().Settings(), Data().Folders(), m_sessions,
                                               QStringLiteral("photocam"), photoPath));
    const QStringList tmp = QDir(Data().Folders().Tmp()).entryList(QDir::Files);
    ASSERT_EQ(tmp.size(), 1);
    const QByteArray jpeg = Read(Data().Folders().Tmp() + QLatin1Char('/') + tmp.at(0));
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(640, 512));
    ASSERT_TRUE(WaitFor([&] { return !camera->m_fetched.isEmpty(); }, 5000));
    EXPECT_EQ(camera->m_lastFetchedBody, jpeg);
    EXPECT_EQ(Read(Data().Http().DeviceFolder(QStringLiteral("PhotoCam")) + QLatin1Char('/') + tmp.at(0)), jpeg);
    // Unlike a screen share, a pushed photo is not copied into the bound patient's folder.
    EXPECT_FALSE(QFileInfo::exists(Data().Folders().Patient() + QStringLiteral("/Kim/") + tmp.at(0)));
}

TEST_F(ScreenPushTest, APhotoPushToAnIdleCameraOrOfAMissingFileIsRefusedBeforeTheToolOpens)
{
    auto camera = ConnectedCamera("IdleCam", 4);
    ASSERT_TRUE(camera);
    const QString photoPath = m_folder.FilePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(QImage(320, 240, QImage::Format_RGB32).save(photoPath, "JPEG"));
    struct Case
    {
        const char* name;
        QString code;
        QString path;
        QString message;
    };
    // Both refusals happen before the capture dialog opens, so each shows one message and no
    // dialog.
    const Case cases[] = {
        {"unknown camera", QStringLiteral("nocam"), photoPath, QStringLiteral("The device is not connected!")},
        {"missing file", QStringLiteral("IdleCam"), m_folder.FilePath(QStringLiteral("gone.jpg")),
         QStringLiteral("The image file does not exist or has been deleted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        EXPECT_FALSE(CScreenPush::PushImageToDevice(Data().Settings(), Data().Folders(), m_sessions, c.code, c.path));
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{c.message});
        EXPECT_TRUE(CMessageBox::TakeShownDialogs().isEmpty());
    }
    // Listed but idle.
    m_sessions.Find(QStringLiteral("idlecam"))->ToggleConnection();
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(CScreenPush::PushImageToDevice(Data().Settings(), Data().Folders(), m_sessions,
                                                QStringLiteral("IdleCam"), photoPath));
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("The device is not connected!")});
    EXPECT_TRUE(CMessageBox::TakeShownDialogs().isEmpty());
    // The camera was told of no picture in any of the three refusals.
    EXPECT_TRUE(camera->m_pictures.isEmpty());
}
