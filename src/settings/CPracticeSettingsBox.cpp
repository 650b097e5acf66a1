/*
 * Lets the user choose between a local database and a practice server address, and pick a shared
 * practice folder, then stores both through the given CDatabaseLocation. The constructor fills the
 * controls from the location's current server and folder. The server button enables the address
 * field through UpdateEnabling. Save compares the edited values with what the location holds,
 * writes only those that differ, and shows a warning for each refusal; its result says whether
 * anything was stored.
 */
#include "CPracticeSettingsBox.h"

#include "db/CDatabaseLocation.h"
#include "widgets/CFolderPicker.h"
#include "widgets/CMessageBox.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPracticeSettingsBox::CPracticeSettingsBox(CDatabaseLocation& location, QWidget* parent)
    : QGroupBox(tr("Practice"), parent), m_location(location)
{
    setObjectName(QStringLiteral("practiceBox"));
    m_pLocal = new QRadioButton(tr("This PC only"), this);
    m_pLocal->setObjectName(QStringLiteral("practiceLocal"));
    m_pServer = new QRadioButton(tr("Practice server"), this);
    m_pServer->setObjectName(QStringLiteral("practiceServer"));
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("practiceAddress"));
    m_pAddress->setPlaceholderText(QStringLiteral("postgresql://quillmark@server:5432/practice"));
    m_pAddress->setToolTip(tr("The server's address. Its password goes in ~/.pgpass on this PC, never here."));
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QStringLiteral("practiceFolder"));
    m_pFolder->setPlaceholderText(tr("The data folder"));
    m_pFolder->setToolTip(tr("A folder every PC of the practice reaches (a network share): the photos and the "
                             "patients' folders go there."));
    m_pBrowse = new QPushButton(tr("Browse..."), this);
    m_pBrowse->setObjectName(QStringLiteral("practiceBrowse"));

    // An empty stored server means the local choice; any address selects the server button and is
    // shown for editing.
    const QString server = location.Server();
    m_pServer->setChecked(!server.isEmpty());
    m_pLocal->setChecked(server.isEmpty());
    m_pAddress->setText(server);
    // Shown with the platform's separators and converted back in Save.
    m_pFolder->setText(QDir::toNativeSeparators(location.PracticeFolder()));

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_pLocal);
    choice->addWidget(m_pServer);
    choice->addStretch(1);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(m_pBrowse);
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Database:"), choice);
    layout->addRow(tr("Server address:"), m_pAddress);
    layout->addRow(tr("Practice folder:"), folderRow);
    auto* note = new QLabel(tr("Changes apply when Quillmark starts again."), this);
    note->setWordWrap(true);
    layout->addRow(note);

    connect(m_pServer, &QRadioButton::toggled, this, &CPracticeSettingsBox::UpdateEnabling);
    connect(m_pBrowse, &QPushButton::clicked, this, &CPracticeSettingsBox::OnBrowse);
    // Run once so the address field starts enabled or disabled to match the button chosen above.
    UpdateEnabling();
}

void CPracticeSettingsBox::UpdateEnabling()
{
    m_pAddress->setEnabled(m_pServer->isChecked());
}

void CPracticeSettingsBox::OnBrowse()
{
    const QString folder = CFolderPicker::GetExistingDirectory(this, tr("Practice folder"), m_pFolder->text());
    // An empty result leaves the field unchanged.
    if (!folder.isEmpty())
        m_pFolder->setText(QDir::toNativeSeparators(folder));
}

bool CPracticeSettingsBox::Save()
{
    bool changed = false;
    // Choosing the local database stores an empty server; the address text is then ignored, not
    // cleared.
    const QString server = m_pServer->isChecked() ? m_pAddress->text().trimmed() : QString();
    // Server chosen but no address: only a warning, and the stored server stays as it was.
    if (m_pServer->isChecked() && server.isEmpty()) {
        CMessageBox::Warning(this, tr("Enter the practice server's address, for example "
                                      "postgresql://quillmark@server:5432/practice."));
    } else if (server != m_location.Server()) {
        QString why;
        // SetServer may refuse an address and explains why in its out parameter, which the warning
        // shows.
        if (m_location.SetServer(server, why))
            changed = true;
        else
            CMessageBox::Warning(this, tr("The practice server was not changed: %1").arg(why));
    }
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(m_pFolder->text().trimmed()));
    const QString stored = m_location.PracticeFolder();
    // An emptied field stores an empty folder, which skips the existence check below.
    const QString wanted = m_pFolder->text().trimmed().isEmpty() ? QString() : folder;
    if (wanted != stored) {
        if (!wanted.isEmpty() && !QDir(wanted).exists()) {
            CMessageBox::Warning(this, tr("The practice folder %1 does not exist.").arg(m_pFolder->text()));
        } else if (m_location.SetPracticeFolder(wanted)) {
            changed = true;
        }
    }
    return changed;
}
