<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CBackup</name>
        <message>
            <source>%1 of %2 files, %3 of %4</source>
            <translation>%2 个文件中的 %1 个，%4 中的 %3</translation>
        </message>
        <message>
            <source>Copying the database: %1</source>
            <translation>正在复制数据库：%1</translation>
        </message>
        <message>
            <source>Copying photos: %1</source>
            <translation>正在复制照片：%1</translation>
        </message>
        <message>
            <source>Verifying: %1</source>
            <translation>正在校验：%1</translation>
        </message>
        <message>
            <source>Restoring: %1</source>
            <translation>正在恢复：%1</translation>
        </message>
        <message>
            <source>Checking the restored files: %1</source>
            <translation>正在检查恢复的文件：%1</translation>
        </message>
        <message>
            <source>The backup folder %1 is full.</source>
            <translation>备份文件夹 %1 已满。</translation>
        </message>
        <message>
            <source>The backup folder %1 does not exist.</source>
            <translation>备份文件夹 %1 不存在。</translation>
        </message>
        <message>
            <source>The backup folder %1 is not a folder.</source>
            <translation>备份文件夹 %1 不是文件夹。</translation>
        </message>
        <message>
            <source>Could not read the database %1: %2</source>
            <translation>无法读取数据库 %1：%2</translation>
        </message>
        <message>
            <source>Could not write %1: %2</source>
            <translation>无法写入 %1：%2</translation>
        </message>
        <message>
            <source>Could not copy the database: %1</source>
            <translation>无法复制数据库：%1</translation>
        </message>
        <message>
            <source>The manifest of %1 cannot be read: %2</source>
            <translation>无法读取 %1 的清单：%2</translation>
        </message>
        <message>
            <source>The manifest of %1 is damaged: %2</source>
            <translation>%1 的清单已损坏：%2</translation>
        </message>
        <message>
            <source>There is no backup in %1.</source>
            <translation>%1 中没有备份。</translation>
        </message>
        <message>
            <source>There is no backup named %1 in %2.</source>
            <translation>%2 中没有名为 %1 的备份。</translation>
        </message>
        <message>
            <source>There is no Quillmark database in %1.</source>
            <translation>%1 中没有 Quillmark 数据库。</translation>
        </message>
        <message>
            <source>The backup folder %1 is inside the data folder.</source>
            <translation>备份文件夹 %1 位于数据文件夹内。</translation>
        </message>
        <message>
            <source>Another backup into %1 is running.</source>
            <translation>另一个备份正在写入 %1。</translation>
        </message>
        <message>
            <source>The backup folder %1 is not writable.</source>
            <translation>备份文件夹 %1 不可写。</translation>
        </message>
        <message>
            <source>Could not read %1.</source>
            <translation>无法读取 %1。</translation>
        </message>
        <message>
            <source>The backup was cancelled.</source>
            <translation>备份已取消。</translation>
        </message>
        <message>
            <source>Could not create the folder %1.</source>
            <translation>无法创建文件夹 %1。</translation>
        </message>
        <message>
            <source>Could not read %1: %2</source>
            <translation>无法读取 %1：%2</translation>
        </message>
        <message>
            <source>Could not name the new backup %1.</source>
            <translation>无法命名新备份 %1。</translation>
        </message>
        <message>
            <source>missing: %1</source>
            <translation>缺失：%1</translation>
        </message>
        <message>
            <source>truncated: %1 (%2 of %3 bytes)</source>
            <translation>被截断：%1（%3 字节中只有 %2 字节）</translation>
        </message>
        <message>
            <source>unreadable: %1</source>
            <translation>无法读取：%1</translation>
        </message>
        <message>
            <source>changed: %1</source>
            <translation>已更改：%1</translation>
        </message>
        <message>
            <source>damaged: %1 (%2)</source>
            <translation>已损坏：%1（%2）</translation>
        </message>
        <message>
            <source>The folder %1 is not empty: restore only into an empty folder.</source>
            <translation>文件夹 %1 不是空的：只能恢复到空文件夹。</translation>
        </message>
        <message>
            <source>The folder %1 has not enough free space for the restore.</source>
            <translation>文件夹 %1 的可用空间不足以进行恢复。</translation>
        </message>
        <message>
            <source>The restore was cancelled.</source>
            <translation>恢复已取消。</translation>
        </message>
        <message>
            <source>The folder %1 is full.</source>
            <translation>文件夹 %1 已满。</translation>
        </message>
        <message>
            <source>The restored files differ from the backup: %1</source>
            <translation>恢复的文件与备份不一致：%1</translation>
        </message>
        <message>
            <source>The restored database is damaged: %1</source>
            <translation>恢复的数据库已损坏：%1</translation>
        </message>
        <message>
            <source>The photo root setting names %1; the restored photos are in %2.</source>
            <translation>照片根目录设置为 %1；恢复的照片在 %2 中。</translation>
        </message>
        <message>
            <source>The backup folder %1 is inside the photo root %2.</source>
            <translation>备份文件夹 %1 位于照片根目录 %2 之内。</translation>
        </message>
        <message>
            <source>%1 cannot be read: nothing was backed up.</source>
            <translation>无法读取 %1：未备份任何内容。</translation>
        </message>
        <message>
            <source>%1 is not a file, a folder or a link: nothing was backed up.</source>
            <translation>%1 既不是文件、文件夹，也不是链接：未备份任何内容。</translation>
        </message>
        <message>
            <source>Could not write %1.</source>
            <translation>无法写入 %1。</translation>
        </message>
        <message>
            <source>%1 is a file, not a folder: restore into an empty or new folder.</source>
            <translation>%1 是一个文件而不是文件夹：请恢复到空文件夹或新文件夹中。</translation>
        </message>
        <message>
            <source>Could not remove %1, left by an earlier restore.</source>
            <translation>无法删除上一次恢复留下的 %1。</translation>
        </message>
        <message>
            <source>damaged: %1</source>
            <translation>已损坏：%1</translation>
        </message>
        <message>
            <source>Could not replace the empty folder %1.</source>
            <translation>无法替换空文件夹 %1。</translation>
        </message>
        <message>
            <source>Could not name the restored folder %1.</source>
            <translation>无法为恢复的文件夹命名 %1。</translation>
        </message>
        <message>
            <source>This PC keeps its records on the practice server %1: back up that server's database where it runs (pg_dump), together with the practice folder.</source>
            <translation>本机的记录保存在诊所服务器 %1 上：请在该服务器所在的电脑上备份其数据库（pg_dump），并同时备份诊所文件夹。</translation>
        </message>
        <message numerus="yes">
            <source>%n damaged file(s) of the backup are held whole by no other backup and were left out; everything else was restored into %1.</source>
            <translation>
                <numerusform>备份中有 %n 个已损坏的文件在其他备份中也没有完好的副本，已略过；其余内容均已恢复到 %1。</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CBackupManifest</name>
        <message>
            <source>The manifest is cut short.</source>
            <translation>清单不完整。</translation>
        </message>
        <message>
            <source>The manifest is not a Quillmark backup manifest.</source>
            <translation>该清单不是 Quillmark 备份清单。</translation>
        </message>
        <message>
            <source>Line %1 of the manifest is damaged.</source>
            <translation>清单第 %1 行已损坏。</translation>
        </message>
    </context>
    <context>
        <name>CBackupScheduler</name>
        <message>
            <source>Backing up...</source>
            <translation>正在备份...</translation>
        </message>
        <message>
            <source>The last good backup of this PC's photos and records was made on %1, more than a week ago. Check the backup folder in the settings.</source>
            <translation>本机照片和记录的最近一次成功备份是在 %1，已超过一周。请在设置中检查备份文件夹。</translation>
        </message>
        <message>
            <source>There has been no good backup of this PC's photos and records for more than a week. Check the backup folder in the settings.</source>
            <translation>本机照片和记录已超过一周没有成功备份。请在设置中检查备份文件夹。</translation>
        </message>
        <message>
            <source>Backup failed: %1</source>
            <translation>备份失败：%1</translation>
        </message>
        <message>
            <source>No backup yet</source>
            <translation>尚无备份</translation>
        </message>
        <message>
            <source>Last backup: %1</source>
            <translation>上次备份：%1</translation>
        </message>
    </context>
    <context>
        <name>CBackupSettingsBox</name>
        <message>
            <source>Backup</source>
            <translation>备份</translation>
        </message>
        <message>
            <source>No daily backup</source>
            <translation>不进行每日备份</translation>
        </message>
        <message>
            <source>Browse...</source>
            <translation>浏览...</translation>
        </message>
        <message>
            <source>Backup folder:</source>
            <translation>备份文件夹：</translation>
        </message>
        <message>
            <source>Every day at:</source>
            <translation>每天时间：</translation>
        </message>
        <message>
            <source>Backups kept:</source>
            <translation>保留备份数：</translation>
        </message>
        <message>
            <source>Back up now</source>
            <translation>立即备份</translation>
        </message>
        <message>
            <source>Backup folder</source>
            <translation>备份文件夹</translation>
        </message>
        <message>
            <source>The backup folder %1 does not exist.</source>
            <translation>备份文件夹 %1 不存在。</translation>
        </message>
        <message>
            <source>Choose a backup folder first.</source>
            <translation>请先选择备份文件夹。</translation>
        </message>
        <message>
            <source>No daily backup is set up.</source>
            <translation>尚未设置每日备份。</translation>
        </message>
    </context>
</TS>
