/*
 * Edits one photo's tooth tags. The constructor builds the tooth chart, one checkbox per finding
 * and a note field, wires them, and loads the photo's current tags from the store through SetTags.
 * Tags reads the widgets back into normalized tags. accept writes them to the store and closes
 * only if that succeeds. The summary label follows the chart through its selectionChanged signal
 * and is also refreshed by SetTags. Edit runs a stack instance modally.
 */
#include "CToothTagDialog.h"

#include "teeth/CToothChart.h"
#include "teeth/CToothFindings.h"
#include "teeth/IToothTagStore.h"
#include "widgets/CMessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
// The note's cap in QString units, enforced as the user types.
constexpr int kNoteLimit = 500;
}

CToothTagDialog::CToothTagDialog(const QString& photoPath, IToothTagStore& store, ENotation notation, QWidget* parent)
    : QDialog(parent), m_path(photoPath), m_store(store), m_notation(notation)
{
    setWindowTitle(tr("Teeth and findings"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(tr("Photo: %1").arg(QFileInfo(photoPath).fileName()), this);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);

    auto* teethBox = new QGroupBox(tr("Teeth shown (click to tick)"), this);
    auto* teethLayout = new QVBoxLayout(teethBox);
    m_chart = new CToothChart(teethBox);
    m_chart->SetNotation(notation);
    teethLayout->addWidget(m_chart, 0, Qt::AlignHCenter);
    auto* teethRow = new QHBoxLayout;
    m_summary = new QLabel(teethBox);
    m_summary->setWordWrap(true);
    teethRow->addWidget(m_summary, 1);
    auto* clear = new QPushButton(tr("Clear teeth"), teethBox);
    teethRow->addWidget(clear);
    teethLayout->addLayout(teethRow);
    layout->addWidget(teethBox);

    auto* findingsBox = new QGroupBox(tr("Findings"), this);
    auto* grid = new QGridLayout(findingsBox);
    const QList<EFinding> all = CToothFindings::All();
    // Three boxes per row: the fifth finding (i = 4) goes to row 1, column 1.
    for (int i = 0; i < all.size(); ++i) {
        auto* box = new QCheckBox(CToothFindings::Name(all[i]), findingsBox);
        // Each box gets a name built from its finding's code, so it can be found by name.
        box->setObjectName(QStringLiteral("finding-") + CToothFindings::Code(all[i]));
        m_findings.insert(all[i], box);
        grid->addWidget(box, i / 3, i % 3);
    }
    layout->addWidget(findingsBox);

    layout->addWidget(new QLabel(tr("Note:"), this));
    m_note = new QPlainTextEdit(this);
    m_note->setTabChangesFocus(true);
    // The height fits three lines of text plus 12 pixels of padding.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 12);
    layout->addWidget(m_note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CToothTagDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CToothTagDialog::reject);
    connect(clear, &QPushButton::clicked, m_chart, &CToothChart::ClearSelection);
    connect(m_chart, &CToothChart::selectionChanged, this, &CToothTagDialog::UpdateSummary);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        // A note is a line or two, not a document.
        if (m_note->toPlainText().size() > kNoteLimit) {
            // setPlainText raises textChanged again, but the text is then within the limit, so the
            // handler does nothing the second time. The cursor is moved to the end so typing
            // continues after the cut.
            QTextCursor cursor = m_note->textCursor();
            m_note->setPlainText(m_note->toPlainText().left(kNoteLimit));
            cursor.movePosition(QTextCursor::End);
            m_note->setTextCursor(cursor);
        }
    });

    // Loading comes after every connection is made, and SetTags refreshes the summary itself.
    SetTags(store.Tags(photoPath));
    m_chart->setFocus();
}

// Normalize also drops non-teeth, sorts and trims, so the result matches what the store would
// hold.
SToothTags CToothTagDialog::Tags() const
{
    SToothTags tags;
    tags.teeth = m_chart->SelectedTeeth();
    for (auto it = m_findings.cbegin(); it != m_findings.cend(); ++it) {
        if (it.value()->isChecked())
            tags.findings.append(it.key());
    }
    tags.note = m_note->toPlainText();
    tags.Normalize();
    return tags;
}

// The summary is updated directly rather than relying on the chart to emit selectionChanged.
void CToothTagDialog::SetTags(const SToothTags& tags)
{
    m_chart->SetSelectedTeeth(tags.teeth);
    for (auto it = m_findings.cbegin(); it != m_findings.cend(); ++it)
        it.value()->setChecked(tags.HasFinding(it.key()));
    m_note->setPlainText(tags.note);
    UpdateSummary();
}

void CToothTagDialog::UpdateSummary()
{
    const QList<int> teeth = m_chart->SelectedTeeth();
    m_summary->setText(teeth.isEmpty() ? tr("No tooth ticked.")
                                       : tr("Teeth: %1").arg(CToothNotation::Join(teeth, m_notation)));
}

void CToothTagDialog::accept()
{
    // On failure it returns without QDialog::accept, so the dialog and its edits stay open.
    if (!m_store.SetTags(m_path, Tags())) {
        CMessageBox::Warning(this, tr("The teeth and findings could not be saved. Please try again."));
        return;
    }
    QDialog::accept();
}

// Returns true only when accepted, which accept allows only after the store saved the tags.
bool CToothTagDialog::Edit(const QString& photoPath, IToothTagStore& store, ENotation notation, QWidget* parent)
{
    CToothTagDialog dialog(photoPath, store, notation, parent);
    return CMessageBox::Exec(dialog) == QDialog::Accepted;
}
