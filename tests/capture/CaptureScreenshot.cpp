/*
 * Renders a scripted picture of the capture tool. It opens a data folder, sets the language and
 * grabs the program's own main window as the screen. It then draws a rectangle, an ellipse, an
 * arrow and a pen wave on the capture dialog with synthetic mouse events and saves the composed
 * picture. The options --home, --lang and --out choose the data folder, the language and the
 * output file. It returns 1 when the database cannot open or the picture cannot be written.
 */
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "capture/CScreenSpyDlg.h"
#include "capture/RunScreenCapture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {
// Sends one mouse event straight to the widget: presses and releases report the left button as the
// changed button, moves report none, and only a press reports the button as held.
void Mouse(QWidget& widget, QEvent::Type type, const QPoint& point)
{
    const bool down = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, QPointF(point), QPointF(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void Click(QWidget& widget, const QPoint& point)
{
    Mouse(widget, QEvent::MouseButtonPress, point);
    Mouse(widget, QEvent::MouseButtonRelease, point);
}

// Presses at the first point, moves through every point (the first included), and releases at the
// last; with two points this drags a shape from corner to corner.
void Stroke(QWidget& widget, const QList<QPoint>& points)
{
    Mouse(widget, QEvent::MouseButtonPress, points.first());
    for (const QPoint& point : points)
        Mouse(widget, QEvent::MouseMove, point);
    Mouse(widget, QEvent::MouseButtonRelease, points.last());
}

// ActiveTool numbers tools from 1 starting at CmdRectangle, so CmdRectangle compares as 1. The
// tool button is clicked only when another tool is active; the width and the swatch are then
// picked by index.
void Choose(CScreenSpyDlg& dialog, int tool, int width, int colour)
{
    if (dialog.ToolBar().ActiveTool() != tool - CCatchTool::CmdRectangle + 1)
        Click(dialog, dialog.ToolBar().ButtonRect(tool).center());
    Click(dialog, dialog.Palette().WidthRect(width).center());
    Click(dialog, dialog.Palette().SwatchRect(colour).center());
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("home"), QStringLiteral("data folder"), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("lang"), QStringLiteral("en or zh"), QStringLiteral("lang")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG to write"), QStringLiteral("file")});
    parser.process(app);

    CMainData data(parser.value(QStringLiteral("home")));
    if (!data.OpenDatabase()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    // "zh" selects Chinese; any other value, or none, selects English.
    data.Language().Apply(parser.value(QStringLiteral("lang")) == QLatin1String("zh") ? ELanguage::Chinese
                                                                                      : ELanguage::English);
    // The ratio the program starts with (5:4), on the screen it runs on (a laptop's under the script).
    const QSize screenSize =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size() : QSize(1366, 768);

    // The "screen" is the program's own main window, as a dentist would share it.
    CMainFrame frame(data);
    frame.setGeometry(QRect(QPoint(0, 0), screenSize));
    frame.show();
    QTest::qWait(300);
    // Scaled to the screen size so the dialog gets a picture exactly one screen in size, even if
    // the grabbed pixmap differs.
    const QImage screen = frame.grab().toImage().scaled(screenSize);
    frame.hide();

    CScreenSpyDlg dialog(data.Settings(), data.Folders(), screen);
    dialog.show();
    QTest::qWait(100);
    const QRect sel = dialog.Selection();
    const QPoint o = sel.topLeft();
    // Annotations in proportion to the selection.
    const auto at = [&](double x, double y) { return o + QPoint(int(x * sel.width()), int(y * sel.height())); };
    Choose(dialog, CCatchTool::CmdRectangle, 1, 8);
    Stroke(dialog, {at(0.06, 0.1), at(0.42, 0.4)});
    Choose(dialog, CCatchTool::CmdEllipse, 2, 6);
    Stroke(dialog, {at(0.55, 0.2), at(0.9, 0.55)});
    Choose(dialog, CCatchTool::CmdArrow, 1, 10);
    Stroke(dialog, {at(0.7, 0.85), at(0.48, 0.42)});
    Choose(dialog, CCatchTool::CmdPen, 1, 4);
    QList<QPoint> wave;
    // x runs from 0 to 300 in steps of 6, giving 51 points. The wave spans 30% of the selection
    // width and swings up to 25 pixels above and below along a sine with a period of 2π·30, about
    // 188 units of x.
    for (int x = 0; x <= 300; x += 6)
        wave.append(at(0.08, 0.72) + QPoint(x * sel.width() / 1000, int(25 * std::sin(x / 30.0))));
    Stroke(dialog, wave);
    // The mouse rests on the toolbar's ScreenShare button.
    Mouse(dialog, QEvent::MouseMove, dialog.ToolBar().ButtonRect(CCatchTool::CmdSave).center());
    QTest::qWait(100);

    const QString out = parser.value(QStringLiteral("out"));
    // With no format given, QImage::save picks it from the file's suffix.
    if (!dialog.Compose().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
