<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CExportDialog</name>
        <message numerus="yes">
            <source>%n photo(s) chosen.</source>
            <translation>
                <numerusform>%n photo chosen.</numerusform>
                <numerusform>%n photos chosen.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 chosen.</source>
            <translation>
                <numerusform>%n photo of %1 chosen.</numerusform>
                <numerusform>%n photos of %1 chosen.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) sent to %1.</source>
            <translation>
                <numerusform>%n photo sent to %1.</numerusform>
                <numerusform>%n photos sent to %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) exported to %1.</source>
            <translation>
                <numerusform>%n photo exported to %1.</numerusform>
                <numerusform>%n photos exported to %1.</numerusform>
            </translation>
        </message>
    </context>
</TS>
