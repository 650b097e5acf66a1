/*
 * Tests the device search dialog against a clock the fixture controls. SetUp makes CClock read
 * m_ticks, so the dialog's elapsed-seconds text changes only when a test adds to that value.
 * TearDown restores the real clock. One test checks that Escape rejects the dialog and stops the
 * search, while a mouse click does not. Another runs a simulated camera and drives a modal exec()
 * from a queued callback. The last loads a translation and checks the scanning text.
 */
#include "DeviceTestSupport.h"

#include "base/CClock.h"
#include "device/CDeviceSearchWnd.h"
#include "widgets/CPictureEx.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {
class SearchWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every CClock reading during the test returns m_ticks, so time stands still until a test
        // adds to it.
        CClock::SetTicksOverride([this] { return m_ticks; });
    }
    // Reset so later tests in the same process see the real clock again.
    void TearDown() override { CClock::Reset(); }
    qint64 m_ticks = 0;
};

TEST_F(SearchWndTest, EscCancelsAndAClickDoesNothing)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    CDeviceSearchWnd wnd;
    wnd.SetSearchPort(21671);
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    // The search starts only after the window is shown, so the test polls for up to 3000 ms.
    ASSERT_TRUE(WaitFor([&] { return wnd.IsSearchStarted(); }, 3000));
    // A click inside the window must leave it open; only Escape closes it.
    QTest::mouseClick(&wnd, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(wnd.isVisible());
    QTest::keyClick(&wnd, Qt::Key_Escape);
    EXPECT_FALSE(wnd.isVisible());
    EXPECT_EQ(wnd.result(), QDialog::Rejected);
    EXPECT_FALSE(wnd.IsSearchStarted());
}

TEST_F(SearchWndTest, ShowsTheSecondsAndClosesWithTheAnswers)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    const quint16 port = 21672;
    CSimCamera::SConfig config;
    config.code = "WND1";
    config.address = QStringLiteral("127.0.6.2");
    config.discoveryPort = port;
    CSimCamera camera(config);
    QString error;
    ASSERT_TRUE(camera.Start(error)) << qPrintable(error);

    CDeviceSearchWnd wnd;
    wnd.SetSearchPort(port);
    EXPECT_EQ(wnd.ScanText(), QStringLiteral("Devices scanning..."));
    QSignalSpy answered(&camera, &CSimCamera::searchAnswered);
    // A zero-delay timer runs this callback once exec() below has started its event loop, so the
    // checks inside run while the dialog is modal.
    QTimer::singleShot(0, &wnd, [&] {
        if (!answered.wait(3000))
            return;
        // m_ticks is still 0 here, so no whole second has passed and no timing text is shown yet.
        EXPECT_EQ(wnd.TimingText(), QString()); // the first second
        m_ticks += 1000;
        // WaitFor gives the dialog's own timer a chance to read the clock that was just moved.
        ASSERT_TRUE(WaitFor([&] { return wnd.TimingText() == QStringLiteral("Timing: 1 seconds"); }, 1000))
            << qPrintable(wnd.TimingText());
        const CPictureEx* picture = wnd.findChild<CPictureEx*>();
        EXPECT_TRUE(picture && picture->IsAnimated() && picture->FrameCount() > 1 && picture->IsPlaying());
        if (!qEnvironmentVariableIsEmpty("QM_SCREENSHOT_DIR"))
            wnd.grab().save(qEnvironmentVariable("QM_SCREENSHOT_DIR") + QStringLiteral("/search-window.png"));
        // This brings the clock to 2500 ms in all; exec() below is expected to return Accepted
        // after it.
        m_ticks += 1500;
    });
    EXPECT_EQ(wnd.exec(), QDialog::Accepted);
    // Results is keyed by the lower-case code, and its value is the code, a newline, then the
    // address.
    EXPECT_EQ(wnd.Results().value(QStringLiteral("wnd1")), QStringLiteral("WND1\n127.0.6.2"));
}

TEST_F(SearchWndTest, SpeaksChinese)
{
    QTranslator translator;
    // The translator must be installed before the dialog is built, so that the text set in the
    // constructor is translated.
    ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/quillmark_device_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    CDeviceSearchWnd wnd;
    EXPECT_EQ(wnd.ScanText(), QStringLiteral("正在扫描内窥镜，请稍后..."));
    // Removed so that tests run after this one see the English texts.
    QCoreApplication::removeTranslator(&translator);
}
} // namespace
