/*
 * Drives the account, patient record and patient query dialogs through their child widgets, found
 * by object name, and checks what they write to the database and to the patient folders on disk.
 * Each test gets a fresh temporary data folder and a clock frozen at a set moment that the test
 * can move forward, so patient IDs and creation times come out the same on every run. Message
 * boxes go through a seam: answers are queued before the action that shows them, and the texts
 * shown are taken afterwards and compared. One test also starts the HTTP service and sends it
 * camera uploads and deletes, checking that the open record's picture strip follows them.
 */
#include "CSimHttpClient.h"
#include "CTempDataFolder.h"
#include "GuiPieces.h"
#include "app/CPhotoWindows.h"
#include "base/CClock.h"
#include "core/CConnectedCameras.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"
#include "http/CHttpService.h"
#include "patients/CDialogPatient.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CDialogUser.h"
#include "patients/CPatientFiles.h"
#include "patients/CPicPanel.h"
#include "patients/CPicStripModel.h"
#include "viewer/CPhotoViewer.h"
#include "widgets/CMessageBox.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Lists only plain files, sorted by name, so comparisons with literal lists do not depend on
// directory order; a folder that does not exist gives an empty list.
QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// On a missing child the failure names the object, but the test is not stopped and null is
// returned to the caller.
template <typename T>
T* Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset first, so answers or shown texts left by an earlier test cannot leak into this
        // one.
        CMessageBox::ResetSeam();
        m_now = QDateTime(QDate(2024, 1, 31), QTime(9, 0));
        // The override reads m_now through the captured this, so a later assignment to m_now moves
        // the time every dialog sees.
        CClock::SetNowOverride([this] { return m_now; });
        // The src folder holds the pictures made by Picture, outside the patient folders, so
        // adding them counts as bringing in new files.
        QDir().mkpath(m_folder.FilePath(QStringLiteral("src")));
    }
    void TearDown() override
    {
        // The clock override captures this, so it is removed before the fixture is destroyed.
        CClock::Reset();
        CMessageBox::ResetSeam();
    }

    QString Picture(const QString& name)
    {
        // A 40 by 30 picture of one colour, saved as JPEG under src; a failed save is recorded,
        // but the path is still returned.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_folder.FilePath(QStringLiteral("src/") + name);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    // Patient folder root inside the temporary data folder; each patient's photos live in a
    // subfolder of it.
    QString Root() { return m_folder.Data().Folders().Patient(); }

    // Fills the account dialog and presses OK; returns whether it was accepted.
    bool SubmitUser(CDialogUser& dialog, const QString& code, const QString& name, const QString* password = nullptr)
    {
        Child<QLineEdit>(dialog, "accountCode")->setText(code);
        Child<QLineEdit>(dialog, "accountName")->setText(name);
        if (password) {
            QLineEdit* box = Child<QLineEdit>(dialog, "accountPassword");
            // Without a password argument the box is left untouched; with one, it is cleared with
            // select-all and Backspace and then typed key by key, so the box gets key events as it
            // would from a person.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, *password);
        }
        // OnOK is called directly rather than through the button; result() then tells whether the
        // dialog accepted.
        dialog.OnOK();
        return dialog.result() == QDialog::Accepted;
    }

    CTempDataFolder m_folder;
    QDateTime m_now;
};
} // namespace

