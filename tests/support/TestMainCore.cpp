#include "core/CUiLanguage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Texts with a count read as the program shows them in English: "1 photo", "3 photos".
    CUiLanguage english;
    english.Apply(ELanguage::English);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
