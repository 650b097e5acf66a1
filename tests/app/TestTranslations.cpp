// Every visible text has its Chinese, and every text with a count its English forms: lupdate over
// each source folder must find nothing unfinished.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
const QString kSource = QStringLiteral(QM_SOURCE_DIR);

// The reader relies on the order of the .ts file: the last context name and source seen before a
// translation element are what that translation is reported under.
QStringList Unfinished(const QString& tsPath)
{
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + tsPath};
    QStringList missing;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            // Plural texts hold their forms in child elements.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Both cases count as missing: a translation marked unfinished, and one whose text,
            // plural forms included, is only whitespace.
            if (unfinished || text.trimmed().isEmpty())
                missing << context + QStringLiteral(": ") + source;
        }
    }
    return missing;
}
} // namespace

TEST(Translations, EveryVisibleTextHasChinese)
{
    const QString lupdate = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    if (!QFile::exists(lupdate))
        GTEST_SKIP() << "lupdate is not installed";
    QTemporaryDir work;
    // Every folder directly under src is checked, except res.
    const QStringList areas = QDir(kSource + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& area : areas) {
        if (area == QLatin1String("res"))
            continue;
        const QString committed = kSource + QStringLiteral("/translations/quillmark_%1_zh_CN.ts").arg(area);
        const QString copy = work.filePath(area + QStringLiteral(".ts"));
        // lupdate works on a copy in a temporary folder, so the committed file is never changed. A
        // folder without a committed file starts from a new one.
        if (QFile::exists(committed)) {
            ASSERT_TRUE(QFile::copy(committed, copy));
        }
        QProcess run;
        run.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                            QStringLiteral("-no-obsolete"), QStringLiteral("-target-language"), QStringLiteral("zh_CN"),
                            kSource + QStringLiteral("/src/") + area, QStringLiteral("-ts"), copy});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
        // No file after the run means the folder has no texts to translate and nothing committed,
        // so there is nothing to check.
        if (!QFile::exists(copy))
            continue;
        const QStringList missing = Unfinished(copy);
        EXPECT_TRUE(missing.isEmpty()) << "Texts without Chinese in src/" << qPrintable(area)
                                       << " (scripts/update-translations.sh, then scripts/ts-fill.py):\n  "
                                       << qPrintable(missing.join(QStringLiteral("\n  ")));
    }
}

// Texts with a count read well in English: lupdate over each folder finds none without both forms
// ("1 photo", "3 photos"), and the compiled forms are the ones the program loads.
TEST(Translations, TextsWithACountHaveBothEnglishForms)
{
    const QString lupdate = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    if (!QFile::exists(lupdate))
        GTEST_SKIP() << "lupdate is not installed";
    QTemporaryDir work;
    const QStringList areas = QDir(kSource + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& area : areas) {
        if (area == QLatin1String("res"))
            continue;
        const QString committed = kSource + QStringLiteral("/translations/quillmark_%1_en.ts").arg(area);
        const QString copy = work.filePath(area + QStringLiteral("_en.ts"));
        if (QFile::exists(committed)) {
            ASSERT_TRUE(QFile::copy(committed, copy));
        }
        QProcess run;
        run.start(lupdate,
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-no-obsolete"), QStringLiteral("-pluralonly"), QStringLiteral("-target-language"),
                   QStringLiteral("en"), kSource + QStringLiteral("/src/") + area, QStringLiteral("-ts"), copy});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
        if (!QFile::exists(copy))
            continue;
        QStringList missing = Unfinished(copy);
        // Both forms, each with the count in it.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString source;
        int forms = 0;
        // The count restarts at each source. When a message ends with other than exactly two forms
        // containing %n, its source is added, even if Unfinished already listed it.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
                forms = 0;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                if (xml.readElementText().contains(QLatin1String("%n")))
                    ++forms;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && forms != 2) {
                missing << source;
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << "Texts with a count without both English forms in src/" << qPrintable(area)
                                       << " (scripts/update-translations.sh):\n  "
                                       << qPrintable(missing.join(QStringLiteral("\n  ")));
    }

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/quillmark_images_en.qm")));
    // The compiled English file picks the singular for 1 and the plural for 3 and for 0.
    EXPECT_EQ(english.translate("CImageBrowserDialog", "Total %n image(s)", nullptr, 1),
              QStringLiteral("Total %n image"));
    EXPECT_EQ(english.translate("CImageBrowserDialog", "Total %n image(s)", nullptr, 3),
              QStringLiteral("Total %n images"));
    EXPECT_EQ(english.translate("CImageBrowserDialog", "Total %n image(s)", nullptr, 0),
              QStringLiteral("Total %n images"));
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/i18n/quillmark_images_zh_CN.qm")));
    // The Chinese file has a single form, used for every count.
    EXPECT_EQ(chinese.translate("CImageBrowserDialog", "Total %n image(s)", nullptr, 1),
              QStringLiteral("共 %n 张图片"));
}
