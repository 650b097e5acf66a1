// Screenshots of the viewer zoomed in, a four-up compare and the tooth chart:
// qm_viewer_shots OUTDIR en|zh (under Xvfb; scripts/shots-viewer.sh runs it).
#include "CMemoryToothTagStore.h"
#include "ViewerTestSupport.h"
#include "app/CQuillmarkApp.h"
#include "teeth/CToothChart.h"
#include "teeth/CToothTagDialog.h"
#include "viewer/CCompareWindow.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
// QTranslator destroys-and-uninstalls, so installed translators are kept here for the whole run;
// destroying one would remove its strings.
std::vector<std::unique_ptr<QTranslator>> g_translators;

void LoadChinese()
{
    // Qt's own widget strings come first, from Qt's translation folder. If that file is missing it
    // is skipped.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_translators.push_back(std::move(qt));
    }
    const QDir dir(QStringLiteral(":/i18n"));
    // Then every Chinese catalogue compiled into the :/i18n resources is installed; a catalogue
    // that fails to load is skipped.
    for (const QString& file : dir.entryList({QStringLiteral("*_zh_CN.qm")})) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(dir.filePath(file))) {
            QCoreApplication::installTranslator(translator.get());
            g_translators.push_back(std::move(translator));
        }
    }
}

bool Save(QWidget& widget, const QString& out, const QString& name, const QString& lang)
{
    // A short wait lets pending paints finish. The grab is written as OUTDIR/name-lang.png, and
    // false comes back when writing fails.
    QTest::qWait(150);
    return widget.grab().save(QDir(out).filePath(QStringLiteral("%1-%2.png").arg(name, lang)));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exits with 2 when arguments are missing, 1 on any failure below, and 0 once every shot is
    // written.
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    if (lang == QLatin1String("zh"))
        LoadChinese();
    CQuillmarkApp::ApplyStyle();

    QTemporaryDir dir;
    QStringList paths;
    const char* names[] = {"20240312093015.jpg", "20240312093140.jpg", "20240918101502.jpg", "20240918101730.jpg",
                           "20250114084412.jpg"};
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QLatin1String(names[i]));
        // Five drawn 4000×3000 photos, each with a different seed, saved at quality 90 under
        // timestamp names.
        if (!ViewerTest::MouthPhoto({4000, 3000}, i + 1).save(path, "JPEG", 90))
            return 1;
        paths.append(path);
    }
    CMemoryToothTagStore tags;
    tags.SetTags(paths[0], {{11, 12, 21}, {EFinding::Plaque}, {}});
    tags.SetTags(paths[1], {{16, 17}, {EFinding::Caries}, QStringLiteral("distal 16")});
    tags.SetTags(paths[2], {{11, 21}, {EFinding::Restoration}, {}});
    tags.SetTags(paths[3], {{16, 17}, {EFinding::Restoration}, {}});
    tags.SetTags(paths[4], {{16}, {}, {}});
    SPhotoContext context;
    context.tags = &tags;
    context.originalsFolder = dir.filePath(QStringLiteral("Originals"));
    context.baseFolder = dir.path();
    // The patient name follows the language of the run.
    context.patientOf = [lang](const QString&) {
        return lang == QLatin1String("zh") ? QStringLiteral("王丽 (1024)") : QStringLiteral("Ann Lee (1024)");
    };

    {
        CPhotoViewer viewer(paths, 1, context);
        viewer.resize(1180, 740);
        viewer.show();
        if (!QTest::qWaitForWindowExposed(&viewer) || !QTest::qWaitFor([&] { return viewer.IsShown(); }, 20000))
            return 1;
        // Waits for the full-resolution picture so the zoomed shot is sharp.
        if (!QTest::qWaitFor([&] { return viewer.Canvas()->Picture().full; }, 20000))
            return 1;
        QTest::qWait(300); // the film strip's thumbnails
        CPhotoCanvas* canvas = viewer.Canvas();
        // Zoom 0.34 of a 4000 px wide photo, held around a point right of and below the middle.
        // Brightness and contrast are raised slightly.
        canvas->SetZoom(0.34, QPointF(canvas->width() * 0.62, canvas->height() * 0.6));
        viewer.SetAdjustment(12, 18);
        if (!Save(viewer, out, QStringLiteral("viewer-zoomed"), lang))
            return 1;
    }
    {
        // Each window lives in its own block, so it is destroyed before the next shot is taken.
        CCompareWindow compare({paths[1], paths[3], paths[0], paths[2]}, context);
        compare.resize(1180, 740);
        compare.show();
        if (!QTest::qWaitForWindowExposed(&compare) || !QTest::qWaitFor([&] { return compare.AllShown(); }, 20000))
            return 1;
        if (!Save(compare, out, QStringLiteral("compare-four"), lang))
            return 1;
    }
    {
        CToothTagDialog dialog(paths[1], tags, ENotation::Fdi);
        dialog.show();
        // These edits are made but never accepted. The selected tooth 26 and the ticked plaque
        // show in the shot on top of photo 1's stored tags.
        dialog.Chart()->SetToothSelected(26, true);
        dialog.FindingBox(EFinding::Plaque)->setChecked(true);
        if (!QTest::qWaitForWindowExposed(&dialog) || !Save(dialog, out, QStringLiteral("tooth-chart"), lang))
            return 1;
    }
    {
        // Photo 3's stored tags, shown in Palmer notation.
        CToothTagDialog dialog(paths[3], tags, ENotation::Palmer);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog) || !Save(dialog, out, QStringLiteral("tooth-chart-palmer"), lang))
            return 1;
    }
    return 0;
}
