<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CBackupCommand</name>
        <message numerus="yes">
            <source>Backup %1 has %n problem(s).</source>
            <translation>
                <numerusform>Backup %1 has %n problem.</numerusform>
                <numerusform>Backup %1 has %n problems.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CExportCommand</name>
        <message numerus="yes">
            <source>%n photo(s) of patient %1 sent to %2.</source>
            <translation>
                <numerusform>%n photo of patient %1 sent to %2.</numerusform>
                <numerusform>%n photos of patient %1 sent to %2.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of patient %1 exported to %2.</source>
            <translation>
                <numerusform>%n photo of patient %1 exported to %2.</numerusform>
                <numerusform>%n photos of patient %1 exported to %2.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CHeadlessRunner</name>
        <message numerus="yes">
            <source>%n waiting photo(s) filed</source>
            <translation>
                <numerusform>%n waiting photo filed</numerusform>
                <numerusform>%n waiting photos filed</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n deletion(s) older than the kept days emptied from the trash</source>
            <translation>
                <numerusform>%n deletion older than the kept days emptied from the trash</numerusform>
                <numerusform>%n deletions older than the kept days emptied from the trash</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CMigrateCommand</name>
        <message numerus="yes">
            <source>%1: %n row(s)</source>
            <translation>
                <numerusform>%1: %n row</numerusform>
                <numerusform>%1: %n rows</numerusform>
            </translation>
        </message>
    </context>
</TS>
