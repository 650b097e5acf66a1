#pragma once

#include "CSimCamera.h"

#include <QString>
#include <QStringList>

#include <vector>

// The simulator's options, turned into one configuration per camera.
class CSimCommandLine
{
public:
    bool Parse(const QStringList& arguments);

    std::vector<CSimCamera::SConfig> m_cameras;
    int m_nRunSeconds = 0;
    bool m_bHelp = false;
    QString m_strError;
    QString m_strHelpText;

    // 127.0.0.2 + 3 -> 127.0.0.5; empty when it would leave 127.0.0.0/8.
    static QString NthAddress(const QString& first, int n);
};
