<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CPatientPicker</name>
        <message>
            <source>Type part of a name or a patient number</source>
            <translation>输入姓名或患者编号的一部分</translation>
        </message>
        <message>
            <source>Not filed to a patient</source>
            <translation>不归入患者</translation>
        </message>
    </context>
    <context>
        <name>CRecordListView</name>
        <message>
            <source>Confirm deletion of the current selection?</source>
            <translation>确认删除当前选择项？</translation>
        </message>
    </context>
    <context>
        <name>CToolBarTableView</name>
        <message>
            <source>Hyperlink Click : 
 row %1 
 col %2 
 Hyperlink %3
</source>
            <translation>超链接点击 : 
 行 %1 
 列 %2 
 超链接 %3
</translation>
        </message>
    </context>
    <context>
        <name>CUndoFlow</name>
        <message>
            <source>Some photos could not be put back where they were.</source>
            <translation>有些照片无法放回原处。</translation>
        </message>
        <message>
            <source>Undone: %1</source>
            <translation>已撤销：%1</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>撤销</translation>
        </message>
    </context>
</TS>
