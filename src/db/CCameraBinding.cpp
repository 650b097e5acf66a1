#include "CCameraBinding.h"

#include "db/CDeviceNames.h"
#include "db/CTablePatient.h"

bool CCameraBinding::ClearKey(const QString& key, const QString& keep)
{
    // One patient at a time holds a key; the guard only stops a table that would not save.
    for (int guard = 0; guard < 1000; ++guard) {
        CTablePatient holder(m_db);
        if (!holder.LoadLatestByDevice(CTablePatient::EBindKind::Key, key) ||
            (!keep.isEmpty() && holder.m_strID.compare(keep, Qt::CaseInsensitive) == 0))
            return true;
        holder.m_strBindDevice.clear();
        if (!holder.Modify())
            return false;
    }
    return false;
}

bool CCameraBinding::Bind(const QString& code, const QString& patientId)
{
    const QString key = CDeviceNames(m_db).BindingKey(code);
    CTablePatient patient(m_db);
    if (key.isEmpty() || !patient.Load(patientId))
        return false;
    if (!ClearKey(key, QString()) || !patient.Load(patientId))
        return false;
    patient.m_strBindDevice = key;
    return patient.Modify();
}

bool CCameraBinding::Unbind(const QString& code)
{
    const QString key = CDeviceNames(m_db).BindingKey(code);
    return !key.isEmpty() && ClearKey(key, QString());
}
