<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CAuditCommand</name>
        <message>
            <source>There is no database at %1.</source>
            <translation>%1 处没有数据库。</translation>
        </message>
    </context>
    <context>
        <name>CBackupCommand</name>
        <message>
            <source>Backup failed: %1</source>
            <translation>备份失败：%1</translation>
        </message>
        <message>
            <source>Backup %1 done: %2 files copied (%3), %4 unchanged.</source>
            <translation>备份 %1 完成：复制了 %2 个文件（%3），%4 个未更改。</translation>
        </message>
        <message>
            <source>Backup %1 is whole.</source>
            <translation>备份 %1 完整无误。</translation>
        </message>
        <message>
            <source>Verify failed: %1</source>
            <translation>校验失败：%1</translation>
        </message>
        <message>
            <source>Restore failed: %1</source>
            <translation>恢复失败：%1</translation>
        </message>
        <message>
            <source>Backup %1 restored into %2 and checked: %3 files.</source>
            <translation>备份 %1 已恢复到 %2 并已检查：%3 个文件。</translation>
        </message>
        <message>
            <source>%1 of the copied files were damaged or missing in the previous backup.</source>
            <translation>复制的文件中有 %1 个在上一次备份中已损坏或缺失。</translation>
        </message>
        <message numerus="yes">
            <source>Backup %1 has %n problem(s).</source>
            <translation>
                <numerusform>备份 %1 有 %n 个问题。</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CCommandLine</name>
        <message>
            <source>Quillmark: photos from the practice's Wi-Fi intraoral cameras.</source>
            <translation>Quillmark：接收诊所 WIFI 口腔内窥镜拍摄的照片。</translation>
        </message>
        <message>
            <source>Show this help and exit.</source>
            <translation>显示此帮助并退出。</translation>
        </message>
        <message>
            <source>Show the version and exit.</source>
            <translation>显示版本并退出。</translation>
        </message>
        <message>
            <source>Data folder (database, photos).</source>
            <translation>数据文件夹（数据库、照片）。</translation>
        </message>
        <message>
            <source>Run the services without any window; stop with Ctrl-C.</source>
            <translation>无窗口运行服务；按 Ctrl-C 停止。</translation>
        </message>
        <message>
            <source>Language of this run: en or zh.</source>
            <translation>本次运行的语言：en 或 zh。</translation>
        </message>
        <message>
            <source>First port tried for the photo service (then +2 up to +40).</source>
            <translation>照片服务首先尝试的端口（之后每次加 2，最多加 40）。</translation>
        </message>
        <message>
            <source>Seconds between camera searches in headless mode.</source>
            <translation>无窗口模式下两次搜索内窥镜之间的秒数。</translation>
        </message>
        <message>
            <source>Unknown language '%1': use en or zh.</source>
            <translation>未知语言“%1”：请使用 en 或 zh。</translation>
        </message>
        <message>
            <source>The port must be a number from 1 to 65535.</source>
            <translation>端口必须是 1 到 65535 之间的数字。</translation>
        </message>
        <message>
            <source>The search interval must be a positive number.</source>
            <translation>搜索间隔必须是正数。</translation>
        </message>
        <message>
            <source>Unexpected argument '%1'.</source>
            <translation>多余的参数“%1”。</translation>
        </message>
        <message>
            <source>Back up the data folder into DEST (a new generation there).</source>
            <translation>将数据文件夹备份到 DEST（在其中新建一代备份）。</translation>
        </message>
        <message>
            <source>Check the latest backup in DEST against its manifest.</source>
            <translation>按清单检查 DEST 中最新的备份。</translation>
        </message>
        <message>
            <source>Restore the latest backup in DEST into the empty folder --home.</source>
            <translation>将 DEST 中最新的备份恢复到空文件夹 --home。</translation>
        </message>
        <message>
            <source>The backup generation --verify or --restore uses.</source>
            <translation>--verify 或 --restore 使用的备份代。</translation>
        </message>
        <message>
            <source>Backup generations kept in DEST.</source>
            <translation>DEST 中保留的备份代数。</translation>
        </message>
        <message>
            <source>--%1 needs a backup folder.</source>
            <translation>--%1 需要一个备份文件夹。</translation>
        </message>
        <message>
            <source>--restore needs --home DIR: the empty folder to restore into.</source>
            <translation>--restore 需要 --home DIR：要恢复到的空文件夹。</translation>
        </message>
        <message>
            <source>--generation goes with --verify or --restore.</source>
            <translation>--generation 只能与 --verify 或 --restore 一起使用。</translation>
        </message>
        <message>
            <source>--keep goes with --backup and must be a positive number.</source>
            <translation>--keep 只能与 --backup 一起使用，且必须是正数。</translation>
        </message>
        <message>
            <source>Export the photos of --patient into the folder DIR.</source>
            <translation>将 --patient 患者的照片导出到文件夹 DIR。</translation>
        </message>
        <message>
            <source>Send the photos of --patient to a PACS by DICOM C-STORE.</source>
            <translation>通过 DICOM C-STORE 将 --patient 患者的照片发送到 PACS。</translation>
        </message>
        <message>
            <source>The patient whose photos --export or --dicom-send takes.</source>
            <translation>--export 或 --dicom-send 所用照片的患者。</translation>
        </message>
        <message>
            <source>What --export writes: DICOM files, a PDF report or a ZIP.</source>
            <translation>--export 写出的格式：DICOM 文件、PDF 报告或 ZIP。</translation>
        </message>
        <message>
            <source>--export and --dicom-send need --patient ID.</source>
            <translation>--export 和 --dicom-send 需要 --patient ID。</translation>
        </message>
        <message>
            <source>--export needs a folder.</source>
            <translation>--export 需要一个文件夹。</translation>
        </message>
        <message>
            <source>--patient goes with --export or --dicom-send, --format with --export.</source>
            <translation>--patient 须与 --export 或 --dicom-send 同用，--format 须与 --export 同用。</translation>
        </message>
        <message>
            <source>Unknown format '%1': use dicom, pdf or zip.</source>
            <translation>未知格式“%1”：请用 dicom、pdf 或 zip。</translation>
        </message>
        <message>
            <source>UDP port of the camera search in headless mode (cameras answer on 21600; another port keeps simulated cameras of two runs apart).</source>
            <translation>无窗口模式下搜索相机所用的 UDP 端口（相机在 21600 上应答；换一个端口可使两次运行的模拟相机互不干扰）。</translation>
        </message>
        <message>
            <source>Check the audit trail of the data folder; name the first broken row.</source>
            <translation>检查数据文件夹的审计日志；指出第一处被破坏的行。</translation>
        </message>
        <message>
            <source>Use this practice server for this run (postgresql://user@server:5432/database; the password comes from ~/.pgpass).</source>
            <translation>本次运行使用此诊所服务器（postgresql://用户@服务器:5432/数据库；密码取自 ~/.pgpass）。</translation>
        </message>
        <message>
            <source>Use this folder, shared by every PC, for the photos and Patient/ in this run.</source>
            <translation>本次运行将照片和 Patient/ 放在此文件夹中（供所有电脑共享）。</translation>
        </message>
        <message>
            <source>Copy the data folder's database into the empty practice server database URI and report what was copied.</source>
            <translation>将数据文件夹的数据库复制到空的诊所服务器数据库 URI，并报告复制的内容。</translation>
        </message>
        <message>
            <source>Give only one of --backup, --verify, --restore, --export, --dicom-send, --verify-audit, --migrate-to and --headless.</source>
            <translation>--backup、--verify、--restore、--export、--dicom-send、--verify-audit、--migrate-to 和 --headless 只能给出一个。</translation>
        </message>
        <message>
            <source>--practice-folder needs a folder.</source>
            <translation>--practice-folder 需要一个文件夹。</translation>
        </message>
    </context>
    <context>
        <name>CDialogLogin</name>
        <message>
            <source>Account:</source>
            <translation>账号:</translation>
        </message>
        <message>
            <source>Password:</source>
            <translation>密码:</translation>
        </message>
        <message>
            <source>Remember password</source>
            <translation>记住密码</translation>
        </message>
        <message>
            <source>Auto login</source>
            <translation>自动登陆</translation>
        </message>
        <message>
            <source>Login</source>
            <translation>登陆</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Minmize</source>
            <translation>最小化</translation>
        </message>
        <message>
            <source>The account does not exist</source>
            <translation>账号不存在</translation>
        </message>
        <message>
            <source>wrong password</source>
            <translation>密码错误</translation>
        </message>
    </context>
    <context>
        <name>CExportCommand</name>
        <message>
            <source>Unknown format '%1': use dicom, pdf or zip.</source>
            <translation>未知格式“%1”：请用 dicom、pdf 或 zip。</translation>
        </message>
        <message>
            <source>There is no Quillmark database in %1.</source>
            <translation>%1 中没有 Quillmark 数据库。</translation>
        </message>
        <message>
            <source>The database in %1 cannot be opened: %2</source>
            <translation>无法打开 %1 中的数据库：%2</translation>
        </message>
        <message>
            <source>Sending to %1 failed: %2</source>
            <translation>发送到 %1 失败：%2</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of patient %1 sent to %2.</source>
            <translation>
                <numerusform>已将患者 %1 的 %n 张照片发送到 %2。</numerusform>
            </translation>
        </message>
        <message>
            <source>The folder %1 cannot be made.</source>
            <translation>无法创建文件夹 %1。</translation>
        </message>
        <message>
            <source>Export failed: %1</source>
            <translation>导出失败：%1</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of patient %1 exported to %2.</source>
            <translation>
                <numerusform>已将患者 %1 的 %n 张照片导出到 %2。</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CHeadlessRunner</name>
        <message>
            <source>Stopping</source>
            <translation>正在停止</translation>
        </message>
        <message>
            <source>Quillmark %1 running without a window; data folder %2</source>
            <translation>Quillmark %1 正在无窗口运行；数据文件夹 %2</translation>
        </message>
        <message>
            <source>Quillmark is already running for the data folder %1.</source>
            <translation>Quillmark 已在使用数据文件夹 %1 运行。</translation>
        </message>
        <message>
            <source>The photo %1 could not be filed for patient %2: %3</source>
            <translation>照片 %1 无法归入患者 %2：%3</translation>
        </message>
        <message>
            <source>Practice server back</source>
            <translation>诊所服务器已恢复</translation>
        </message>
        <message>
            <source>Practice server offline: photos are kept and filed later</source>
            <translation>诊所服务器离线：照片已保留，稍后归档</translation>
        </message>
        <message numerus="yes">
            <source>%n waiting photo(s) filed</source>
            <translation>
                <numerusform>已归档 %n 张等待中的照片</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n deletion(s) older than the kept days emptied from the trash</source>
            <translation>
                <numerusform>已从回收站清除 %n 项超过保留天数的删除</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CMainFrame</name>
        <message>
            <source>WIFI Camera
WIFI Camera</source>
            <translation>WIFI内窥镜
WIFI内窥镜</translation>
        </message>
        <message>
            <source>Photos
Devices</source>
            <translation>内窥镜照片
内窥镜照片</translation>
        </message>
        <message>
            <source>Patient manage
Patient manage</source>
            <translation>患者管理
患者管理</translation>
        </message>
        <message>
            <source>Account
Account</source>
            <translation>账号管理
账号管理</translation>
        </message>
        <message>
            <source>Settings
Settings</source>
            <translation>系统设置
系统设置</translation>
        </message>
        <message>
            <source>Application Status</source>
            <translation>应用程序状态</translation>
        </message>
        <message>
            <source>Quillmark</source>
            <translation>Quillmark</translation>
        </message>
        <message>
            <source>Service Status</source>
            <translation>服务器状态</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>端口</translation>
        </message>
        <message>
            <source>Starting up...</source>
            <translation>正在启动...</translation>
        </message>
        <message>
            <source>Started</source>
            <translation>已启动</translation>
        </message>
        <message>
            <source>Startup errors</source>
            <translation>启动错误</translation>
        </message>
        <message>
            <source>Failed to create HTTP root directory</source>
            <translation>HTTP根目录创建失败</translation>
        </message>
        <message>
            <source>Propertys</source>
            <translation>属性</translation>
        </message>
        <message>
            <source>The photo %1 could not be filed for patient %2: %3</source>
            <translation>照片 %1 无法归入患者 %2：%3</translation>
        </message>
        <message>
            <source>A camera is connected. Photos it takes after Quillmark has closed are not received. Close Quillmark?</source>
            <translation>有设备已连接。Quillmark 关闭后，设备拍摄的照片将无法接收。是否关闭 Quillmark？</translation>
        </message>
        <message>
            <source>Closing once the running uploads have arrived (%1)...</source>
            <translation>正在等待进行中的上传完成后关闭（%1）…</translation>
        </message>
        <message>
            <source>Audit trail
Who did what, and when</source>
            <translation>审计日志
谁在何时做了什么</translation>
        </message>
        <message>
            <source>When Quillmark closed, the cameras were unbound from their patients: until a camera is bound again, its photos are not filed to a patient. Right-click a camera to bind it to the patient in the chair.</source>
            <translation>Quillmark 关闭时已解除所有相机与患者的绑定：在相机重新绑定之前，它拍的照片不会归入任何患者。右键单击相机，把它绑定到正在就诊的患者。</translation>
        </message>
        <message>
            <source>A photo from camera %1 arrived. It is not filed to a patient.</source>
            <translation>收到相机 %1 的一张照片，未归入任何患者。</translation>
        </message>
        <message>
            <source>A photo from camera %1 arrived and was filed to %2.</source>
            <translation>收到相机 %1 的一张照片，已归入 %2。</translation>
        </message>
        <message>
            <source>Move to another patient…</source>
            <translation>移到其他患者…</translation>
        </message>
        <message>
            <source>Unfiled photos
Camera photos filed to no patient</source>
            <translation>未归档照片
未归入任何患者的相机照片</translation>
        </message>
        <message>
            <source>Trash
Deleted photos and patients, to restore</source>
            <translation>回收站
已删除的照片和患者，可以恢复</translation>
        </message>
        <message>
            <source>Practice server offline</source>
            <translation>诊所服务器离线</translation>
        </message>
    </context>
    <context>
        <name>CMigrateCommand</name>
        <message>
            <source>There is no database at %1.</source>
            <translation>%1 处没有数据库。</translation>
        </message>
        <message>
            <source>The practice server %1 cannot be opened.

%2</source>
            <translation>无法打开诊所服务器 %1。

%2</translation>
        </message>
        <message>
            <source>Nothing was copied: %1</source>
            <translation>未复制任何内容：%1</translation>
        </message>
        <message>
            <source>Copied %1 to %2:</source>
            <translation>已将 %1 复制到 %2：</translation>
        </message>
        <message numerus="yes">
            <source>%1: %n row(s)</source>
            <translation>
                <numerusform>%1：%n 行</numerusform>
            </translation>
        </message>
        <message>
            <source>Choose "Practice server" on the system page of every PC, or start with --database %1.</source>
            <translation>请在每台电脑的系统页上选择“诊所服务器”，或使用 --database %1 启动。</translation>
        </message>
    </context>
    <context>
        <name>CPracticeLink</name>
        <message>
            <source>Another PC deleted photo %2 of camera %1.</source>
            <translation>另一台电脑删除了相机 %1 的照片 %2。</translation>
        </message>
        <message>
            <source>Another PC stored photo %2 from camera %1.</source>
            <translation>另一台电脑保存了来自相机 %1 的照片 %2。</translation>
        </message>
        <message>
            <source>Another PC deleted photo %2 of patient %1.</source>
            <translation>另一台电脑删除了患者 %1 的照片 %2。</translation>
        </message>
        <message>
            <source>Another PC filed photo %2 for patient %1.</source>
            <translation>另一台电脑为患者 %1 归档了照片 %2。</translation>
        </message>
        <message>
            <source>Another PC deleted patient %1 (%2).</source>
            <translation>另一台电脑删除了患者 %1（%2）。</translation>
        </message>
        <message>
            <source>Another PC added patient %1 (%2).</source>
            <translation>另一台电脑添加了患者 %1（%2）。</translation>
        </message>
        <message>
            <source>Another PC changed patient %1 (%2).</source>
            <translation>另一台电脑修改了患者 %1（%2）。</translation>
        </message>
        <message>
            <source>Another PC changed patient %1 (%2), bound to %3.</source>
            <translation>另一台电脑修改了患者 %1（%2），已绑定到 %3。</translation>
        </message>
        <message>
            <source>Another PC named camera %1 "%2".</source>
            <translation>另一台电脑将相机 %1 命名为“%2”。</translation>
        </message>
        <message>
            <source>Another PC changed %1 %2.</source>
            <translation>另一台电脑修改了 %1 %2。</translation>
        </message>
    </context>
    <context>
        <name>CQuillmarkApp</name>
        <message>
            <source>Quillmark is already running for the data folder %1.</source>
            <translation>Quillmark 已在使用数据文件夹 %1 运行。</translation>
        </message>
    </context>
    <context>
        <name>CStartup</name>
        <message>
            <source>The database %1 cannot be opened.

%2</source>
            <translation>无法打开数据库 %1。

%2</translation>
        </message>
    </context>
    <context>
        <name>CWindowActions</name>
        <message>
            <source>Bind camera %1</source>
            <translation>绑定相机 %1</translation>
        </message>
        <message>
            <source>The photos camera %1 takes from now on are filed under this patient:</source>
            <translation>相机 %1 今后拍的照片将归入此患者：</translation>
        </message>
        <message>
            <source>Replace</source>
            <translation>替换</translation>
        </message>
        <message>
            <source>Camera %1 is bound to patient %2 (ID %3): it was bound while you were choosing, on another PC or in another window.

Replace that binding and file the photos of camera %1 under patient %4 (ID %5)?</source>
            <translation>在您选择期间，相机 %1 已在另一台电脑或另一个窗口中绑定到患者 %2（ID %3）。

是否替换该绑定，将相机 %1 的照片归入患者 %4（ID %5）？</translation>
        </message>
    </context>
</TS>
