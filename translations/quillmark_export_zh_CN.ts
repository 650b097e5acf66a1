<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CDicomPhotoWriter</name>
        <message>
            <source>%1 cannot be read: %2</source>
            <translation>无法读取 %1：%2</translation>
        </message>
        <message>
            <source>%1 is not a picture: %2</source>
            <translation>%1 不是图片：%2</translation>
        </message>
        <message>
            <source>%1 could not be converted to JPEG: %2</source>
            <translation>无法将 %1 转换为 JPEG：%2</translation>
        </message>
        <message>
            <source>%1 could not be stored in a DICOM object.</source>
            <translation>无法将 %1 存入 DICOM 对象。</translation>
        </message>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>无法写入 %1：%2</translation>
        </message>
    </context>
    <context>
        <name>CDicomSender</name>
        <message>
            <source>No association with %1: %2</source>
            <translation>无法与 %1 建立关联：%2</translation>
        </message>
        <message>
            <source>%1 does not accept verification (C-ECHO).</source>
            <translation>%1 不接受连接验证（C-ECHO）。</translation>
        </message>
        <message>
            <source>C-ECHO to %1 failed: %2</source>
            <translation>向 %1 发送 C-ECHO 失败：%2</translation>
        </message>
        <message>
            <source>The association with %1 is closed.</source>
            <translation>与 %1 的关联已关闭。</translation>
        </message>
        <message>
            <source>%1 does not accept photographs in %2.</source>
            <translation>%1 不接受 %2 格式的照片。</translation>
        </message>
        <message>
            <source>C-STORE to %1 failed: %2</source>
            <translation>向 %1 发送 C-STORE 失败：%2</translation>
        </message>
        <message>
            <source>%1 refused the photo (status 0x%2).</source>
            <translation>%1 拒收了照片（状态 0x%2）。</translation>
        </message>
    </context>
    <context>
        <name>CExport</name>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>无法写入 %1：%2</translation>
        </message>
        <message>
            <source>The folder %1 cannot be made.</source>
            <translation>无法创建文件夹 %1。</translation>
        </message>
        <message>
            <source>Cancelled.</source>
            <translation>已取消。</translation>
        </message>
        <message>
            <source>There are no photos to export.</source>
            <translation>没有可导出的照片。</translation>
        </message>
        <message>
            <source>The folder %1 does not exist.</source>
            <translation>文件夹 %1 不存在。</translation>
        </message>
        <message>
            <source>There are no photos to send.</source>
            <translation>没有可发送的照片。</translation>
        </message>
    </context>
    <context>
        <name>CExportActions</name>
        <message>
            <source>There are no photos to export.</source>
            <translation>没有可导出的照片。</translation>
        </message>
        <message>
            <source>Export...</source>
            <translation>导出...</translation>
        </message>
        <message>
            <source>Export the chosen photos: DICOM, a PDF report, a ZIP or the PACS</source>
            <translation>导出所选照片：DICOM、PDF 报告、ZIP 或发送到 PACS</translation>
        </message>
        <message>
            <source>Print...</source>
            <translation>打印...</translation>
        </message>
        <message>
            <source>Print the chosen photos, one to a page</source>
            <translation>打印所选照片，每页一张</translation>
        </message>
    </context>
    <context>
        <name>CExportDialog</name>
        <message>
            <source>Export photos</source>
            <translation>导出照片</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <translation>%1（%2）</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) chosen.</source>
            <translation>
                <numerusform>已选 %n 张照片。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 chosen.</source>
            <translation>
                <numerusform>已选 %1 的 %n 张照片。</numerusform>
            </translation>
        </message>
        <message>
            <source>PDF report</source>
            <translation>PDF 报告</translation>
        </message>
        <message>
            <source>DICOM files (a folder per patient)</source>
            <translation>DICOM 文件（每位患者一个文件夹）</translation>
        </message>
        <message>
            <source>ZIP archive of the original photos</source>
            <translation>原始照片的 ZIP 压缩包</translation>
        </message>
        <message>
            <source>Send to the PACS</source>
            <translation>发送到 PACS</translation>
        </message>
        <message>
            <source>No PACS is set up (Settings, System).</source>
            <translation>尚未设置 PACS（设置，系统）。</translation>
        </message>
        <message>
            <source>Photos per page:</source>
            <translation>每页照片数：</translation>
        </message>
        <message>
            <source>Browse...</source>
            <translation>浏览...</translation>
        </message>
        <message>
            <source>Into the folder:</source>
            <translation>导出到文件夹：</translation>
        </message>
        <message>
            <source>Export</source>
            <translation>导出</translation>
        </message>
        <message>
            <source>Print preview...</source>
            <translation>打印预览...</translation>
        </message>
        <message>
            <source>Send</source>
            <translation>发送</translation>
        </message>
        <message>
            <source>Export into</source>
            <translation>导出到</translation>
        </message>
        <message>
            <source>Choose an existing folder.</source>
            <translation>请选择一个已有的文件夹。</translation>
        </message>
        <message>
            <source>Sending to %1...</source>
            <translation>正在发送到 %1...</translation>
        </message>
        <message>
            <source>Exporting...</source>
            <translation>正在导出...</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) sent to %1.</source>
            <translation>
                <numerusform>已将 %n 张照片发送到 %1。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) exported to %1.</source>
            <translation>
                <numerusform>已将 %n 张照片导出到 %1。</numerusform>
            </translation>
        </message>
        <message>
            <source>Cancelling...</source>
            <translation>正在取消...</translation>
        </message>
    </context>
    <context>
        <name>CExportSettingsBox</name>
        <message>
            <source>Reports and PACS</source>
            <translation>报告与 PACS</translation>
        </message>
        <message>
            <source>Practice name:</source>
            <translation>诊所名称：</translation>
        </message>
        <message>
            <source>PACS AE title:</source>
            <translation>PACS AE 名称：</translation>
        </message>
        <message>
            <source>Port:</source>
            <translation>端口：</translation>
        </message>
        <message>
            <source>PACS host:</source>
            <translation>PACS 主机：</translation>
        </message>
        <message>
            <source>Our AE title:</source>
            <translation>本机 AE 名称：</translation>
        </message>
        <message>
            <source>Test connection</source>
            <translation>测试连接</translation>
        </message>
        <message>
            <source>Our AE title must be 1 to 16 plain characters.</source>
            <translation>本机 AE 名称须为 1 到 16 个普通字符。</translation>
        </message>
        <message>
            <source>Connecting to %1...</source>
            <translation>正在连接 %1...</translation>
        </message>
        <message>
            <source>%1 answered.</source>
            <translation>%1 已应答。</translation>
        </message>
    </context>
    <context>
        <name>CPacsPeer</name>
        <message>
            <source>'%1' is not AET@HOST:PORT.</source>
            <translation>“%1”不是 AET@主机:端口 的形式。</translation>
        </message>
        <message>
            <source>The PACS's AE title '%1' is not 1 to 16 plain characters.</source>
            <translation>PACS 的 AE 名称“%1”须为 1 到 16 个普通字符。</translation>
        </message>
        <message>
            <source>Our AE title '%1' is not 1 to 16 plain characters.</source>
            <translation>本机 AE 名称“%1”须为 1 到 16 个普通字符。</translation>
        </message>
        <message>
            <source>The PACS's host is missing.</source>
            <translation>缺少 PACS 的主机。</translation>
        </message>
        <message>
            <source>The PACS's port must be a number from 1 to 65535.</source>
            <translation>PACS 的端口须为 1 到 65535 之间的数字。</translation>
        </message>
    </context>
    <context>
        <name>CPatientPhotos</name>
        <message>
            <source>There is no patient with the ID %1.</source>
            <translation>没有编号为 %1 的患者。</translation>
        </message>
        <message>
            <source>The photo folder of patient %1 cannot be found.</source>
            <translation>找不到患者 %1 的照片文件夹。</translation>
        </message>
    </context>
    <context>
        <name>CPdfJpegSwap</name>
        <message>
            <source>%1 cannot be read: %2</source>
            <translation>无法读取 %1：%2</translation>
        </message>
        <message>
            <source>%1 cannot be copied: %2</source>
            <translation>无法复制 %1：%2</translation>
        </message>
        <message>
            <source>The PDF writer's output was not understood.</source>
            <translation>无法识别 PDF 写入器的输出。</translation>
        </message>
        <message>
            <source>%1 changed while it was copied.</source>
            <translation>%1 在复制过程中发生了变化。</translation>
        </message>
        <message>
            <source>Cancelled.</source>
            <translation>已取消。</translation>
        </message>
    </context>
    <context>
        <name>CPdfReport</name>
        <message>
            <source>%1 is not a picture: %2</source>
            <translation>%1 不是图片：%2</translation>
        </message>
        <message>
            <source>%1 could not be converted to JPEG: %2</source>
            <translation>无法将 %1 转换为 JPEG：%2</translation>
        </message>
        <message>
            <source>Photo report</source>
            <translation>照片报告</translation>
        </message>
        <message>
            <source>The PDF writer could not start.</source>
            <translation>PDF 写入器无法启动。</translation>
        </message>
        <message>
            <source>Cancelled.</source>
            <translation>已取消。</translation>
        </message>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>无法写入 %1：%2</translation>
        </message>
    </context>
    <context>
        <name>CReportPainter</name>
        <message>
            <source>Male</source>
            <translation>男</translation>
        </message>
        <message>
            <source>Female</source>
            <translation>女</translation>
        </message>
        <message>
            <source>Page %1 of %2</source>
            <translation>第 %1 页，共 %2 页</translation>
        </message>
        <message>
            <source>Teeth: %1</source>
            <translation>牙位：%1</translation>
        </message>
        <message>
            <source>Camera: %1</source>
            <translation>相机：%1</translation>
        </message>
        <message>
            <source>Photo report</source>
            <translation>照片报告</translation>
        </message>
        <message>
            <source>Name: %1</source>
            <translation>姓名：%1</translation>
        </message>
        <message>
            <source>ID: %1</source>
            <translation>编号：%1</translation>
        </message>
        <message>
            <source>Sex: %1</source>
            <translation>性别：%1</translation>
        </message>
        <message>
            <source>Age: %1</source>
            <translation>年龄：%1</translation>
        </message>
        <message>
            <source>Doctor: %1</source>
            <translation>医生：%1</translation>
        </message>
        <message>
            <source>Date: %1</source>
            <translation>日期：%1</translation>
        </message>
    </context>
    <context>
        <name>CReportPrinter</name>
        <message>
            <source>Print preview</source>
            <translation>打印预览</translation>
        </message>
    </context>
    <context>
        <name>CZipArchive</name>
        <message>
            <source>%1 cannot be read: %2</source>
            <translation>无法读取 %1：%2</translation>
        </message>
        <message>
            <source>Cancelled.</source>
            <translation>已取消。</translation>
        </message>
        <message>
            <source>%1 cannot be written: %2</source>
            <translation>无法写入 %1：%2</translation>
        </message>
    </context>
</TS>
