// Screenshots of the patient and account pages and of their dialogs, in one language:
//   quillmark-shots-patients OUT_DIR en|zh
// Runs on a throw-away data folder with a few patients, photos and accounts; run it under Xvfb
// inside the loopback-only namespace.
#include "CShotsRun.h"
#include "app/CMainData.h"
#include "base/CClock.h"
#include "core/CPhotoNotifier.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"
#include "patients/CAccountListView.h"
#include "patients/CDialogPatient.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CDialogUser.h"
#include "patients/CPatientFiles.h"
#include "patients/CPatientListView.h"
#include "patients/CPicPanel.h"
#include "patients/CPicStripModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

namespace {
// Draws a 640x480 test image whose shape moves 10 pixels right per step of n, saves it as JPEG in
// folder and returns the path. The name is built from n: for n = 3 the first field ends in 3 and
// the second in 03, so n from 0 to 4 gives five distinct files.
QString Photo(const QString& folder, int n)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(250, 236, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 240, 232));
    p.setPen(QPen(QColor(200, 120, 120), 6));
    // A tooth, roughly.
    p.drawRoundedRect(QRectF(200 + n * 10, 120, 240, 260), 90, 110);
    p.end();
    const QString path = folder + QStringLiteral("/2024031%1_1030%2.jpg").arg(n).arg(n, 2, 10, QLatin1Char('0'));
    image.save(path, "JPG");
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CShotsRun run(argc, argv, "quillmark-shots-patients");
    if (run.Failure() != 0)
        return run.Failure();
    CMainData& data = run.Data();
    const bool zh = run.Chinese();
    QDateTime now(QDate(2024, 3, 12), QTime(9, 15));
    // The override captures now by reference, so each later change to now is what the clock
    // reports from then on.
    CClock::SetNowOverride([&now] { return now; });

    // A few patients; two share a name and keep their photos apart.
    const QString src = run.DataPath(QStringLiteral("src"));
    QDir().mkpath(src);
    QStringList photos;
    // Five photos, n from 0 to 4; only the first patient gets them below.
    for (int i = 0; i < 5; ++i)
        photos << Photo(src, i);
    struct SPatient
    {
        const char* name;
        const char* doctor;
        int sex, age, married;
        const char* phone;
    } rows[] = {
        {"Wang Wei", "Dr. Chen", 0, 34, 0, "138 0013 8000"},
        {"Li Na", "Dr. Zhou", 1, 28, 1, "139 1234 5678"},
        {"Wang Wei", "Dr. Chen", 0, 61, 0, "137 5555 0101"},
        {"Zhang Min", "Dr. Zhou", 1, 45, 0, "136 2468 1357"},
        {"Liu Yang", "Dr. Chen", 2, 0, 2, ""},
    };
    QString firstId;
    // firstId is empty only on the first pass, so only the first row gets the photos and the bound
    // device; after its Save, firstId takes the ID found in p.
    for (const SPatient& r : rows) {
        CTablePatient p(data.Database());
        // In Chinese mode only the two rows that share a name get the Chinese name, so the shared
        // name shows in both languages.
        p.m_strName = zh && QByteArray(r.name) == "Wang Wei" ? QStringLiteral("王伟") : QString::fromLatin1(r.name);
        p.m_strDoctor = QString::fromLatin1(r.doctor);
        p.m_nSex = r.sex;
        p.m_nAge = r.age;
        p.m_nMarried = r.married;
        p.m_strPhone = QString::fromLatin1(r.phone);
        p.m_strCompany = QStringLiteral("Harbour Dental");
        p.m_strAddress = QStringLiteral("12 Long Street");
        p.m_strComplaint = QStringLiteral("Pain in the lower left molar when chewing.");
        QList<CPatientFiles::SImage> images;
        if (firstId.isEmpty()) {
            for (const QString& photo : photos)
                images.append({photo, QString()});
            p.m_strBindDevice = QStringLiteral("Chair 1");
        }
        CPatientFiles::Save(p, true, data.Folders().Patient(), &images);
        if (firstId.isEmpty())
            firstId = p.m_strID;
        // The clock moves on 1800 seconds (half an hour) before the next patient is saved.
        now = now.addSecs(1800);
    }
    CTableUserInfo nurse(data.Database());
    nurse.m_strCode = QStringLiteral("nurse");
    nurse.m_strName = QStringLiteral("Reception");
    nurse.m_strPassword = QStringLiteral("1234");
    nurse.Add();
    // Two cameras reported as connected, one under the same device name that the first patient is
    // bound to.
    data.Cameras().SetConnected(QStringLiteral("cam01"), QStringLiteral("Chair 1"));
    data.Cameras().SetConnected(QStringLiteral("cam02"), QStringLiteral("Chair 2"));

    // The pages as the main window shows them (the main window itself belongs to the program's top).
    QWidget frame;
    frame.resize(1180, 760);
    CPatientListView patients(data.Settings(),
                              CDialogPatient::SPieces{data.Database(), data.Folders(), data.Cameras(), data.Photos(),
                                                      data.Http(), data.TrashRecords(), data.LastAction()},
                              &frame);
    patients.Create();
    // The view is a child of frame, so Save, which grabs widget.window(), captures the whole
    // 1180x760 frame.
    patients.setGeometry(frame.rect());
    frame.show();
    patients.OnViewActivated();
    // Settled after activation so the list has loaded before row 4 is selected.
    CShotsRun::Settle(600);
    patients.SelectRow(4);
    bool ok = CShotsRun::Save(patients, run.ShotPath(QStringLiteral("patients")));
    // Hidden before the accounts view is shown in the same frame, so the next grab shows only the
    // accounts.
    patients.hide();
    CAccountListView accounts(data.Settings(), data.Database(), &frame);
    accounts.Create();
    accounts.setGeometry(frame.rect());
    accounts.show();
    accounts.OnViewActivated();
    CShotsRun::Settle(600);
    // Save stands first in the && so every shot is still taken after an earlier failure; ok only
    // records that one failed.
    ok = CShotsRun::Save(accounts, run.ShotPath(QStringLiteral("accounts"))) && ok;
    accounts.hide();

    {
        // As large as it asks to be, as far as the screen allows.
        CDialogPatient dialog(CDialogPatient::SPieces{data.Database(), data.Folders(), data.Cameras(), data.Photos(),
                                                      data.Http(), data.TrashRecords(), data.LastAction()},
                              firstId, &frame);
        dialog.show();
        // Thumbnails are awaited and the dialog settled before picture 1 is selected, so the shot
        // shows the loaded strip.
        dialog.GetPicPanel()->GetStrip()->WaitForThumbnails();
        CShotsRun::Settle(500);
        dialog.GetPicPanel()->Select(1);
        ok = CShotsRun::Save(dialog, run.ShotPath(QStringLiteral("patient-dialog"))) && ok;
    }
    {
        CDialogPatientFind dialog(&frame);
        // The query fields are found by object name and filled before show, so the shot shows a
        // search being typed.
        dialog.findChild<QLineEdit*>(QStringLiteral("queryName"))
            ->setText(zh ? QStringLiteral("王") : QStringLiteral("Wang"));
        dialog.findChild<QCheckBox*>(QStringLiteral("dateQuery"))->setChecked(true);
        dialog.show();
        ok = CShotsRun::Save(dialog, run.ShotPath(QStringLiteral("query-dialog"))) && ok;
    }
    {
        // Opens the account added above under the code nurse.
        CDialogUser dialog(data.Database(), QStringLiteral("nurse"), &frame);
        dialog.show();
        ok = CShotsRun::Save(dialog, run.ShotPath(QStringLiteral("account-dialog"))) && ok;
    }
    // Both views are destroyed while the frame and the data still exist.
    patients.Destroy();
    accounts.Destroy();
    // 1 when any of the five shots failed to save.
    return ok ? 0 : 1;
}
