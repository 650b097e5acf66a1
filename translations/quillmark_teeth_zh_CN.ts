<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CToothChart</name>
        <message>
            <source>FDI %1 · Universal %2 · Palmer %3</source>
            <translation>FDI %1 · 通用 %2 · Palmer %3</translation>
        </message>
        <message>
            <source>Tooth chart</source>
            <translation>牙位图</translation>
        </message>
        <message>
            <source>Right</source>
            <translation>右</translation>
        </message>
        <message>
            <source>Left</source>
            <translation>左</translation>
        </message>
    </context>
    <context>
        <name>CToothFindings</name>
        <message>
            <source>Caries</source>
            <translation>龋坏</translation>
        </message>
        <message>
            <source>Fracture</source>
            <translation>折裂</translation>
        </message>
        <message>
            <source>Restoration</source>
            <translation>修复体</translation>
        </message>
        <message>
            <source>Gingiva</source>
            <translation>牙龈</translation>
        </message>
        <message>
            <source>Plaque</source>
            <translation>牙菌斑</translation>
        </message>
        <message>
            <source>Other</source>
            <translation>其他</translation>
        </message>
        <message>
            <source>, </source>
            <translation>、</translation>
        </message>
    </context>
    <context>
        <name>CToothTagDialog</name>
        <message>
            <source>Teeth and findings</source>
            <translation>牙位与所见</translation>
        </message>
        <message>
            <source>Photo: %1</source>
            <translation>照片：%1</translation>
        </message>
        <message>
            <source>Teeth shown (click to tick)</source>
            <translation>照片中的牙齿（单击勾选）</translation>
        </message>
        <message>
            <source>Clear teeth</source>
            <translation>清除牙位</translation>
        </message>
        <message>
            <source>Findings</source>
            <translation>所见</translation>
        </message>
        <message>
            <source>Note:</source>
            <translation>备注：</translation>
        </message>
        <message>
            <source>No tooth ticked.</source>
            <translation>未勾选牙齿。</translation>
        </message>
        <message>
            <source>Teeth: %1</source>
            <translation>牙位：%1</translation>
        </message>
        <message>
            <source>The teeth and findings could not be saved. Please try again.</source>
            <translation>牙位与所见未能保存，请重试。</translation>
        </message>
    </context>
</TS>
