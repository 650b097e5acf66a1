// Takes the screenshots of the settings sheet's three pages: qm_settings_shots OUTDIR en|zh.
#include "app/CMainData.h"
#include "app/CQuillmarkApp.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageQRCode.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    CMainData data(home.path());
    if (!data.OpenDatabase())
        return 1;
    data.Language().Apply(lang == QLatin1String("zh") ? ELanguage::Chinese : ELanguage::English);
    data.Settings().SetInt(EParam::Language, lang == QLatin1String("zh") ? 0 : 1);
    data.Settings().Set(EParam::HttpPath, QStringLiteral("/srv/quillmark/Photos"));
    data.Settings().Set(EParam::WifiAccount, QStringLiteral("Clinic-WiFi"));
    data.Settings().Set(EParam::WifiPassword, QStringLiteral("smile;2024"));
    CQuillmarkApp::ApplyStyle();

    CSettingsSheet sheet(data.SystemPieces());
    sheet.resize(520, 560);
    sheet.show();
    QTest::qWait(200);
    const QStringList names{QStringLiteral("qrcode"), QStringLiteral("screenpush"), QStringLiteral("system")};
    for (int page = 0; page < names.size(); ++page) {
        sheet.GetTabs()->setCurrentIndex(page);
        if (page == CSettingsSheet::PageQRCode)
            sheet.findChild<QPushButton*>(QStringLiteral("generateCode"))->click();
        QTest::qWait(200);
        const QString file = QDir(out).filePath(QStringLiteral("settings-%1-%2.png").arg(names.at(page), lang));
        if (!sheet.grab().save(file))
            return 1;
    }
    // The longest credentials make the largest code: drawn smaller on this page, whole.
    sheet.GetTabs()->setCurrentIndex(CSettingsSheet::PageQRCode);
    sheet.findChild<QLineEdit*>(QStringLiteral("wifiAccount"))
        ->setText(QStringLiteral("Clinic-WiFi-Second-Floor-Room-12"));
    sheet.findChild<QLineEdit*>(QStringLiteral("wifiPassword"))
        ->setText(QStringLiteral("smile;2024:brush,floss\\twice-a-day;smile;2024:brush,floss+12345"));
    sheet.findChild<QPushButton*>(QStringLiteral("generateCode"))->click();
    QTest::qWait(200);
    if (!sheet.grab().save(QDir(out).filePath(QStringLiteral("settings-qrcode-longest-%1.png").arg(lang))))
        return 1;
    return 0;
}
