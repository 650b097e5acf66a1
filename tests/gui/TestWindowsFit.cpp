// Every window of the program on a laptop screen of 1366 x 768, in English and in Chinese: it lies
// within the screen's available area with its frame, so does every button in it, and it can be
// made as small as a real desktop of that size leaves room for.
#include "CTempDataFolder.h"
#include "GuiPieces.h"
#include "app/CDialogLogin.h"
#include "app/CMainFrame.h"
#include "app/CQuillmarkApp.h"
#include "device/CDeviceSearchWnd.h"
#include "device/CDeviceSetDlg.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"
#include "patients/CDialogPatient.h"
#include "patients/CDialogPatientFind.h"
#include "patients/CDialogUser.h"
#include "settings/CSettingsSheet.h"
#include "widgets/CMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
constexpr QSize kLaptop(1366, 768);

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).toStdString();
}

class WindowsFit : public ::testing::TestWithParam<ELanguage>
{
protected:
    void SetUp() override
    {
        CMessageBox::ResetSeam();
        m_folder.Data().Language().Apply(GetParam());
    }
    void TearDown() override
    {
        m_folder.Data().Language().Apply(ELanguage::English);
        CMessageBox::ResetSeam();
    }

    // Shows the window as the program would and checks it and its buttons against the screen.
    static void ExpectFits(QWidget& window, const char* what)
    {
        SCOPED_TRACE(what);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QRect available = window.screen()->availableGeometry();
        // A real laptop's desktop also takes a panel (up to 48 pixels) and a title bar (about 32)
        // from the 768: the window must be able to get that small.
        const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
        EXPECT_LE(least.height(), kLaptop.height() - 80) << "least height";
        EXPECT_LE(least.width(), kLaptop.width() - 16) << "least width";
        ASSERT_EQ(window.screen()->geometry().size(), kLaptop);
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << "frame " << Text(window.frameGeometry()) << " on " << Text(available);
        const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
        for (const QAbstractButton* button : buttons) {
            if (!button->isVisibleTo(&window) || button->window() != &window)
                continue;
            // A button on a scrolling page is reached by scrolling: its page's visible part must fit.
            const QWidget* shown = button;
            for (const QWidget* up = button->parentWidget(); up && up != &window; up = up->parentWidget()) {
                if (qobject_cast<const QScrollArea*>(up))
                    shown = up;
            }
            const QRect place(shown->mapToGlobal(QPoint(0, 0)), shown->size());
            EXPECT_TRUE(available.contains(place))
                << qPrintable(button->objectName() + QLatin1Char(' ') + button->text()) << " at " << Text(place);
        }
        window.hide();
    }

    CTempDataFolder m_folder;
};
} // namespace

TEST_P(WindowsFit, EveryDialogFitsALaptopScreen)
{
    CMainData& data = m_folder.Data();
    {
        CDialogLogin login(data);
        ExpectFits(login, "login");
    }
    {
        CDialogPatient patient(PatientPieces(data));
        ExpectFits(patient, "patient record");
    }
    {
        CDialogPatientFind find;
        ExpectFits(find, "patient query");
    }
    {
        CDialogUser user(data.Database());
        ExpectFits(user, "account");
    }
    {
        CDeviceSetDlg settings(data.DeviceNames(), data.Cameras(), QStringLiteral("CAM1"), QStringLiteral("Chair 1"),
                               false);
        ExpectFits(settings, "device settings");
    }
    {
        CDeviceSearchWnd search;
        search.SetSearchPort(21761);
        ExpectFits(search, "device search");
    }
    {
        // As the window opens it: the system page with its backup and export sections.
        const std::unique_ptr<CSettingsSheet> made = CMainFrame::MakeSettingsSheet(data, nullptr, nullptr, nullptr);
        CSettingsSheet& sheet = *made;
        for (int page = 0; page < sheet.GetTabs()->count(); ++page) {
            sheet.GetTabs()->setCurrentIndex(page);
            ExpectFits(sheet, "settings");
        }
    }
    {
        CDeviceImageDialog browser(BrowserPieces(data), data.DeviceNames(), QStringLiteral("CAM1"), PhotoRoot(data));
        ExpectFits(browser, "camera photos");
    }
    {
        CPatientImageDialog browser(BrowserPieces(data), data.Folders().Patient());
        ExpectFits(browser, "patient photos");
    }
    {
        CMainFrame frame(data, 47200 + 2 * int(QCoreApplication::applicationPid() % 100));
        ExpectFits(frame, "main window");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsFit, ::testing::Values(ELanguage::English, ELanguage::Chinese),
                         [](const ::testing::TestParamInfo<ELanguage>& info) {
                             return info.param == ELanguage::Chinese ? std::string("Chinese") : std::string("English");
                         });

int main(int argc, char** argv)
{
    // An offscreen screen of a common laptop's size.
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"laptop\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                  "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                       .arg(kLaptop.width())
                       .arg(kLaptop.height())
                       .toUtf8());
        file.close();
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
    QApplication app(argc, argv);
    CQuillmarkApp::ApplyStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
