<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CAccountListView</name>
        <message>
            <source>Refresh
Refresh</source>
            <translation>刷新
刷新</translation>
        </message>
        <message>
            <source>Add
Add</source>
            <translation>添加
添加</translation>
        </message>
        <message>
            <source>Modify
Modify</source>
            <translation>修改
修改</translation>
        </message>
        <message>
            <source>Delete
Delete</source>
            <translation>删除
删除</translation>
        </message>
        <message>
            <source>Account</source>
            <translation>账号</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>名称</translation>
        </message>
    </context>
    <context>
        <name>CDialogPatient</name>
        <message>
            <source>Add</source>
            <translation>添加</translation>
        </message>
        <message>
            <source>Modify</source>
            <translation>修改</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>姓名:</translation>
        </message>
        <message>
            <source>Sex:</source>
            <translation>性别:</translation>
        </message>
        <message>
            <source>Man</source>
            <translation>男</translation>
        </message>
        <message>
            <source>Femate</source>
            <translation>女</translation>
        </message>
        <message>
            <source>Empty</source>
            <translation>未填</translation>
        </message>
        <message>
            <source>Age:</source>
            <translation>年龄:</translation>
        </message>
        <message>
            <source>Marriaged:</source>
            <translation>婚否:</translation>
        </message>
        <message>
            <source>Yes</source>
            <translation>已婚</translation>
        </message>
        <message>
            <source>No</source>
            <translation>未婚</translation>
        </message>
        <message>
            <source>Phone:</source>
            <translation>电话:</translation>
        </message>
        <message>
            <source>Company:</source>
            <translation>单位:</translation>
        </message>
        <message>
            <source>Address:</source>
            <translation>住址:</translation>
        </message>
        <message>
            <source>Allergies:</source>
            <translation>过敏史:</translation>
        </message>
        <message>
            <source>Doctor:</source>
            <translation>医生:</translation>
        </message>
        <message>
            <source>Unbind</source>
            <translation>解除绑定</translation>
        </message>
        <message>
            <source>Binding Device:</source>
            <translation>绑定设备:</translation>
        </message>
        <message>
            <source>Selected Device:</source>
            <translation>选择的设备:</translation>
        </message>
        <message>
            <source>Complaint:</source>
            <translation>主诉:</translation>
        </message>
        <message>
            <source>Present illness:</source>
            <translation>现病史:</translation>
        </message>
        <message>
            <source>Past History:</source>
            <translation>既往史:</translation>
        </message>
        <message>
            <source>Special:</source>
            <translation>特殊检查:</translation>
        </message>
        <message>
            <source>Oral Examine:</source>
            <translation>口腔检查:</translation>
        </message>
        <message>
            <source>Primary:</source>
            <translation>初步诊断:</translation>
        </message>
        <message>
            <source>Treatment Plan:</source>
            <translation>治疗计划:</translation>
        </message>
        <message>
            <source>Treatment History:</source>
            <translation>治疗记录:</translation>
        </message>
        <message>
            <source>Physician Order:</source>
            <translation>医嘱:</translation>
        </message>
        <message>
            <source>Add images</source>
            <translation>添加影像</translation>
        </message>
        <message>
            <source>Delete images</source>
            <translation>删除影像</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Medical Imaging:</source>
            <translation>医疗影像:</translation>
        </message>
        <message>
            <source>image file</source>
            <translation>影像文件</translation>
        </message>
        <message>
            <source>All files</source>
            <translation>所有文件</translation>
        </message>
        <message>
            <source>A name cannot hold / \ : * ? " &lt; &gt; | and cannot be only dots.</source>
            <translation>姓名不能包含 / \ : * ? " &lt; &gt; |，也不能只由点组成。</translation>
        </message>
        <message>
            <source>Fail to save</source>
            <translation>保存失败</translation>
        </message>
        <message>
            <source>The patient was saved, but the photo folder could not be renamed. The photos stay in the folder %1.</source>
            <translation>患者已保存，但影像文件夹无法重命名。影像仍保留在文件夹 %1 中。</translation>
        </message>
        <message>
            <source>No photo folder can be made for this name. Choose another name.</source>
            <translation>无法为此姓名创建影像文件夹。请换一个姓名。</translation>
        </message>
        <message>
            <source>Export...</source>
            <translation>导出...</translation>
        </message>
        <message>
            <source>Export every photo of the patient</source>
            <translation>导出该患者的全部照片</translation>
        </message>
        <message>
            <source>Print...</source>
            <translation>打印...</translation>
        </message>
        <message>
            <source>Print the chosen photo, or every photo when none is chosen</source>
            <translation>打印所选照片；未选时打印全部照片</translation>
        </message>
        <message>
            <source>%1 taken off the record.</source>
            <translation>已从病历中移除 %1。</translation>
        </message>
        <message>
            <source>%1 taken off the record. It goes to the trash when you press OK.</source>
            <translation>已从病历中移除 %1。按“确定”后它会移到回收站。</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>撤销</translation>
        </message>
        <message>
            <source>The picture %1 can no longer be read.</source>
            <translation>图片 %1 已无法读取。</translation>
        </message>
        <message>
            <source>%1 is back on the record.</source>
            <translation>%1 已放回病历。</translation>
        </message>
        <message>
            <source>The cameras connected now (green), and the camera bound to this patient</source>
            <translation>当前已连接的相机（绿色），以及与该患者绑定的相机</translation>
        </message>
        <message>
            <source>%1 (not connected)</source>
            <translation>%1（未连接）</translation>
        </message>
        <message>
            <source>%1 is connected now.</source>
            <translation>%1 当前已连接。</translation>
        </message>
        <message>
            <source>%1 is bound to this patient but not connected now.</source>
            <translation>%1 已与该患者绑定，但当前未连接。</translation>
        </message>
    </context>
    <context>
        <name>CDialogPatientFind</name>
        <message>
            <source>Query Builder</source>
            <translation>查询条件</translation>
        </message>
        <message>
            <source>No:</source>
            <translation>编号:</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>姓名:</translation>
        </message>
        <message>
            <source>Phone:</source>
            <translation>电话:</translation>
        </message>
        <message>
            <source>Doctor:</source>
            <translation>医生:</translation>
        </message>
        <message>
            <source>Date query</source>
            <translation>日期查询</translation>
        </message>
        <message>
            <source>Date:</source>
            <translation>日期:</translation>
        </message>
        <message>
            <source>TO</source>
            <translation>至</translation>
        </message>
        <message>
            <source>Query</source>
            <translation>查询</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
    </context>
    <context>
        <name>CDialogUser</name>
        <message>
            <source>Account:</source>
            <translation>账号:</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>名称:</translation>
        </message>
        <message>
            <source>Password:</source>
            <translation>密码:</translation>
        </message>
        <message>
            <source>Password hint:</source>
            <translation>密码提示:</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>添加</translation>
        </message>
        <message>
            <source>Modify</source>
            <translation>修改</translation>
        </message>
        <message>
            <source>An account can only contain: Numbers, letters, and underscores</source>
            <translation>账号只能包含：数字，字母，下划线</translation>
        </message>
        <message>
            <source>The account already exists</source>
            <translation>账号已经存在</translation>
        </message>
        <message>
            <source>Fail to save</source>
            <translation>保存失败</translation>
        </message>
        <message>
            <source>Role:</source>
            <translation>角色：</translation>
        </message>
        <message>
            <source>This is the only administrator: give another account the role first.</source>
            <translation>这是唯一的管理员：请先将管理员角色授予另一个账号。</translation>
        </message>
    </context>
    <context>
        <name>CPatientFiles</name>
        <message>
            <source>There is no patient with the ID %1.</source>
            <translation>没有编号为 %1 的患者。</translation>
        </message>
        <message>
            <source>The photo folder of patient %1 cannot be used.</source>
            <translation>患者 %1 的照片文件夹无法使用。</translation>
        </message>
        <message>
            <source>None of the files is a picture that could be filed.</source>
            <translation>这些文件中没有可以归档的图片。</translation>
        </message>
        <message>
            <source>The record of patient %1 could not be saved.</source>
            <translation>无法保存患者 %1 的档案。</translation>
        </message>
    </context>
    <context>
        <name>CPatientListView</name>
        <message>
            <source>Refresh
