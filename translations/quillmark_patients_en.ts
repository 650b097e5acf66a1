<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CPatientListView</name>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) moved to the trash.</source>
            <translation>
                <numerusform>%n photo of %1 (%2) moved to the trash.</numerusform>
                <numerusform>%n photos of %1 (%2) moved to the trash.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>They stay in the trash for %n day(s).</source>
            <translation>
                <numerusform>They stay in the trash for %n day.</numerusform>
                <numerusform>They stay in the trash for %n days.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete patient %1 (%2) and their %n photo(s)?</source>
            <translation>
                <numerusform>Delete patient %1 (%2) and their %n photo?</numerusform>
                <numerusform>Delete patient %1 (%2) and their %n photos?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %1 patients and their %n photo(s)?</source>
            <translation>
                <numerusform>Delete %1 patients and their %n photo?</numerusform>
                <numerusform>Delete %1 patients and their %n photos?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n patient(s) moved to the trash.</source>
            <translation>
                <numerusform>%n patient moved to the trash.</numerusform>
                <numerusform>%n patients moved to the trash.</numerusform>
            </translation>
        </message>
    </context>
</TS>
