#pragma once

#include "viewer/SPhotoContext.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

class CPhotoCanvas;
class CPhotoDecoder;
class QAction;

// Two or four photos side by side, each with its patient, date and teeth written over it. Zoom and
// pan are linked (the same part of each photo at the same relative zoom) or free for each photo.
class CCompareWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCompareWindow)

public:
    // Up to four photos; two side by side, three or four in two rows.
    CCompareWindow(const QStringList& paths, const SPhotoContext& context, QWidget* parent = nullptr);
    ~CCompareWindow() override;

    // The photos shown, without those deleted since.
    QStringList Paths() const;
    const QList<CPhotoCanvas*>& Canvases() const { return m_canvases; }
    CPhotoDecoder& Decoder() { return *m_decoder; }
    bool IsLinked() const;
    void SetLinked(bool linked);
    QAction* LinkAction() const { return m_link; }
    // Every canvas shows its photo.
    bool AllShown() const;

    // A photo shown moved to `to` (filed under another patient): its place shows it from there.
    void FollowMove(const QString& from, const QString& to);
    // The photo at `path`, or every photo in the folder `path`, is gone: its place says so.
    void DropGone(const QString& path);

    // Opens a compare window of its own (deleted when closed).
    static CCompareWindow* Open(const QStringList& paths, const SPhotoContext& context, QWidget* parent);

Q_SIGNALS:
    void allShown();

private:
    void OnDecoded(const QString& path);
    void OnViewChanged(CPhotoCanvas* source);
    void ForEachTarget(const std::function<void(CPhotoCanvas*)>& action);
    void RequestDecodes();

    // One per canvas; empty where the photo was deleted.
    QStringList m_paths;
    SPhotoContext m_context;
    CPhotoDecoder* m_decoder = nullptr;
    QList<CPhotoCanvas*> m_canvases;
    CPhotoCanvas* m_active = nullptr;
    QAction* m_link = nullptr;
};
