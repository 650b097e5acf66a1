#pragma once

#include <QList>
#include <QString>

class CADODatabase;

// Moves a practice from one PC's database to a server: copies the program's tables of one
// database into another whose tables hold no patients, photos' tags, audit rows or camera names
// yet. The target gets the program's own schema; its default rows (the first account, settings)
// are replaced by the copied ones. The rows go in one transaction, so a failed copy leaves nothing.
class CDatabaseCopy
{
public:
    struct STable
    {
        QString name;
        qint64 rows = 0;
    };

    // False with the reason in `why`; `copied` lists each table and its rows.
    static bool Copy(CADODatabase& from, CADODatabase& to, QList<STable>& copied, QString& why);
};
