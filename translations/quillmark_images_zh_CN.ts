<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CDateImageModel</name>
        <message>
            <source>Name</source>
            <translation>名称</translation>
        </message>
        <message>
            <source>Size</source>
            <translation>大小</translation>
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
            <source>Teeth and findings</source>
            <translation>牙位与所见</translation>
        </message>
    </context>
    <context>
        <name>CDeviceImageDialog</name>
        <message>
            <source>Refresh
Refresh</source>
            <translation>刷新
刷新</translation>
        </message>
        <message>
            <source>Open
Open</source>
            <translation>打开
打开</translation>
        </message>
        <message>
            <source>Screen push
Screen push</source>
            <translation>同屏推送
同屏推送</translation>
        </message>
        <message>
            <source>Delete
Delete</source>
            <translation>删除
删除</translation>
        </message>
        <message>
            <source>Close
Close</source>
            <translation>关闭
关闭</translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of camera %1?</source>
            <translation>
                <numerusform>删除相机 %1 的 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1 moved to the trash.</source>
            <translation>
                <numerusform>相机 %1 的 %n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of camera %1 from %2?</source>
            <translation>
                <numerusform>删除相机 %1 在 %2 的 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of camera %1 from %2 moved to the trash.</source>
            <translation>
                <numerusform>相机 %1 在 %2 的 %n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of camera %1 from %2 to which patient?</source>
            <translation>
                <numerusform>把相机 %1 在 %2 的 %n 张照片移到哪位患者名下？</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CImageBrowserDialog</name>
        <message>
            <source>Details</source>
            <translation>详细信息</translation>
        </message>
        <message>
            <source>Thumbnail</source>
            <translation>缩略图</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>打开</translation>
        </message>
        <message>
            <source>Open with the desktop's viewer</source>
            <translation>用桌面的查看器打开</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>对比</translation>
        </message>
        <message>
            <source>Before and after</source>
            <translation>前后对比</translation>
        </message>
        <message>
            <source>Teeth and findings…</source>
            <translation>牙位与所见…</translation>
        </message>
        <message>
            <source>Compare
Compare two or four chosen photos side by side</source>
            <translation>对比
并排对比选中的两张或四张照片</translation>
        </message>
        <message>
            <source>Before/after
Compare the chosen photo with the patient's earliest one of the same teeth</source>
            <translation>前后对比
将选中的照片与该患者同一牙位最早的照片对比</translation>
        </message>
        <message>
            <source>Teeth
Teeth and findings of the chosen photo</source>
            <translation>牙位
选中照片的牙位与所见</translation>
        </message>
        <message>
            <source>The desktop has no viewer for this photo.</source>
            <translation>桌面没有可以打开此照片的查看器。</translation>
        </message>
        <message>
            <source>Move to another patient…</source>
            <translation>移到其他患者…</translation>
        </message>
        <message>
            <source>Move
Move the chosen photos to another patient</source>
            <translation>移动
把选中的照片移到其他患者</translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s)?</source>
            <translation>
                <numerusform>删除 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) moved to the trash.</source>
            <translation>
                <numerusform>%n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>They stay in the trash for %n day(s).</source>
            <translation>
                <numerusform>它们会在回收站中保留 %n 天。</numerusform>
            </translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>删除</translation>
        </message>
        <message>
            <source>d MMM yyyy</source>
            <extracomment>How a day is written in questions and notices, as a QDate format: d the day, MMM the month's short English name, M its number, yyyy the year.</extracomment>
            <translation>yyyy年M月d日</translation>
        </message>
        <message>
            <source>Delete this day…</source>
            <translation>删除这一天…</translation>
        </message>
        <message>
            <source>Move this day to another patient…</source>
            <translation>把这一天移到其他患者…</translation>
        </message>
        <message numerus="yes">
            <source>Total %n image(s)</source>
            <translation>
                <numerusform>共 %n 张图片</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CPatientImageDialog</name>
        <message>
            <source>Patient photo
Patient photo</source>
            <translation>患者照片
患者照片</translation>
        </message>
        <message>
            <source>Refresh
Refresh</source>
            <translation>刷新
刷新</translation>
        </message>
        <message>
            <source>Open
Open</source>
            <translation>打开
打开</translation>
        </message>
        <message>
            <source>Delete
Delete</source>
            <translation>删除
删除</translation>
        </message>
        <message>
            <source>Close
Close</source>
            <translation>关闭
关闭</translation>
        </message>
        <message>
            <source>Find
Find</source>
            <translation>查找
查询</translation>
        </message>
        <message>
            <source>Tooth:</source>
            <translation>牙位：</translation>
        </message>
        <message>
            <source>Only photos of this tooth</source>
            <translation>只显示此牙位的照片</translation>
        </message>
        <message>
            <source>Finding:</source>
            <translation>所见：</translation>
        </message>
        <message>
            <source>Any</source>
            <translation>全部</translation>
        </message>
        <message>
            <source>This patient has no photo of another day to compare with.</source>
            <translation>该患者没有其他日期的照片可供对比。</translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of %1 (%2)?</source>
            <translation>
                <numerusform>删除 %1（%2）的 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) moved to the trash.</source>
            <translation>
                <numerusform>%1（%2）的 %n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Delete %n photo(s) of %1 (%2) from %3?</source>
            <translation>
                <numerusform>删除 %1（%2）在 %3 的 %n 张照片？</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n photo(s) of %1 (%2) from %3 moved to the trash.</source>
            <translation>
                <numerusform>%1（%2）在 %3 的 %n 张照片已移到回收站。</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Move %n photo(s) of %1 (%2) from %3 to which patient?</source>
            <translation>
                <numerusform>把 %1（%2）在 %3 的 %n 张照片移到哪位患者名下？</numerusform>
            </translation>
        </message>
    </context>
</TS>
