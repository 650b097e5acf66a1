#pragma once

#include "CImageStore.h"
#include "SPhotoListContext.h"
#include "core/CTrash.h"

#include <QDialog>
#include <QHash>
#include <QModelIndex>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CADODatabase;
class CLastAction;
class CDateImageView;
class CDateTreeModel;
class CDateTreeView;
class CDesktop;
class CNotice;
class IPhotoActions;
class CPhotoNotifier;
class CTrashRecords;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;

// The frame both photo browsers share: a toolbar, the date tree and the image list side by side,
// and a status bar with the photo count and the Details / Thumbnail switch. A subclass fills the
// tree and the day index in Refresh and says which day a change notice belongs to.
class CImageBrowserDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CImageBrowserDialog)

public:
    enum ECommand
    {
        CmdRefresh = 32789,
        CmdOpen = 32790,
        CmdScreenPush = 32792,
        CmdDelete = 32793,
        CmdDetails = 32795,
        CmdThumbnail = 32796,
        CmdClose = 32797,
        CmdFind = 32810,
        // The built-in viewer's companions: compare the chosen photos, tag the chosen one's teeth,
        // compare a patient's photo with an earlier one.
        CmdCompare = 32851,
        CmdTeeth = 32852,
        CmdBeforeAfter = 32853,
        CmdOpenDesktop = 32854,
        // File the chosen photos under another patient (or none).
        CmdMove = 32855
    };

    // What a browser touches: the patients' photo lists (a deleted photo leaves them), the notices
    // of photos stored or deleted meanwhile, and the desktop that opens a photo.
    struct SPieces
    {
        CADODatabase& db;
        CPhotoNotifier& photos;
        CDesktop& desktop;
        // Where deleted photos go.
        CTrashRecords& trash;
        // The program's last move or delete, which Ctrl+Z takes back.
        CLastAction& last;
    };

    ~CImageBrowserDialog() override;

    CDateTreeView* Tree() const { return m_tree; }
    CDateTreeModel* TreeModel() const;
    CDateImageView* List() const { return m_list; }
    QAction* Action(int id) const { return m_actions.value(id); }
    QString StatusText() const;
    const CImageIndex& Index() const { return m_index; }
    // Runs a command as its toolbar button would (disabled commands do nothing).
    void SendCommand(int id);
    // What "Move to another patient..." runs: the photos' paths, the question that asks for the
    // patient (empty: the usual one) and the browser's notice to say what was done; without it the
    // command is disabled. Ctrl+Z takes back the program's last action, a move or a delete.
    using MoveHandler =
        std::function<void(QWidget* owner, CNotice* notice, const QStringList& paths, const QString& prompt)>;
    void SetMoveHandler(MoveHandler move);
    // The date tree's day commands (its menu, and the Delete key on a day): the day's photos go to
    // the trash as one deletion, or to another patient (or none) as one move.
    void DeleteDay(const QModelIndex& day);
    void MoveDay(const QModelIndex& day);
    // The paths of the photos of a day node, in the order the day lists them.
    QStringList DayPaths(const QModelIndex& day) const;
    // The menu a right click on a node of the date tree shows.
    void FillDayMenu(QMenu& menu, const QModelIndex& node);
    // "14 Dec 2024" for 20241214, in the window's language.
    static QString DayText(const QString& dayKey);
    CNotice* Notice() const { return m_notice; }
    // Adds Export... and Print... on the chosen photos (before Close); without it the browser has neither.
    void SetPhotoActions(IPhotoActions& actions);
    // The chosen photos' paths, in list order.
    QStringList SelectedPaths() const;
    // Whether the first Refresh after showing has run.
    bool IsRefreshed() const { return m_bRefreshed; }

    virtual void Refresh() = 0;

    // Tags, notation and thumbnail cache of the photos, passed on to the viewer and compare.
    void SetPhotoContext(const SPhotoListContext& context);
    const SPhotoListContext& PhotoContext() const { return m_context; }
    // The menu a right click on the list shows (the commands for the chosen photos).
    void FillMenu(QMenu& menu);

