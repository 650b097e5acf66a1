#pragma once

#include <QImage>
#include <QString>

#include <functional>

class CDataFolder;
class CSettings;

// Runs the capture tool. With an empty `path` it freezes the screen (the main window hidden while it
// is copied); with a path it opens that image for annotation. True when the user saved: `path` then
// holds the JPEG in Tmp; otherwise `path` is emptied.
// Where the screen cannot be grabbed (a session that refuses it gives a blank picture) the user is
// told so and may annotate an image file instead, so a black picture is never pushed.
bool RunScreenCapture(const CSettings& settings, const CDataFolder& folders, QString& path);

// The screen copy; tests and the screenshot driver put their own picture in its place (null: the real screen).
void SetScreenGrabber(std::function<QImage()> grabber);
QImage GrabScreen();
