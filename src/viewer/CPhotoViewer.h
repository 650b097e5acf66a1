#pragma once

#include "viewer/COrientation.h"
#include "viewer/COrientationSaver.h"
#include "viewer/SPhotoContext.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>

class CFilmStripModel;
class CPhotoCanvas;
class CPhotoDecoder;
class QAction;
class QLabel;
class QListView;
class QSlider;

// The built-in viewer: one photo of a list at a time, fitted or zoomed, next and previous within the
// list it was opened from (the neighbours are decoded ahead), turned and flipped (saved at once:
// see COrientationSaver), brightness and contrast for looking only, full screen, the photo's teeth
// and findings, compare with other photos of the list, and the desktop's own viewer as a command.
class CPhotoViewer final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoViewer)

public:
    CPhotoViewer(const QStringList& paths, int index, const SPhotoContext& context, QWidget* parent = nullptr);
    ~CPhotoViewer() override;

    QStringList Paths() const;
    int CurrentIndex() const { return m_index; }
    QString CurrentPath() const;
    CPhotoCanvas* Canvas() const { return m_canvas; }
    CPhotoDecoder& Decoder() { return *m_decoder; }
    QListView* FilmStrip() const { return m_strip; }
    QAction* Action(const QString& objectName) const;
    QString StatusText() const;
    // The current photo's picture is on screen.
    bool IsShown() const { return m_shownPath == CurrentPath() && !m_shownPath.isEmpty(); }
    // Turns that are being saved, or wait to be.
    bool IsSaving() const;

    void ShowIndex(int index);
    void Next();
    void Previous();
    void Turn(COrientation::EOperation operation);
    void SetAdjustment(int brightness, int contrast);
    void ToggleFullScreen();
    void OpenWithDesktop();
    void EditTeeth();
    void CompareWith();
    // A photo of the list moved to `to` (filed under another patient): the list and the window
    // show it there.
    void FollowMove(const QString& from, const QString& to);
    // The photo at `path`, or every photo in the folder `path`, is gone (deleted): it leaves the
    // list, and the window says so; with none left it says the photo is gone.
    void DropGone(const QString& path);

    // Opens a viewer of its own (deleted when closed) on `paths` at `index`.
    static CPhotoViewer* Open(const QStringList& paths, int index, const SPhotoContext& context, QWidget* parent);
    // Test seam: how "Open with the desktop's viewer" opens a file (true when something opened it).
    static void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

Q_SIGNALS:
    void currentChanged(int index);
    // The picture of the current photo is on screen (fitted at least).
    void photoShown(const QString& path);
    // A turn was saved: the photo is now `path` (the same, or a new file beside the old one).
    void photoSaved(const QString& oldPath, const QString& path);
    void tagsChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct SSaveState
    {
        // Turns asked for since the last save started.
        COrientation pending;
        bool running = false;
    };

    void BuildActions();
    void BuildToolBar();
    void BuildMenus();
    void RequestDecodes();
    void OnDecoded(const QString& path);
    void ShowPicture(bool upgrade);
    void UpdateStatus();
    void StartSave(const QString& path);
    void OnSaved(const QString& path, const COrientationSaver::SResult& result);
    COrientation ExtraFor(const QString& path, const COrientation& applied) const;

    SPhotoContext m_context;
    COrientationSaver m_saver;
    CFilmStripModel* m_model = nullptr;
    CPhotoDecoder* m_decoder = nullptr;
    CPhotoCanvas* m_canvas = nullptr;
    QListView* m_strip = nullptr;
    QLabel* m_status = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_contrast = nullptr;
    QHash<QString, QAction*> m_actions;
    int m_index = -1;
    QString m_shownPath;
    // How each photo should look against its stored pixels, once the user has turned it.
    QHash<QString, COrientation> m_target;
    QHash<QString, SSaveState> m_saves;
    // Files this viewer wrote beside originals; turning them again replaces them.
    QSet<QString> m_ownCopies;
    // Saves run one at a time, in order.
    QThreadPool m_savePool;
    bool m_stripWasVisible = true;
};
