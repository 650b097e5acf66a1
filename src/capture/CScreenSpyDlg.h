#pragma once

#include "capture/CCaptureCanvas.h"
#include "capture/CCaptureGeometry.h"
#include "capture/CCatchTool.h"
#include "capture/CPenTool.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class CDataFolder;
class CSettings;

// The full-screen capture tool: a frozen screen copy (or an image to annotate on white), a selection
// locked to blocks of the screen-push ratio, the drawing tools, and Save, which writes the selected
// area as a JPEG into Tmp. Right click or Escape ends it without a file. Ctrl+Z undoes a stroke,
// Ctrl+Y (or the desktop's own redo key) redoes it.
class CScreenSpyDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScreenSpyDlg)

public:
    // `screen` is the screen copy; with a readable `sourcePath` that image is annotated instead. The
    // selection follows the screen-push settings; Save writes into the data folder's Tmp.
    CScreenSpyDlg(const CSettings& settings, const CDataFolder& folders, const QImage& screen,
                  const QString& sourcePath = QString(), QWidget* parent = nullptr);
    ~CScreenSpyDlg() override;

    // The saved JPEG, "" until saved.
    QString ResultPath() const { return m_strResult; }
    QRect Selection() const { return m_rcSelect; }
    QSize ScreenSize() const { return m_screenSize; }
    QSize SourceSize() const { return m_sourceSize; }
    const CCaptureGeometry::SLimits& Limits() const { return m_limits; }
    CCaptureCanvas& Canvas() { return *m_canvas; }
    const CCatchTool& ToolBar() const { return m_toolBar; }
    const CPenTool& Palette() const { return m_penTool; }
    bool IsPaletteShown() const { return m_toolBar.ActiveTool() != CCaptureCanvas::ToolNone; }
    // The whole composed picture as the window shows it.
    QImage Compose() const;

    // Save and push: the toolbar's "ScreenShare", a double click inside the selection.
    void Save();
    // The toolbar's commands.
    void OnCommand(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class EOperation
    {
        None,
        Button,
        Resize,
        Move,
        Draw
    };

    void PlaceTools();
    void UpdateCursor(const QPoint& point);
    void DrawFrame(QPainter& painter) const;

    const CDataFolder& m_folders;
    std::unique_ptr<CCaptureCanvas> m_canvas;
    CCatchTool m_toolBar;
    CPenTool m_penTool;
    CCaptureGeometry::SLimits m_limits;
    QSize m_screenSize;
    QSize m_sourceSize;
    QRect m_rcSelect;
    QFont m_labelFont;
    QFont m_toolFont;
    QString m_strResult;
    EOperation m_operation = EOperation::None;
    int m_nHandle = CCaptureGeometry::Outside;
    QPoint m_ptPress;
    QPoint m_ptLast;
    bool m_bMouseDown = false;
};
