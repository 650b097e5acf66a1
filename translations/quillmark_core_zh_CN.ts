<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CPhotoMover</name>
        <message>
            <source>There is no patient with the ID %1.</source>
            <translation>没有编号为 %1 的患者。</translation>
        </message>
        <message>
            <source>The photo folder of patient %1 cannot be used.</source>
            <translation>患者 %1 的照片文件夹无法使用。</translation>
        </message>
        <message>
            <source>None of the photos could be moved.</source>
            <translation>没有照片可以移动。</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 no longer filed to a patient.</source>
            <translation>
                <numerusform>%1 的 %n 张照片已不再归入患者。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) moved to %1.</source>
            <translation>
                <numerusform>%n 张照片已移到 %1。</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CPhotoRoad</name>
        <message>
            <source>the name "%1" of patient %2 cannot be a folder name</source>
            <translation>患者 %2 的姓名“%1”不能用作文件夹名</translation>
        </message>
    </context>
</TS>
