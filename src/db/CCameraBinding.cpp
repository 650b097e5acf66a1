#include "CCameraBinding.h"

#include "db/CADODatabase.h"
#include "db/CDeviceNames.h"
#include "db/CTablePatient.h"

QString CCameraBinding::HoldName(const QString& key)
{
    return QStringLiteral("binding:") + key;
}

bool CCameraBinding::ClearKey(const QString& key, const QString& keep)
{
    // Every patient but `keep` lets go, in one statement; a key compares without regard to case.
    return CTablePatient(m_db).ClearBinding(key, keep);
}

CCameraBinding::EResult CCameraBinding::Bind(const QString& code, const QString& patientId,
                                             const std::optional<QString>& seen, SHolder* holder)
{
    const QString key = CDeviceNames(m_db).BindingKey(code);
    CTablePatient patient(m_db);
    // The table is made (or given its newer columns) before the transaction, which only changes rows.
    if (key.isEmpty() || !patient.EnsureTable(true) || !m_db.BeginHolding({HoldName(key)}))
        return EResult::Failed;
    const auto fail = [this](EResult result) {
        m_db.Rollback();
        return result;
    };
    // Read only now, under the hold: a PC that bound the camera a moment ago has committed by now.
    CTablePatient current(m_db);
    const bool held = current.LoadLatestByDevice(CTablePatient::EBindKind::Key, key);
    if (held && current.m_strID.compare(patientId, Qt::CaseInsensitive) != 0 && seen &&
        current.m_strID.compare(*seen, Qt::CaseInsensitive) != 0) {
        if (holder)
            *holder = {current.m_strID, current.m_strName};
        return fail(EResult::Held);
    }
    if (!patient.Load(patientId) || !ClearKey(key, patientId))
        return fail(EResult::Failed);
    if (patient.m_strBindDevice != key) {
        patient.m_strBindDevice = key;
        if (!patient.Modify())
            return fail(EResult::Failed);
    }
    return m_db.Commit() ? EResult::Bound : EResult::Failed;
}

bool CCameraBinding::Unbind(const QString& code)
{
    const QString key = CDeviceNames(m_db).BindingKey(code);
    if (key.isEmpty() || !CTablePatient(m_db).EnsureTable(true) || !m_db.BeginHolding({HoldName(key)}))
        return false;
    if (ClearKey(key, QString()) && m_db.Commit())
        return true;
    m_db.Rollback();
    return false;
}
