#pragma once

#include <QCoreApplication>
#include <QIcon>
#include <QString>

class QAction;
class QObject;

// The actions the viewer and the compare window share, with one text, icon and set of keys each.
class CViewerActions
{
    Q_DECLARE_TR_FUNCTIONS(CViewerActions)

public:
    // An icon of the viewer's set (":/viewer/<name>.svg").
    static QIcon Icon(const QString& name);

    static QAction* Fit(QObject* parent);
    static QAction* ActualSize(QObject* parent);
    static QAction* ZoomIn(QObject* parent);
    static QAction* ZoomOut(QObject* parent);
    static QAction* FullScreen(QObject* parent);
};