TEST_F(Dialogs, TheAccountDialogRefusesBadAndTakenCodes)
{
    // Each case names how many message boxes its refusal shows through its list of texts; an empty
    // list with accepted false means the code or name is refused without any message box.
    struct SCase
    {
        const char* what;
        QString code;
        QString name;
        bool accepted;
        QStringList messages;
    } cases[] = {
        {"one character", QStringLiteral("a"), QStringLiteral("A"), false, {}},
        {"51 characters", QString(51, QLatin1Char('x')), QStringLiteral("A"), false, {}},
        {"a blank inside",
         QStringLiteral("a b"),
         QStringLiteral("A"),
         false,
         {"An account can only contain: Numbers, letters, and underscores"}},
        {"not ASCII",
         QStringLiteral("李娜"),
         QStringLiteral("A"),
         false,
         {"An account can only contain: Numbers, letters, and underscores"}},
        {"a quote",
         QStringLiteral("a\"b"),
         QStringLiteral("A"),
         false,
         {"An account can only contain: Numbers, letters, and underscores"}},
        {"empty name", QStringLiteral("nurse"), QString(), false, {}},
        {"the administrator's code",
         QStringLiteral("Admin"),
         QStringLiteral("A"),
         false,
         {"The account already exists"}},
        {"another letter case of it",
         QStringLiteral("ADMIN"),
         QStringLiteral("A"),
         false,
         {"The account already exists"}},
        {"two letters", QStringLiteral("ab"), QStringLiteral("Nurse"), true, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogUser dialog(m_folder.Data().Database());
        // One Ok is queued for each expected message box before OnOK, so every box the dialog
        // shows gets an answer.
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            CMessageBox::QueueAnswer(QMessageBox::Ok);
        EXPECT_EQ(SubmitUser(dialog, c.code, c.name), c.accepted);
        // The texts shown while this case ran must match its list exactly and in order.
        EXPECT_EQ(CMessageBox::TakeShownTexts(), c.messages);
    }
    // Only the last case is accepted, so only the code "ab" should have a row, with the name
    // entered for it.
    CTableUserInfo saved(m_folder.Data().Database());
    ASSERT_TRUE(saved.Load(QStringLiteral("ab")));
    EXPECT_EQ(saved.m_strName, QStringLiteral("Nurse"));
}

TEST_F(Dialogs, TheAccountDialogKeepsTheStoredPasswordAndProtectsTheAdministrator)
{
    CTableUserInfo nurse(m_folder.Data().Database());
    nurse.m_strCode = QStringLiteral("nurse");
    nurse.m_strName = QStringLiteral("Nurse");
    nurse.m_strPassword = QStringLiteral("secret");
    ASSERT_TRUE(nurse.Add());
    ASSERT_TRUE(nurse.Load(QStringLiteral("nurse")));
    // The loaded value is the form the table stored the password in; it is kept to show that an
    // untouched box leaves it as it is.
    const QString digest = nurse.m_strPassword;

    {
        // OK without touching the password box keeps the digest.
        CDialogUser dialog(m_folder.Data().Database(), QStringLiteral("nurse"));
        // The box holds six characters, as many as the password set above.
        EXPECT_EQ(Child<QLineEdit>(dialog, "accountPassword")->text().size(), 6);
        EXPECT_TRUE(SubmitUser(dialog, QStringLiteral("nurse"), QStringLiteral("Nurse Li")));
        CTableUserInfo check(m_folder.Data().Database());
        ASSERT_TRUE(check.Load(QStringLiteral("nurse")));
        EXPECT_EQ(check.m_strPassword, digest);
        EXPECT_EQ(check.m_strName, QStringLiteral("Nurse Li"));
    }
    {
        // A typed password is stored as its hash; renaming to the administrator's code is refused.
        CDialogUser dialog(m_folder.Data().Database(), QStringLiteral("nurse"));
        const QString typed = QStringLiteral("new1");
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        // The refused rename to the administrator's code, in a different letter case, leaves the
        // dialog open, so the same dialog is submitted again with another code.
        EXPECT_FALSE(SubmitUser(dialog, QStringLiteral("admin"), QStringLiteral("Nurse"), &typed));
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{"The account already exists"});
        EXPECT_TRUE(SubmitUser(dialog, QStringLiteral("nurse2"), QStringLiteral("Nurse"), &typed));
        CTableUserInfo check(m_folder.Data().Database());
        ASSERT_TRUE(check.Load(QStringLiteral("nurse2")));
        EXPECT_TRUE(PasswordMatches(typed, check.m_strPassword));
        // Changing the code renames the account: no row is left under the old code.
        EXPECT_FALSE(check.Load(QStringLiteral("nurse")));
    }
    {
        // The administrator's code cannot be changed; its name can.
        CDialogUser dialog(m_folder.Data().Database(), QStringLiteral("Admin"));
        // The administrator's code box is disabled, so the same code is submitted; the save keeps
        // the administrator flag.
        EXPECT_FALSE(Child<QLineEdit>(dialog, "accountCode")->isEnabled());
        EXPECT_TRUE(SubmitUser(dialog, QStringLiteral("Admin"), QStringLiteral("Chief")));
        CTableUserInfo check(m_folder.Data().Database());
        ASSERT_TRUE(check.Load(QStringLiteral("Admin")));
        EXPECT_EQ(check.m_strName, QStringLiteral("Chief"));
        EXPECT_EQ(check.m_nFlag, CTableUserInfo::FlagAdmin);
    }
}

