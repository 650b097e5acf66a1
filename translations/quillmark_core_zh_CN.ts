<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CPhotoRoad</name>
        <message>
            <source>the name "%1" of patient %2 cannot be a folder name</source>
            <translation>患者 %2 的姓名“%1”不能用作文件夹名</translation>
        </message>
    </context>
</TS>
