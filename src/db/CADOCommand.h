#pragma once

#include <QString>
#include <QVariantList>

class CADODatabase;

// One statement run for its effect. Values travel as bound parameters for the '?' placeholders.
class CADOCommand
{
public:
    enum
    {
        adCmdText = 1
    };

    CADOCommand(CADODatabase* db, const QString& text, const QVariantList& params = {}, int type = adCmdText);
    virtual ~CADOCommand();

    // Returns true or raises CADOException; never returns false.
    bool Execute();
    int GetRecordsAffected() const { return m_nRecordsAffected; }
    QString GetLastErrorText() const { return m_strLastErrorText; }
    int GetLastError() const { return m_hrLastError; }

private:
    CADODatabase* m_pDb = nullptr;
    int m_nRecordsAffected = 0;
    QString m_strText;
    QVariantList m_params;
    QString m_strLastErrorText;
    int m_hrLastError = 0;
};
