#pragma once

#include <QString>

// Raised by value when a connection cannot be opened or a statement fails.
class CADOException
{
public:
    CADOException(QString description, int code);
    virtual ~CADOException();

    const QString& GetDescription() const { return m_strDescription; }
    int GetCode() const { return m_nCode; }

private:
    QString m_strDescription;
    int m_nCode = 0;
};