TEST_F(Dialogs, ThePatientDialogAddsEditsRenamesAndMovesTheBinding)
{
    // Add with pictures from files.
    QString annId;
    {
        CDialogPatient dialog(PatientPieces(m_folder.Data()));
        // Leading and trailing blanks are trimmed: "  test " is stored as "test" and also names
        // the folder.
        Child<QLineEdit>(dialog, "patientName")->setText(QStringLiteral("  test "));
        Child<QLineEdit>(dialog, "patientAge")->setText(QStringLiteral("42"));
        // Pictures are added by file path and copied into the patient folder when OK is pressed,
        // in name order in the checks below.
        dialog.AddImages({Picture(QStringLiteral("a.jpg")), Picture(QStringLiteral("b.jpg"))});
        // Typing a camera name into the selected-device box is enough to bind it when the record
        // is saved.
        Child<QLineEdit>(dialog, "selectedDevice")->setText(QStringLiteral("Chair 1"));
        dialog.OnOK();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        annId = dialog.GetPatient().m_strID;
        // The ID is the frozen clock's day written year, month, day, followed by 001 for the first
        // patient of that day.
        EXPECT_EQ(annId, QStringLiteral("20240131001"));
    }
    EXPECT_EQ(Files(Root() + QStringLiteral("/test")), (QStringList{"a.jpg", "b.jpg"}));
    CTablePatient stored(m_folder.Data().Database());
    ASSERT_TRUE(stored.Load(annId));
    EXPECT_EQ(stored.m_strName, QStringLiteral("test"));
    EXPECT_EQ(stored.m_nAge, 42);
    // The creation time is kept to show that the edit a day later leaves it unchanged.
    const QDateTime created = stored.m_dtCreate;

    // A second patient takes the binding.
    m_now = m_now.addSecs(3600);
    QString bobId;
    {
        CDialogPatient dialog(PatientPieces(m_folder.Data()));
        Child<QLineEdit>(dialog, "patientName")->setText(QStringLiteral("Bob"));
        Child<QLineEdit>(dialog, "selectedDevice")->setText(QStringLiteral("Chair 1"));
        dialog.OnOK();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        bobId = dialog.GetPatient().m_strID;
    }
    ASSERT_TRUE(stored.Load(annId));
    // Binding the same camera name to Bob cleared it from Ann's row.
    EXPECT_TRUE(stored.m_strBindDevice.isEmpty());

    // Edit: the record shows its pictures, each opens in the viewer with the strip's order; a rename
    // moves the folder, and the teeth tagged on its photos with it; ID and creation stay.
    m_now = m_now.addDays(1);
    SToothTags tags;
    tags.teeth = {16};
    // The tooth tag is keyed by the photo's full path, so after the rename it must be found under
    // the new folder and no longer under the old one.
    ASSERT_TRUE(m_folder.Data().ToothTags().SetTags(Root() + QStringLiteral("/test/b.jpg"), tags));
    {
        CPhotoWindows windows(m_folder.Data());
        // The list context from CPhotoWindows is what lets a double-click in the strip open the
        // viewer, which is created as a child of the dialog.
        CDialogPatient dialog(PatientPieces(m_folder.Data()), annId, nullptr, windows.ListContext());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify - [20240131001]"));
        CPicStripModel* strip = dialog.GetPicPanel()->GetStrip();
        EXPECT_EQ(strip->rowCount(), 2);
        const QModelIndex second = strip->index(1);
        // Double-clicking the centre of the second thumbnail opens the viewer with every strip
        // path in strip order, starting at index 1.
        QTest::mouseDClick(dialog.GetPicPanel()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           dialog.GetPicPanel()->visualRect(second).center());
        QPointer<CPhotoViewer> viewer = dialog.findChild<CPhotoViewer*>();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->Paths(), (QStringList{strip->Path(0), strip->Path(1)}));
        EXPECT_EQ(viewer->CurrentIndex(), 1);
        delete viewer;
        EXPECT_EQ(Child<QLineEdit>(dialog, "patientAge")->text(), QStringLiteral("42"));
        Child<QLineEdit>(dialog, "patientName")->setText(QStringLiteral("demo"));
        // Row 0 is a.jpg; deleting it leaves b.jpg, and the rename from "test" to "demo" then
        // moves the folder holding it.
        dialog.GetPicPanel()->Select(0);
        dialog.OnDeleteImages();
        dialog.OnOK();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The old folder is gone entirely, not left behind empty.
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("/test")));
    EXPECT_EQ(Files(Root() + QStringLiteral("/demo")), (QStringList{"b.jpg"}));
    EXPECT_EQ(m_folder.Data().ToothTags().Tags(Root() + QStringLiteral("/demo/b.jpg")), tags);
    EXPECT_TRUE(m_folder.Data().ToothTags().Tags(Root() + QStringLiteral("/test/b.jpg")).IsEmpty());
    ASSERT_TRUE(stored.Load(annId));
    EXPECT_EQ(stored.m_strID, annId);
    EXPECT_EQ(stored.m_dtCreate, created);
    // The stored picture list is file names each followed by a comma, so one picture gives
    // "b.jpg,".
    EXPECT_EQ(stored.m_strMedicalImage, QStringLiteral("b.jpg,"));

    // An empty name keeps the dialog open.
    {
        CDialogPatient dialog(PatientPieces(m_folder.Data()), bobId);
        // A name of blanks only is empty after trimming, so OK does not accept.
        Child<QLineEdit>(dialog, "patientName")->setText(QStringLiteral("   "));
        dialog.OnOK();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

// The camera list shows its first line as where the keys start; picking a line, also the only
// one, in any of the ways a person does fills "Selected Device", and OK binds it.
TEST_F(Dialogs, ThePatientRecordBindsTheCameraPickedInItsList)
{
    enum class EWay
    {
        Click,
        DoubleClick,
        SpaceKey
    };
    struct SCase
    {
        const char* what;
        int cameras;
        EWay way;
    } cases[] = {
        {"one camera, clicked", 1, EWay::Click},
        {"one camera, double-clicked", 1, EWay::DoubleClick},
        {"one camera, picked with the space bar", 1, EWay::SpaceKey},
        {"the first of two cameras, clicked", 2, EWay::Click},
    };
    CTablePatient ann(m_folder.Data().Database());
    ann.m_strID = QStringLiteral("20240131001");
    ann.m_strName = QStringLiteral("Ann");
    ASSERT_TRUE(ann.Add());
    // All cases reuse Ann's row; CAM2 is disconnected when a case wants one camera, so a
    // two-camera case cannot leave a second line for the next one.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The sessions list their cameras under the display name, with a space on each side.
        m_folder.Data().Cameras().SetConnected(QStringLiteral("CAM1"), QStringLiteral(" Chair 1 "));
        if (c.cameras == 2)
            m_folder.Data().Cameras().SetConnected(QStringLiteral("CAM2"), QStringLiteral(" Chair 2 "));
        else
            m_folder.Data().Cameras().SetDisconnected(QStringLiteral("CAM2"));
        CDialogPatient dialog(PatientPieces(m_folder.Data()), ann.m_strID);
        // The dialog is shown and exposed so mouse and key events hit real item geometry.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* list = Child<QListWidget>(dialog, "bindingDevices");
        auto* selected = Child<QLineEdit>(dialog, "selectedDevice");
        ASSERT_EQ(list->count(), c.cameras);
        // Opening the record binds nothing by itself.
        EXPECT_TRUE(selected->text().isEmpty());
        // Centre of the first line, used by the click and double-click ways.
        const QPoint line = list->visualItemRect(list->item(0)).center();
        switch (c.way) {
        case EWay::Click:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
            break;
        case EWay::DoubleClick:
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
            break;
        case EWay::SpaceKey:
            // The space key goes to the list without any click first, so the first line must
            // already be the current one.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Space);
            break;
        }
        EXPECT_EQ(selected->text(), QStringLiteral("Chair 1"));
        // Here OK is pressed through the button rather than by calling OnOK.
        QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        CTablePatient stored(m_folder.Data().Database());
        ASSERT_TRUE(stored.Load(ann.m_strID));
        EXPECT_EQ(stored.m_strBindDevice, QStringLiteral("Chair 1"));

        // Unbind clears it again; the next round starts unbound.
        CDialogPatient again(PatientPieces(m_folder.Data()), ann.m_strID);
        again.show();
        QTest::mouseClick(Child<QPushButton>(again, "unbindButton"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(again, "okButton"), Qt::LeftButton);
        ASSERT_TRUE(stored.Load(ann.m_strID));
        EXPECT_TRUE(stored.m_strBindDevice.isEmpty());
    }
}

// The record's camera list shows which cameras are connected now, and keeps the camera the patient
// is bound to in sight while it is not; the list follows cameras connecting and going.
TEST_F(Dialogs, TheCameraListShowsWhichCamerasAreConnected)
{
    CTablePatient ann(m_folder.Data().Database());
    ann.m_strID = QStringLiteral("20240131001");
    ann.m_strName = QStringLiteral("Ann");
    // Ann is bound to a camera name that no session has connected.
    ann.m_strBindDevice = QStringLiteral("Chair 9");
    ASSERT_TRUE(ann.Add());
    CConnectedCameras& cameras = m_folder.Data().Cameras();
    cameras.SetConnected(QStringLiteral("CAM1"), QStringLiteral(" Chair 1 "));
    CDialogPatient dialog(PatientPieces(m_folder.Data()), ann.m_strID);
    dialog.show();
    auto* list = Child<QListWidget>(dialog, "bindingDevices");
    // Each line is rendered as its text, a bar, then its tooltip, so label and tooltip are checked
    // together.
    const auto lines = [list] {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text() + QStringLiteral(" | ") + list->item(row)->toolTip();
        return texts;
    };
    // Connected cameras come first; the bound camera that is absent follows with "(not connected)"
    // added to its label.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Chair 1 | Chair 1 is connected now."),
                                    QStringLiteral("Chair 9 (not connected) | Chair 9 is bound to this patient but not "
                                                   "connected now.")}));
    // Picking the camera that is away keeps the binding as it is named.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The selected device gets the bare name, without the "(not connected)" suffix.
    EXPECT_EQ(Child<QLineEdit>(dialog, "selectedDevice")->text(), QStringLiteral("Chair 9"));

    // Once a camera with the bound name connects, its line turns into an ordinary connected line
    // rather than a second one, without reopening the dialog.
    cameras.SetConnected(QStringLiteral("CAM9"), QStringLiteral("Chair 9"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Chair 1 | Chair 1 is connected now."),
                                    QStringLiteral("Chair 9 | Chair 9 is connected now.")}));
    cameras.SetDisconnected(QStringLiteral("CAM1"));
    // A camera that goes and is not bound to this patient is removed from the list.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Chair 9 | Chair 9 is connected now.")});
    cameras.SetDisconnected(QStringLiteral("CAM9"));
}

