#pragma once

#include "widgets/CToolBarTableView.h"

#include <QList>
#include <QString>

class CDataFolder;
class CDeviceNames;
class CHttpState;
class IDeviceActions;

// Workspace page 1: the camera folders under the photo root, whether or not the camera is here now.
class CDeviceDirView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceDirView)

public:
    enum ECommand
    {
        CmdRefresh = 32798,
        CmdExit = 32788,
        CmdPatientPhoto = 32812,
        CmdPatientCatalog = 32813
    };
    enum EItem
    {
        ItemFolder = 0,
        ItemName,
        ItemBrowse,
        ItemDirectory
    };
    struct SRow
    {
        QString folder;
        QString name;
    };

    // The rows are the folders under the photo root of `http`, named from `names`.
    CDeviceDirView(CSettings& settings, const CDeviceNames& names, const CHttpState& http, const CDataFolder& folders,
                   IDeviceActions& actions, QWidget* parent = nullptr);

    void OnViewActivated() override;
    // One row per folder under the photo root, named by its camera's stored name or by itself.
    void Refresh();
    const QList<SRow>& Rows() const { return m_rows; }

    QString GetItemText(int row, int item) const override;
    EItemKind GetItemKind(int row, int item) const override;
    void OnItemButtonClick(int row, int item) override;

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;

private:
    // In the desktop's file manager, or a word that there is none.
    void ShowFolder(const QString& path);

    const CDeviceNames& m_names;
    const CHttpState& m_http;
    const CDataFolder& m_folders;
    IDeviceActions& m_actions;
    QList<SRow> m_rows;
};
