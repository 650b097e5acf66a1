<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CMoveFlow</name>
        <message numerus="yes">
            <source>Move %n photo(s) to which patient?</source>
            <translation>
                <numerusform>把 %n 张照片移到哪位患者？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of %1 to which patient?</source>
            <translation>
                <numerusform>把 %1 的 %n 张照片移到哪位患者？</numerusform>
            </translation>
        </message>
        <message>
            <source>Move to another patient</source>
            <translation>移到其他患者</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>撤销</translation>
        </message>
        <message>
            <source>Some photos could not be put back where they were.</source>
            <translation>有些照片无法放回原处。</translation>
        </message>
        <message>
            <source>Undone: %1</source>
            <translation>已撤销：%1</translation>
        </message>
    </context>
    <context>
        <name>CTrashDialog</name>
        <message>
            <source>Trash</source>
            <translation>回收站</translation>
        </message>
        <message>
            <source>Deleted</source>
            <translation>删除时间</translation>
        </message>
        <message>
            <source>What</source>
            <translation>内容</translation>
        </message>
        <message>
            <source>From</source>
            <translation>原位置</translation>
        </message>
        <message>
            <source>Photos</source>
            <translation>照片数</translation>
        </message>
        <message>
            <source>Restore</source>
            <translation>恢复</translation>
        </message>
        <message>
            <source>Delete for good...</source>
            <translation>彻底删除...</translation>
        </message>
        <message>
            <source>Empty trash...</source>
            <translation>清空回收站...</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1</source>
            <translation>
                <numerusform>%1 的 %n 张照片</numerusform>
            </translation>
        </message>
        <message>
            <source>The photos of %1 taken on %2</source>
            <translation>%1 在 %2 拍的照片</translation>
        </message>
        <message numerus="yes">
            <source>Patient %1 with %n photo(s)</source>
            <translation>
                <numerusform>患者 %1 及其 %n 张照片</numerusform>
            </translation>
        </message>
        <message>
            <source>Deleted by camera %1: a photo and its copy filed for %2</source>
            <translation>由相机 %1 删除：一张照片及其归入 %2 的副本</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1</source>
            <translation>
                <numerusform>相机 %1 的 %n 张照片</numerusform>
            </translation>
        </message>
        <message>
            <source>Every photo of camera %1</source>
            <translation>相机 %1 的全部照片</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) in the trash. Deletions are kept for %1 days, then they go for good.</source>
            <translation>
                <numerusform>回收站中有 %n 张照片。删除的内容保留 %1 天，之后将被彻底删除。</numerusform>
            </translation>
        </message>
        <message>
            <source>Some files could not be put back; they are still in the trash.</source>
            <translation>有些文件无法放回，仍在回收站中。</translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n chosen deletion(s) for good? This cannot be undone.</source>
            <translation>
                <numerusform>彻底删除选中的 %n 项？此操作无法撤销。</numerusform>
            </translation>
        </message>
        <message>
            <source>Delete for good</source>
            <translation>彻底删除</translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n photo(s) in the trash for good? This cannot be undone.</source>
            <translation>
                <numerusform>彻底删除回收站中的 %n 张照片？此操作无法撤销。</numerusform>
            </translation>
        </message>
        <message>
            <source>Empty the trash</source>
            <translation>清空回收站</translation>
        </message>
        <message>
            <source>The photos of camera %1 taken on %2</source>
            <translation>相机 %1 于 %2 拍摄的照片</translation>
        </message>
    </context>
    <context>
        <name>CTrashSettingsBox</name>
        <message>
            <source> days</source>
            <translation> 天</translation>
        </message>
        <message>
            <source>Deleted photos and patients can be restored from the trash for this many days.</source>
            <translation>删除的照片和患者在这些天内可以从回收站恢复。</translation>
        </message>
        <message>
            <source>Empty now...</source>
            <translation>立即清空...</translation>
        </message>
        <message numerus="yes">
            <source>The trash holds %n photo(s).</source>
            <translation>
                <numerusform>回收站中有 %n 张照片。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete the %n photo(s) in the trash for good? This cannot be undone.</source>
            <translation>
                <numerusform>彻底删除回收站中的 %n 张照片？此操作无法撤销。</numerusform>
            </translation>
        </message>
        <message>
            <source>Empty the trash</source>
            <translation>清空回收站</translation>
        </message>
        <message>
            <source>Keep deletions in the trash for:</source>
            <translation>删除的内容在回收站中保留：</translation>
        </message>
    </context>
    <context>
        <name>CUnfiledDialog</name>
        <message>
            <source>Photos not filed to a patient</source>
            <translation>未归入患者的照片</translation>
        </message>
        <message>
            <source> days</source>
            <translation> 天</translation>
        </message>
        <message>
            <source>Camera photos of the last</source>
            <translation>最近的相机照片：</translation>
        </message>
        <message>
            <source>File to a patient...</source>
            <translation>归入患者...</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) filed to no patient.</source>
            <translation>
                <numerusform>%n 张照片未归入任何患者。</numerusform>
            </translation>
        </message>
    </context>
</TS>
