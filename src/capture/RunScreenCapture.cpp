/*
 * Gets the picture the capture dialog works on, runs that dialog, and returns the saved file
 * through the in-out `path`. Every grab goes through GrabScreen, which uses a grabber set by
 * SetScreenGrabber when there is one, else the primary screen scaled to its logical size. For a
 * plain capture, the visible main windows are hidden during the grab, and the result is checked
 * against a grab taken with them still shown. When that check reports a failed grab, the user may
 * pick an image to annotate on a white picture instead.
 */
#include "RunScreenCapture.h"

#include "capture/CCaptureGeometry.h"
#include "capture/CScreenSpyDlg.h"
#include "widgets/CMessageBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
std::function<QImage()>& Grabber()
{
    // A function-local static, so the grabber exists before any caller sets it; while it is empty,
    // GrabScreen takes the real screen.
    static std::function<QImage()> grabber;
    return grabber;
}

QSize ScreenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    // Used only to size a white picture when there is no primary screen and no grabbed image to
    // take the size from.
    return QSize(1920, 1080);
}

QImage WhiteScreen(const QSize& size)
{
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

QString ChooseImageFile()
{
    QFileDialog dialog(nullptr, QCoreApplication::translate("RunScreenCapture", "Choose a picture to annotate"));
    dialog.setObjectName(QStringLiteral("captureImageChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QCoreApplication::translate("RunScreenCapture", "Pictures (*.jpg *.jpeg *.png *.bmp)"));
    if (CMessageBox::Exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// Grabs the screen with the program's main windows out of the way, then brings them back. Whether
// the session allows grabs at all shows in a first grab with those windows still there.
QImage GrabWithoutMainWindows(QImage& withWindows, QList<QRect>& places)
{
    QList<QPointer<QWidget>> hidden;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    const QPoint origin =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().topLeft() : QPoint();
    for (QWidget* window : windows) {
        // Only visible QMainWindow top-level windows are hidden; dialogs and other top-level
        // widgets stay in the grab.
        if (window->isVisible() && qobject_cast<QMainWindow*>(window)) {
            hidden.append(window);
            // The frames are made relative to the primary screen's top left, the origin of the
            // grabbed image, so they name the areas those windows cover in the picture.
            places.append(window->frameGeometry().translated(-origin));
        }
    }
    // The first grab is taken only when there are windows to hide; otherwise `withWindows` stays
    // null.
    if (!hidden.isEmpty())
        withWindows = GrabScreen();
    for (const QPointer<QWidget>& window : hidden)
        window->hide();
    if (!hidden.isEmpty()) {
        // The window system takes a moment to repaint what the hidden windows covered.
        QEventLoop loop;
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        // User input is held back during the 250 ms wait, so clicks cannot reach the program while
        // its windows are hidden.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QImage screen = GrabScreen();
    for (const QPointer<QWidget>& window : hidden) {
        // The QPointer becomes null if a window was deleted during the wait, and that window is
        // skipped.
        if (window)
            window->show();
    }
    return screen;
}
} // namespace

void SetScreenGrabber(std::function<QImage()> grabber)
{
    Grabber() = std::move(grabber);
}

QImage GrabScreen()
{
    // A set grabber replaces the whole real path, scaling included; its picture is returned as it
    // is.
    if (Grabber())
        return Grabber()();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    QImage image = screen->grabWindow(0).toImage();
    // The tool works in the screen's own units; a scaled screen gives more pixels than that.
    const QSize logical = screen->geometry().size();
    // Example: a 2560x1440 grab of a screen whose logical geometry is 1280x720 (scale factor 2) is
    // scaled down to 1280x720.
    if (!image.isNull() && image.size() != logical)
        image = image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool RunScreenCapture(const CSettings& settings, const CDataFolder& folders, QString& path)
{
    // `path` is read as the source and then cleared at once, so every false return leaves it
    // empty.
    QString source = path;
    path.clear();
    QImage screen;
    if (source.isEmpty()) {
        QImage withWindows;
        QList<QRect> windows;
        screen = GrabWithoutMainWindows(withWindows, windows);
        if (CCaptureGeometry::IsFailedGrab(screen, withWindows, windows)) {
            const QString text = QCoreApplication::translate(
                "RunScreenCapture", "The screen cannot be captured: this desktop session does not allow it. "
                                    "Choose a picture to annotate and push instead?");
            if (!CMessageBox::Question(nullptr, text))
                return false;
            source = ChooseImageFile();
            if (source.isEmpty())
                return false;
            // The white picture keeps the grab's size when there was one, so it matches the screen
            // the dialog covers.
            screen = WhiteScreen(screen.isNull() ? ScreenSize() : screen.size());
        }
    } else {
        screen = GrabScreen();
        // With an image given, a failed grab only turns the background white; no question is
        // asked.
        if (CCaptureGeometry::IsFailedGrab(screen))
            screen = WhiteScreen(screen.isNull() ? ScreenSize() : screen.size());
    }
    CScreenSpyDlg dialog(settings, folders, screen, source);
    // A cancel, or an accept without a saved file, both count as no result.
    if (CMessageBox::Exec(dialog) != QDialog::Accepted || dialog.ResultPath().isEmpty())
        return false;
    path = dialog.ResultPath();
    return true;
}
