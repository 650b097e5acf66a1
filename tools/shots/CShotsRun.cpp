/*
 * Sets up each screenshot program. The constructor reads OUT_DIR and the language, creates the
 * output folder, applies the program's style and opens a database in the throw-away folder before
 * switching language; any failure leaves a nonzero code for main to return. Each shot first runs a
 * local event loop for a while so pending layout and painting finish, then grabs a widget's
 * top-level window or a rectangle of the primary screen, and prints one line on stdout.
 */
#include "CShotsRun.h"

#include "app/CMainData.h"
#include "app/CQuillmarkApp.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {
// Prints "wrote" or "FAILED" with the path and passes ok through, so callers can return it
// directly.
bool Report(bool ok, const QString& path)
{
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qUtf8Printable(path));
    return ok;
}
} // namespace

CShotsRun::CShotsRun(int argc, char** argv, const char* program)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR en|zh\n", program);
        m_nFailure = 2;
        return;
    }
    m_strOut = QString::fromLocal8Bit(argv[1]);
    // Any second argument other than exactly zh, including a typo, selects English.
    m_bChinese = std::strcmp(argv[2], "zh") == 0;
    QDir().mkpath(m_strOut);
    // The program's look, and its windows fitted to the screen as they are there.
    CQuillmarkApp::ApplyStyle();
    // m_dir is declared before m_data, so the temporary folder exists when its path is passed here
    // and outlives the data on destruction.
    m_data = std::make_unique<CMainData>(m_dir.path());
    if (!m_data->OpenDatabase()) {
        m_nFailure = 1;
        return;
    }
    m_data->Language().Apply(m_bChinese ? ELanguage::Chinese : ELanguage::English);
}

CShotsRun::~CShotsRun() = default;

QString CShotsRun::ShotPath(const QString& name) const
{
    return m_strOut + QLatin1Char('/') + name + (m_bChinese ? QStringLiteral("-zh.png") : QStringLiteral("-en.png"));
}

void CShotsRun::Settle(int ms)
{
    QEventLoop loop;
    // The timer uses the loop as its context, so it cannot fire into a destroyed loop; events keep
    // running while the caller waits.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool CShotsRun::Save(QWidget& widget, const QString& path)
{
    Settle();
    return Report(widget.window()->grab().save(path), path);
}

bool CShotsRun::SaveScreen(const QRect& area, const QString& path)
{
    Settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    // A null primary screen counts as a failure and is still reported.
    return Report(screen && screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path), path);
}