// A folder that cannot follow a rename (here a dead link of the new name, left on disk by another
// tool) no longer refuses the save: the record is saved, keeps its old folder, and the user is told.
TEST_F(Dialogs, ARenameWhoseFolderCannotMoveIsSavedAndKeepsTheOldFolder)
{
    CTablePatient test(m_folder.Data().Database());
    test.m_strName = QStringLiteral("test");
    // Each image is a source path plus the name it is already filed under; an empty second part
    // marks a new file.
    const QList<CPatientFiles::SImage> images = {{Picture(QStringLiteral("t.jpg")), QString()}};
    // The true flag marks a new record; Save fills in its ID, used below to open the dialog.
    ASSERT_EQ(CPatientFiles::Save(test, true, Root(), &images), CPatientFiles::EResult::Saved);
    // The patient root gets an entry named "demo" that is a link to a path that does not exist.
    ASSERT_TRUE(QFile::link(m_folder.FilePath(QStringLiteral("gone")), Root() + QStringLiteral("/demo")));

    CDialogPatient dialog(PatientPieces(m_folder.Data()), test.m_strID);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* name = Child<QLineEdit>(dialog, "patientName");
    name->setFocus();
    name->selectAll();
    // With the old name selected, typing replaces it with "demo".
    QTest::keyClicks(name, QStringLiteral("demo"));
    // One Ok is queued for the message that tells the user the folder stayed where it was.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList shown = CMessageBox::TakeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    // The message names the old folder in the platform's native separators.
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(Root() + QStringLiteral("/test")))) << qPrintable(shown[0]);

    CTablePatient stored(m_folder.Data().Database());
    ASSERT_TRUE(stored.Load(test.m_strID));
    EXPECT_EQ(stored.m_strName, QStringLiteral("demo"));
    // The stored name is the new one, yet GetFolder still gives the old folder and its picture
    // list is unchanged.
    EXPECT_EQ(stored.GetFolder(Root()), Root() + QStringLiteral("/test"));
    EXPECT_EQ(Files(Root() + QStringLiteral("/test")), QStringList{"t.jpg"});
    EXPECT_EQ(stored.m_strMedicalImage, QStringLiteral("t.jpg,"));
}

