<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CDeviceImageDialog</name>
        <message numerus="yes">
            <source>Delete %n photo(s) of camera %1 from %2?</source>
            <translation>
                <numerusform>Delete %n photo of camera %1 from %2?</numerusform>
                <numerusform>Delete %n photos of camera %1 from %2?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1 from %2 moved to the trash.</source>
            <translation>
                <numerusform>%n photo of camera %1 from %2 moved to the trash.</numerusform>
                <numerusform>%n photos of camera %1 from %2 moved to the trash.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of camera %1 from %2 to which patient?</source>
            <translation>
                <numerusform>Move %n photo of camera %1 from %2 to which patient?</numerusform>
                <numerusform>Move %n photos of camera %1 from %2 to which patient?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of camera %1?</source>
            <translation>
                <numerusform>Delete %n photo of camera %1?</numerusform>
                <numerusform>Delete %n photos of camera %1?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1 moved to the trash.</source>
            <translation>
                <numerusform>%n photo of camera %1 moved to the trash.</numerusform>
                <numerusform>%n photos of camera %1 moved to the trash.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CImageBrowserDialog</name>
        <message numerus="yes">
            <source>Total %n image(s)</source>
            <translation>
                <numerusform>Total %n image</numerusform>
                <numerusform>Total %n images</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s)?</source>
            <translation>
                <numerusform>Delete %n photo?</numerusform>
                <numerusform>Delete %n photos?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) moved to the trash.</source>
            <translation>
                <numerusform>%n photo moved to the trash.</numerusform>
                <numerusform>%n photos moved to the trash.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>They stay in the trash for %n day(s).</source>
            <translation>
                <numerusform>They stay in the trash for %n day.</numerusform>
                <numerusform>They stay in the trash for %n days.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CPatientImageDialog</name>
        <message numerus="yes">
            <source>Delete %n photo(s) of %1 (%2)?</source>
            <translation>
                <numerusform>Delete %n photo of %1 (%2)?</numerusform>
                <numerusform>Delete %n photos of %1 (%2)?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) moved to the trash.</source>
            <translation>
                <numerusform>%n photo of %1 (%2) moved to the trash.</numerusform>
                <numerusform>%n photos of %1 (%2) moved to the trash.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of %1 (%2) from %3?</source>
            <translation>
                <numerusform>Delete %n photo of %1 (%2) from %3?</numerusform>
                <numerusform>Delete %n photos of %1 (%2) from %3?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) from %3 moved to the trash.</source>
            <translation>
                <numerusform>%n photo of %1 (%2) from %3 moved to the trash.</numerusform>
                <numerusform>%n photos of %1 (%2) from %3 moved to the trash.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of %1 (%2) from %3 to which patient?</source>
            <translation>
                <numerusform>Move %n photo of %1 (%2) from %3 to which patient?</numerusform>
                <numerusform>Move %n photos of %1 (%2) from %3 to which patient?</numerusform>
            </translation>
        </message>
    </context>
</TS>
