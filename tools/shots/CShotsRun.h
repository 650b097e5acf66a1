#pragma once

#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class CMainData;
class QWidget;

// What every screenshot program here starts with: its arguments (OUT_DIR en|zh), the program's look,
// and a throw-away data folder with its database open in the chosen language. Made after the
// QApplication.
class CShotsRun
{
    Q_DISABLE_COPY_MOVE(CShotsRun)

public:
    // `program` names the command in the usage line.
    CShotsRun(int argc, char** argv, const char* program);
    ~CShotsRun();

    // 0 when ready; otherwise what main returns (2: wrong arguments, 1: no database).
    int Failure() const { return m_nFailure; }
    bool Chinese() const { return m_bChinese; }
    CMainData& Data() { return *m_data; }
    // A path inside the throw-away data folder.
    QString DataPath(const QString& relative) const { return m_dir.filePath(relative); }
    // Where the shot `name` goes: OUT_DIR/<name>-en.png or -zh.png.
    QString ShotPath(const QString& name) const;

    // Lets layouts, thumbnails and painting finish.
    static void Settle(int ms = 400);
    // The widget's window, once settled; says on stdout what it wrote.
    static bool Save(QWidget& widget, const QString& path);
    // A part of the screen, once settled: a tooltip is a window of its own.
    static bool SaveScreen(const QRect& area, const QString& path);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CMainData> m_data;
    QString m_strOut;
    bool m_bChinese = false;
    int m_nFailure = 0;
};