TEST_F(Dialogs, APhotoFromTheBoundCameraAppearsInTheOpenRecord)
{
    // Skipped when any interface other than loopback is up.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.flags().testFlag(QNetworkInterface::IsUp) && !i.flags().testFlag(QNetworkInterface::IsLoopBack))
            GTEST_SKIP() << "a non-loopback interface is up: run inside scripts/netns.sh";
    }
    CTablePatient ann(m_folder.Data().Database());
    ann.m_strID = QStringLiteral("20240131001");
    ann.m_strName = QStringLiteral("Ann");
    ann.m_strFolder = QStringLiteral("Ann");
    // Here the binding is the camera's ID, the same name the upload path uses below.
    ann.m_strBindDevice = QStringLiteral("CAM1");
    ASSERT_TRUE(ann.Add());

    CHttpService http(m_folder.Data().HttpPieces());
    // The client below asks the service for its port rather than repeating the number.
    ASSERT_TRUE(http.Start(18140));
    // The camera's folder exists once its session has started.
    ASSERT_TRUE(QDir().mkpath(m_folder.Data().Http().Root() + QStringLiteral("/CAM1")));
    CDialogPatient dialog(PatientPieces(m_folder.Data()), ann.m_strID);
    CPicStripModel* strip = dialog.GetPicPanel()->GetStrip();
    // Ann has no pictures yet, so the strip starts empty.
    ASSERT_EQ(strip->rowCount(), 0);

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // The picture is encoded as JPEG into memory and sent as the PUT body.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    CSimHttpClient camera(QHostAddress::LocalHost);
    QSignalSpy done(&camera, &CSimHttpClient::finished);
    // The upload path is the camera's folder followed by the file name; the strip shows the photo
    // under that same file name.
    camera.Send("PUT", QHostAddress::LocalHost, static_cast<quint16>(m_folder.Data().Http().Port()),
                QStringLiteral("/CAM1/20240131093000.jpg"), jpeg);
    // The reply is awaited for up to 15 seconds and must be status 200; the strip then fills on
    // its own, polled for up to 5 seconds.
    ASSERT_TRUE(done.wait(15000));
    EXPECT_EQ(camera.m_nStatus, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->rowCount() == 1; }, 5000));
    EXPECT_EQ(strip->StoredName(0), QStringLiteral("20240131093000.jpg"));

    // Deleted through the service: it leaves the strip.
    CSimHttpClient remover(QHostAddress::LocalHost);
    QSignalSpy removed(&remover, &CSimHttpClient::finished);
    remover.Send("DELETE", QHostAddress::LocalHost, static_cast<quint16>(m_folder.Data().Http().Port()),
                 QStringLiteral("/CAM1/20240131093000.jpg"));
    ASSERT_TRUE(removed.wait(15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->rowCount() == 0; }, 5000));
    // Thumbnail work started by the strip is allowed to finish before the test ends.
    strip->WaitForThumbnails();
}

