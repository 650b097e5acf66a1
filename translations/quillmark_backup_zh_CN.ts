<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBackup</name>
    <message>
        <source>%1 of %2 files, %3 of %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying the database: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying photos: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifying: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the restored files: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup folder %1 is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup folder %1 is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the database %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not copy the database: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The manifest of %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The manifest of %1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no backup in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no backup named %1 in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no Quillmark database in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup folder %1 is inside the data folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another backup into %1 is running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup folder %1 is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not name the new backup %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>truncated: %1 (%2 of %3 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>damaged: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is not empty: restore only into an empty folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 has not enough free space for the restore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The restore was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup is missing %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1 from the backup: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup copy of %1 is damaged; nothing was restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The restored files differ from the backup: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The restored database is damaged: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBackupManifest</name>
    <message>
        <source>The manifest is cut short.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The manifest is not a Quillmark backup manifest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the manifest is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
