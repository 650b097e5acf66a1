/*
 * Owns the QTranslator objects installed into the application. Each Apply removes the previous set
 * first, so switching language never stacks translators. The destructor removes them before they
 * are freed, so the application is never left holding a deleted one.
 */
#include "CUiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

CUiLanguage::~CUiLanguage()
{
    Remove();
}

void CUiLanguage::Remove()
{
    // Each translator is uninstalled before clear() destroys it.
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
}

ELanguage CUiLanguage::FromValue(int value)
{
    if (value == 0)
        return ELanguage::Chinese;
    if (value == 1)
        return ELanguage::English;
    return ELanguage::System;
}

ELanguage CUiLanguage::Apply(ELanguage wanted)
{
    Remove();
    ELanguage language = wanted;
    if (language == ELanguage::System)
        language = QLocale::system().language() == QLocale::Chinese ? ELanguage::Chinese : ELanguage::English;
    if (language != ELanguage::Chinese) {
        // English needs only the plural forms of texts with a count ("1 photo", "3 photos").
        Install(QStringLiteral("*_en.qm"));
        return language;
    }
    // Qt's own texts first (standard buttons, edit menus), so ours win where both know a text.
    const QStringList qtFolders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& folder : qtFolders) {
        auto qt = std::make_unique<QTranslator>();
        // The first folder holding Qt's Chinese file wins. When none does, only our own
        // translations are installed.
        if (qt->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(qt.get());
            m_translators.push_back(std::move(qt));
            break;
        }
    }
    Install(QStringLiteral("*_zh_CN.qm"));
    return language;
}

void CUiLanguage::Install(const QString& pattern)
{
    const QDir dir(QStringLiteral(":/i18n"));
    // Matching files in the resource folder load in name order, and one that fails to load is
    // skipped.
    const QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(dir.filePath(file))) {
            QCoreApplication::installTranslator(translator.get());
            m_translators.push_back(std::move(translator));
        }
    }
}