TEST_F(Dialogs, TheQueryDialogHandsBackAConditionAndStaysOpenWhenNothingIsAsked)
{
    {
        CDialogPatientFind dialog;
        // With nothing asked, OnQuery does not accept; the date boxes stay disabled until the date
        // check box is ticked.
        dialog.OnQuery();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(Child<QDateEdit>(dialog, "dateFrom")->isEnabled());
    }
    // The queued callback is handed the dialog that Run shows, and its return value becomes that
    // dialog's result.
    CMessageBox::QueueDialogAnswer([](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogPatientFind&>(d);
        dialog.findChild<QLineEdit*>(QStringLiteral("queryName"))->setText(QStringLiteral(" O\"Brien% "));
        dialog.findChild<QCheckBox*>(QStringLiteral("dateQuery"))->setChecked(true);
        EXPECT_TRUE(dialog.findChild<QDateEdit*>(QStringLiteral("dateFrom"))->isEnabled());
        dialog.findChild<QDateEdit*>(QStringLiteral("dateFrom"))->setDate(QDate(2024, 3, 5));
        // The start date is later than the end date; OnQuery swaps them, so the start box then
        // shows the earlier one.
        dialog.findChild<QDateEdit*>(QStringLiteral("dateTo"))->setDate(QDate(2024, 3, 1));
        dialog.OnQuery();
        // Shown back trimmed and in order.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("queryName"))->text(), QStringLiteral("O\"Brien%"));
        EXPECT_EQ(dialog.findChild<QDateEdit*>(QStringLiteral("dateFrom"))->date(), QDate(2024, 3, 1));
        return dialog.result();
    });
    const std::optional<CSqlCondition> where = CDialogPatientFind::Run(nullptr);
    ASSERT_TRUE(where.has_value());
    // The name is trimmed, wrapped in % on both sides for a contains match, and its own % escaped
    // with a backslash while the quote stays; the range runs from midnight of the earlier day to
    // midnight of the day after the later one, so the whole later day is included.
    EXPECT_EQ(where->Values(), (QVariantList{QStringLiteral("%O\"Brien\\%%"), QStringLiteral("2024-03-01 00:00:00"),
                                             QStringLiteral("2024-03-06 00:00:00")}));
    // A rejected dialog gives no condition at all.
    CMessageBox::QueueDialogAnswer([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(CDialogPatientFind::Run(nullptr).has_value());
}
