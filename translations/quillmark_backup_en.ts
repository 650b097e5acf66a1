<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>CBackup</name>
        <message numerus="yes">
            <source>%n damaged file(s) of the backup are held whole by no other backup and were left out; everything else was restored into %1.</source>
            <translation>
                <numerusform>%n damaged file of the backup is held whole by no other backup and was left out; everything else was restored into %1.</numerusform>
                <numerusform>%n damaged files of the backup are held whole by no other backup and were left out; everything else was restored into %1.</numerusform>
            </translation>
        </message>
    </context>
</TS>