Refresh</source>
            <translation>刷新
刷新</translation>
        </message>
        <message>
            <source>Add
Add</source>
            <translation>添加
添加</translation>
        </message>
        <message>
            <source>Modify
Modify</source>
            <translation>修改
修改</translation>
        </message>
        <message>
            <source>Delete
Delete</source>
            <translation>删除
删除</translation>
        </message>
        <message>
            <source>Find
Find</source>
            <translation>查找
查询</translation>
        </message>
        <message>
            <source>ID</source>
            <translation>编号</translation>
        </message>
        <message>
            <source>Doctor</source>
            <translation>医生</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>姓名</translation>
        </message>
        <message>
            <source>Sex</source>
            <translation>性别</translation>
        </message>
        <message>
            <source>Age</source>
            <translation>年龄</translation>
        </message>
        <message>
            <source>Marital Status</source>
            <translation>婚否</translation>
        </message>
        <message>
            <source>Phone</source>
            <translation>电话</translation>
        </message>
        <message>
            <source>Create Time</source>
            <translation>创建日期</translation>
        </message>
        <message>
            <source>Modify Time</source>
            <translation>修改日期</translation>
        </message>
        <message>
            <source>Company</source>
            <translation>单位</translation>
        </message>
        <message>
            <source>Address</source>
            <translation>住址</translation>
        </message>
        <message>
            <source>Binding device</source>
            <translation>绑定设备</translation>
        </message>
        <message>
            <source>Export
Export the photos of the chosen patients</source>
            <translation>导出
导出所选患者的照片</translation>
        </message>
        <message numerus="yes">
            <source>They stay in the trash for %n day(s).</source>
            <translation>
                <numerusform>它们会在回收站中保留 %n 天。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete patient %1 (%2) and their %n photo(s)?</source>
            <translation>
                <numerusform>删除患者 %1（%2）及其 %n 张照片？</numerusform>
            </translation>
        </message>
        <message>
            <source>Patient %1 (%2) moved to the trash.</source>
            <translation>患者 %1（%2）已移到回收站。</translation>
        </message>
        <message numerus="yes">
            <source>Delete %1 patients and their %n photo(s)?</source>
            <translation>
                <numerusform>删除 %1 位患者及其 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n patient(s) moved to the trash.</source>
            <translation>
                <numerusform>%n 位患者已移到回收站。</numerusform>
            </translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>删除</translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) moved to the trash.</source>
            <translation>
                <numerusform>%1（%2）的 %n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CPatientRows</name>
        <message>
            <source>Man</source>
            <translation>男</translation>
        </message>
        <message>
            <source>Women</source>
            <translation>女</translation>
        </message>
        <message>
            <source>married</source>
            <translation>已婚</translation>
        </message>
        <message>
            <source>unmarried</source>
            <translation>未婚</translation>
        </message>
    </context>
</TS>
