/*
 * A dialog that shows photos from CFilmStripModel as icons with multiple selection. Every
 * selection change runs UpdateState, which counts Chosen and enables Compare only for two or four
 * photos. The constructor preselects the current row when it is a valid index. Pick runs the
 * dialog modally and returns Chosen, or an empty list on cancel.
 */
#include "CComparePicker.h"

#include "viewer/CFilmStripModel.h"
#include "widgets/CMessageBox.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CComparePicker::CComparePicker(const QStringList& paths, int current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Compare photos"));
    auto* layout = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    layout->addWidget(m_hint);
    m_model = new CFilmStripModel(paths, this);
    m_list = new QListView(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(CFilmStripModel::Cell);
    // The grid is 16 pixels larger than the icon cell each way, leaving space between icons.
    m_list->setGridSize(CFilmStripModel::Cell + QSize(16, 16));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setModel(m_model);
    layout->addWidget(m_list, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Compare"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CComparePicker::UpdateState);
    resize(720, 460);
    // An out-of-range current, such as -1, leaves nothing selected. UpdateState still runs, so the
    // hint shows 0 and Compare starts disabled.
    if (current >= 0 && current < paths.size()) {
        Choose({current});
        m_list->scrollTo(m_model->index(current));
    }
    UpdateState();
}

QStringList CComparePicker::Chosen() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    // Sorting by row returns the paths in the list's order, whatever order selectedIndexes uses.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& l, const QModelIndex& r) { return l.row() < r.row(); });
    QStringList chosen;
    for (const QModelIndex& index : rows)
        chosen.append(m_model->PathAt(index.row()));
    return chosen;
}

void CComparePicker::Choose(const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_model->index(row), m_model->index(row));
    // ClearAndSelect replaces the whole selection, so an empty rows list clears it.
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CComparePicker::UpdateState()
{
    const qsizetype count = Chosen().size();
    m_hint->setText(tr("Choose two or four photos (%1 chosen).").arg(count));
    // Three chosen photos, or one, leave Compare disabled.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(count == 2 || count == 4);
}

QStringList CComparePicker::Pick(const QStringList& paths, int current, QWidget* parent)
{
    CComparePicker picker(paths, current, parent);
    if (CMessageBox::Exec(picker) != QDialog::Accepted)
        return {};
    return picker.Chosen();
}
