<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CMoveFlow</name>
        <message numerus="yes">
            <source>Move %n photo(s) to which patient?</source>
            <translation>
                <numerusform>Move %n photo to which patient?</numerusform>
                <numerusform>Move %n photos to which patient?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of %1 to which patient?</source>
            <translation>
                <numerusform>Move %n photo of %1 to which patient?</numerusform>
                <numerusform>Move %n photos of %1 to which patient?</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CTrashDialog</name>
        <message numerus="yes">
            <source>%n photo(s) of %1</source>
            <translation>
                <numerusform>%n photo of %1</numerusform>
                <numerusform>%n photos of %1</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Patient %1 with %n photo(s)</source>
            <translation>
                <numerusform>Patient %1 with %n photo</numerusform>
                <numerusform>Patient %1 with %n photos</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1</source>
            <translation>
                <numerusform>%n photo of camera %1</numerusform>
                <numerusform>%n photos of camera %1</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) in the trash. Deletions are kept for %1 days, then they go for good.</source>
            <translation>
                <numerusform>%n photo in the trash. Deletions are kept for %1 days, then they go for good.</numerusform>
                <numerusform>%n photos in the trash. Deletions are kept for %1 days, then they go for good.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n chosen deletion(s) for good? This cannot be undone.</source>
            <translation>
                <numerusform>Delete the %n chosen deletion for good? This cannot be undone.</numerusform>
                <numerusform>Delete the %n chosen deletions for good? This cannot be undone.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n photo(s) in the trash for good? This cannot be undone.</source>
            <translation>
                <numerusform>Delete the %n photo in the trash for good? This cannot be undone.</numerusform>
                <numerusform>Delete the %n photos in the trash for good? This cannot be undone.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CTrashSettingsBox</name>
        <message numerus="yes">
            <source>The trash holds %n photo(s).</source>
            <translation>
                <numerusform>The trash holds %n photo.</numerusform>
                <numerusform>The trash holds %n photos.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n photo(s) in the trash for good? This cannot be undone.</source>
            <translation>
                <numerusform>Delete the %n photo in the trash for good? This cannot be undone.</numerusform>
                <numerusform>Delete the %n photos in the trash for good? This cannot be undone.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CUnfiledDialog</name>
        <message numerus="yes">
            <source>%n photo(s) filed to no patient.</source>
            <translation>
                <numerusform>%n photo filed to no patient.</numerusform>
                <numerusform>%n photos filed to no patient.</numerusform>
            </translation>
        </message>
    </context>
</TS>
