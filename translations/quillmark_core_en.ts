<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CPhotoMover</name>
        <message numerus="yes">
            <source>%n photo(s) of %1 no longer filed to a patient.</source>
            <translation>
                <numerusform>%n photo of %1 no longer filed to a patient.</numerusform>
                <numerusform>%n photos of %1 no longer filed to a patient.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) moved to %1.</source>
            <translation>
                <numerusform>%n photo moved to %1.</numerusform>
                <numerusform>%n photos moved to %1.</numerusform>
            </translation>
        </message>
    </context>
</TS>
