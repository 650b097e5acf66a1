// Screenshots of the export for docs/screenshots: qm_export_shots OUTDIR en|zh
// The export dialog, the settings' export part, a browser's Export and Print, the print preview
// of a report and a rendered report page.
#include "ExportTestSupport.h"
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "app/CStartup.h"
#include "export/CDecodedImages.h"
#include "export/CExportActions.h"
#include "export/CExportDialog.h"
#include "export/CExportSettings.h"
#include "export/CExportSettingsBox.h"
#include "export/CReportPainter.h"
#include "export/CReportPrinter.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CPatientImageDialog.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageSystemSet.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace export_test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Exactly two arguments after the program name are needed, the output folder and the language;
    // any other count exits with 2 before anything is made.
    if (args.size() != 3)
        return 2;
    const QString out = args.at(1);
    const QString lang = args.at(2);
    // The data folder and every photo written below live in this temporary folder, which is
    // removed when main returns.
    QTemporaryDir home;
    CMainData data(home.path());
    QString error;
    // A failed startup prints its single reason to standard error and ends the run with 1, so no
    // screenshot is saved from a half-made data folder.
    if (!CStartup::Run(data, lang == QLatin1String("zh") ? 0 : 1, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    CQuillmarkApp::ApplyStyle();
    CExportSettings settings(data.Settings());
    // Only "zh" selects the Chinese texts; any other language argument gets the English practice,
    // patient and doctor names.
    settings.SetPractice(lang == QLatin1String("zh") ? QStringLiteral("阳光牙科诊所")
                                                     : QStringLiteral("Sunshine Dental"));
    CPacsPeer peer;
    peer.strAeTitle = QStringLiteral("ORTHO_PACS");
    peer.strHost = QStringLiteral("pacs.practice.lan");
    peer.nPort = 11112;
    settings.SetPacs(peer);

    SExportGroup group;
    group.patient.strId = QStringLiteral("20261213001");
    group.patient.strName = lang == QLatin1String("zh") ? QStringLiteral("张三") : QStringLiteral("Anna Smith");
    group.patient.sex = SExportPatient::ESex::Female;
    group.patient.nAge = 34;
    group.patient.strDoctor = lang == QLatin1String("zh") ? QStringLiteral("李医生") : QStringLiteral("Dr. Li");
    // Six distinct photos: seeds 0 to 5 give different JPEGs, taken a minute apart from 9:30 to
    // 9:35, cameras alternating QC-100 and QC-101, and teeth 36 on even photos and 11 and 21 on
    // odd ones.
    for (int i = 0; i < 6; ++i) {
        SExportPhoto photo;
        photo.strPath = home.filePath(QStringLiteral("photo%1.jpg").arg(i));
        photo.dtTaken = QDateTime(QDate(2026, 12, 13), QTime(9, 30 + i));
        photo.strCamera = QStringLiteral("QC-%1").arg(100 + i % 2);
        photo.teeth = i % 2 ? QList<int>{11, 21} : QList<int>{36};
        WriteFile(photo.strPath, Jpeg(i, 1280, 720));
        group.photos.append(photo);
    }

    CExportDialog dialog({group}, data.Settings());
    dialog.SetFolder(QStringLiteral("/home/reception/Documents"));
    dialog.show();
    // A fixed wait lets the shown window lay itself out and paint before grab() copies it.
    QTest::qWait(300);
    dialog.grab().save(out + QStringLiteral("/export-dialog-") + lang + QStringLiteral(".png"));
    dialog.hide();

    // The system page as the window opens it, the export's part below the backup's.
    {
        const std::unique_ptr<CSettingsSheet> made = CMainFrame::MakeSettingsSheet(data, nullptr, nullptr, nullptr);
        CSettingsSheet& sheet = *made;
        sheet.GetTabs()->setCurrentWidget(sheet.GetSystemPage());
        sheet.show();
        QTest::qWait(300);
        // The page scrolls: the export's part is brought into view, as a person would scroll to it.
        auto* box = sheet.GetSystemPage()->findChild<CExportSettingsBox*>();
        // When either the scroll area or the export box is not found, the page is grabbed as it
        // opened, without scrolling.
        if (auto* scroll = sheet.GetSystemPage()->findChild<QScrollArea*>(); scroll && box)
            scroll->ensureWidgetVisible(box);
        QTest::qWait(100);
        sheet.grab().save(out + QStringLiteral("/export-settings-") + lang + QStringLiteral(".png"));
        sheet.hide();
    }

    // A patient's photos in the browser, two chosen, Export and Print on the toolbar.
    {
        // The browser lists photos from the database, so the same patient is added there with six
        // photos of its own; the group's photos above exist only as files in the temporary folder.
        AddPatient(data.Database(), data.Folders().Patient(), group.patient.strId, group.patient.strName, 6);
        CExportActions actions({data.Database(),
                                data.Settings(),
                                data.Folders().Patient(),
                                [&data] { return data.Folders().Images(); },
                                {}});
        CPatientImageDialog browser(
            {data.Database(), data.Photos(), data.Desktop(), data.TrashRecords(), data.LastAction()},
            data.Folders().Patient());
        browser.SetPhotoActions(actions);
        browser.resize(1000, 600);
        browser.show();
        // Waits up to ten seconds for the browser's first refresh; if it never comes, the run
        // exits with 1 and no later screenshot is made.
        if (!QTest::qWaitFor([&] { return browser.IsRefreshed(); }, 10000))
            return 1;
        // Rows 1 and 2 are added to the selection as whole rows, giving the two chosen photos.
        for (int row : {1, 2})
            browser.List()->SelectionModel()->select(browser.List()->Model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::qWait(1500);
        browser.grab().save(out + QStringLiteral("/export-from-browser-") + lang + QStringLiteral(".png"));
        browser.hide();
    }

    // The report is built from the same single group and dated 2026-12-13 10:00, so the preview
    // and the saved page show the same content.
    const CReportPainter report({group}, {settings.Practice(), QDateTime(QDate(2026, 12, 13), QTime(10, 0)), 6});
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With a full page, the painter's origin is the paper's corner rather than the printable
    // area's.
    printer.setFullPage(true);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(CReportPrinter::tr("Print preview"));
    // The preview asks for its pages through paintRequested; the preview is the connection's
    // context, so the lambda is disconnected when the preview is destroyed, before report goes out
    // of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { CReportPrinter::PrintReport(*target, report); });
    preview.resize(900, 700);
    preview.show();
    QTest::qWait(1500);
    preview.grab().save(out + QStringLiteral("/print-preview-") + lang + QStringLiteral(".png"));
    preview.hide();

    // One page as it is printed, at 100 dots per inch.
    QImage page(827, 1169, QImage::Format_RGB32);
    // 3937 dots per meter is 100 dots per inch (100 / 0.0254 ≈ 3937), so the saved PNG records the
    // same resolution as its pixel size implies.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    QPainter painter(&page);
    CDecodedImages images(report.Photos());
    // The resolution given here is the same 100 as the image's, so the painter's sizes match the
    // page's pixels.
    report.PaintPage(painter, page.rect(), 100, 0, images);
    // Painting is ended before save so the image is complete and no longer held by the painter.
    painter.end();
    page.save(out + QStringLiteral("/report-page-") + lang + QStringLiteral(".png"));
    return 0;
}