Q_SIGNALS:
    void refreshed();

protected:
    CImageBrowserDialog(const SPieces& pieces, QWidget* parent);

    void AddCommand(int id, const QString& captionAndTip, const QString& icon);
    void AddSeparator();
    // Compare, Before and after (when asked) and Teeth, after a separator.
    void AddPhotoCommands(bool beforeAfter);
    virtual void OnCommand(int id);
    // Fills the list from a node: a top node lists all its days in tree order.
    void ShowNode(const QModelIndex& node);
    virtual void OnNodeSelected(const QModelIndex& node);
    void SetTotal(int count);
    // "" for a camera, the patient's ID and "-" for a patient.
    virtual QString DeleteKeyPrefix() const { return QString(); }
    // What the delete question asks and the notice after says, naming whose photos they are.
    virtual QString DeleteQuestion(int count) const;
    virtual QString DeletedText(int count) const;
    // The same for the photos of a day (`node`, taken on `day`), and the move's question.
    virtual QString DayDeleteQuestion(int count, const QString& day, const QModelIndex& node) const = 0;
    virtual QString DayDeletedText(int count, const QString& day, const QModelIndex& node) const = 0;
    virtual QString DayMovePrompt(int count, const QString& day, const QModelIndex& node) const = 0;
    // The folder of the photos under `node` (ends with the separator).
    virtual QString FolderOfNode(const QModelIndex& node) const;
    // A day the tree keeps, empty, when its photos have gone.
    virtual bool KeepsEmptyDay(const QString& key) const
    {
        Q_UNUSED(key)
        return false;
    }
    // Puts photos `names` of `folder` into the trash as one deletion of `kind`, for the patient
    // whose ID is `patientId` (empty for a camera's photos); the entry's id, empty when none moved.
    QString PutInTrash(const QString& patientId, const QString& folder, const QStringList& names, CTrash::EKind kind);
    // Shows what was deleted with Undo, and makes it the action Ctrl+Z takes back.
    void OfferUndo(const QString& text, const QString& entry);
    // Whether the user may delete photos here (the account's rights).
    bool MayDelete() const;
    // The days the system page keeps deletions in the trash.
    int TrashDays() const;
    void DeleteSelected();
    void UpdateCommandUi();
    // A command whose other end is missing (no screen push, no patient query) stays disabled.
    virtual bool IsCommandAvailable(int id) const
    {
        Q_UNUSED(id)
        return true;
    }
    // Only photos whose path is in `paths` are listed (none when nothing); applies at the next fill.
    void SetPathFilter(const std::optional<QSet<QString>>& paths) { m_pathFilter = paths; }
    bool HasPathFilter() const { return m_pathFilter.has_value(); }
    // Opens the compare window on these photos, oldest first.
    void ComparePhotos(QStringList paths);
    // A change reaches the list only when its day is shown: the day node or its top node selected.
    bool IsDayShown(const QString& key) const;
    // The file of `name` in `folder` as it is on disk, matched without regard to case.
    static QString FindOnDisk(const QString& folder, const QString& name);
    void MarkRefreshed();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    SPieces m_pieces;
    CImageIndex m_index;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    CDateTreeView* m_tree = nullptr;
    CDateImageView* m_list = nullptr;
    QStatusBar* m_statusBar = nullptr;
    // Says what was deleted, with Undo.
    CNotice* m_notice = nullptr;
    QLabel* m_countLabel = nullptr;
    QToolButton* m_detailsButton = nullptr;
    QToolButton* m_thumbButton = nullptr;
    QHash<int, QAction*> m_actions;
    // Commands that need at least one chosen photo, besides Delete.
    QList<QAction*> m_selectionActions;
    SPhotoListContext m_context;
    MoveHandler m_move;
    std::optional<QSet<QString>> m_pathFilter;
    bool m_bRefreshPosted = false;
    bool m_bRefreshed = false;
    bool m_bMinimumSet = false;
};
