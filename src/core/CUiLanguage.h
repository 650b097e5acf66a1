#pragma once

#include <QTranslator>

#include <memory>
#include <vector>

// The user-interface language; the stored setting keeps its old numbers.
enum class ELanguage
{
    Chinese = 0,
    English = 1,
    System = 2
};

// The program's translations: ours and Qt's own, installed for the language chosen at start-up.
class CUiLanguage
{
public:
    CUiLanguage() = default;
    ~CUiLanguage();
    CUiLanguage(const CUiLanguage&) = delete;
    CUiLanguage& operator=(const CUiLanguage&) = delete;

    // The language a stored or given number stands for: 0 Chinese, 1 English, anything else System.
    static ELanguage FromValue(int value);
    // Installs the translations (for English, the plural forms of texts with a count); System follows
    // the system's language. Returns the language in use (Chinese or English).
    ELanguage Apply(ELanguage language);

private:
    void Remove();
    // Installs our compiled translations whose names match `pattern`.
    void Install(const QString& pattern);

    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
