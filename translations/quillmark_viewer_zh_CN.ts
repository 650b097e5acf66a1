<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CComparePicker</name>
        <message>
            <source>Compare photos</source>
            <translation>对比照片</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>对比</translation>
        </message>
        <message>
            <source>Choose two or four photos (%1 chosen).</source>
            <translation>请选择两张或四张照片（已选 %1 张）。</translation>
        </message>
    </context>
    <context>
        <name>CCompareWindow</name>
        <message>
            <source>Compare photos</source>
            <translation>对比照片</translation>
        </message>
        <message>
            <source>Loading…</source>
            <translation>正在加载…</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>对比</translation>
        </message>
        <message>
            <source>Link zoom and pan</source>
            <translation>联动缩放与平移</translation>
        </message>
        <message>
            <source>Zoom and pan all photos together</source>
            <translation>所有照片一起缩放和平移</translation>
        </message>
        <message>
            <source>Zoom with the wheel, drag to pan, double-click for 100 %.</source>
            <translation>滚轮缩放，拖动平移，双击显示 100 %。</translation>
        </message>
        <message>
            <source>This photo was deleted. It can be restored from the trash.</source>
            <translation>这张照片已被删除，可从回收站恢复。</translation>
        </message>
    </context>
    <context>
        <name>COrientationSaver</name>
        <message>
            <source>The folder %1 cannot be made.</source>
            <translation>无法创建文件夹 %1。</translation>
        </message>
        <message>
            <source>No copy of the original could be kept, so the photo was left as it was: %1</source>
            <translation>无法保留原图副本，照片保持不变：%1</translation>
        </message>
        <message>
            <source>The photo could not be written: %1</source>
            <translation>无法写入照片：%1</translation>
        </message>
        <message>
            <source>The photo could not be read: %1</source>
            <translation>无法读取照片：%1</translation>
        </message>
    </context>
    <context>
        <name>CPhotoCaption</name>
        <message>
            <source>Teeth: %1</source>
            <translation>牙位：%1</translation>
        </message>
    </context>
    <context>
        <name>CPhotoDecoder</name>
        <message>
            <source>This photo could not be opened.</source>
            <translation>无法打开这张照片。</translation>
        </message>
        <message>
            <source>This photo could not be opened: %1</source>
            <translation>无法打开这张照片：%1</translation>
        </message>
    </context>
    <context>
        <name>CPhotoViewer</name>
        <message>
            <source>Previous photo</source>
            <translation>上一张</translation>
        </message>
        <message>
            <source>Next photo</source>
            <translation>下一张</translation>
        </message>
        <message>
            <source>Turn left</source>
            <translation>向左旋转</translation>
        </message>
        <message>
            <source>Turn right</source>
            <translation>向右旋转</translation>
        </message>
        <message>
            <source>Flip left to right</source>
            <translation>左右翻转</translation>
        </message>
        <message>
            <source>Teeth and findings…</source>
            <translation>牙位与所见…</translation>
        </message>
        <message>
            <source>Compare with…</source>
            <translation>与其他照片对比…</translation>
        </message>
        <message>
            <source>Open with the desktop's viewer</source>
            <translation>用桌面的看图程序打开</translation>
        </message>
        <message>
            <source>Reset brightness and contrast</source>
            <translation>重置亮度和对比度</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Viewer</source>
            <translation>看图</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>亮度</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>对比度</translation>
        </message>
        <message>
            <source>&amp;Photo</source>
            <translation>照片(&amp;P)</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>查看(&amp;V)</translation>
        </message>
        <message>
            <source>&amp;Turn</source>
            <translation>旋转(&amp;T)</translation>
        </message>
        <message>
            <source>There is no photo to show.</source>
            <translation>没有可显示的照片。</translation>
        </message>
        <message>
            <source>Loading…</source>
            <translation>正在加载…</translation>
        </message>
        <message>
            <source>%1 - Photo viewer</source>
            <translation>%1 - 看图</translation>
        </message>
        <message>
            <source>%1 of %2</source>
            <translation>第 %1 张，共 %2 张</translation>
        </message>
        <message>
            <source>%1 × %2</source>
            <translation>%1 × %2</translation>
        </message>
        <message>
            <source>%1 %</source>
            <translation>%1 %</translation>
        </message>
        <message>
            <source>Saved turned as %1 beside the original.</source>
            <translation>已将旋转后的照片另存为原图旁的 %1。</translation>
        </message>
        <message>
            <source>The desktop has no viewer for this photo.</source>
            <translation>桌面没有可以打开这张照片的看图程序。</translation>
        </message>
        <message>
            <source>This photo was deleted. It can be restored from the trash.</source>
            <translation>这张照片已被删除，可从回收站恢复。</translation>
        </message>
        <message>
            <source>%1 was deleted.</source>
            <translation>%1 已被删除。</translation>
        </message>
        <message>
            <source>Photo viewer</source>
            <translation>照片查看器</translation>
        </message>
    </context>
    <context>
        <name>CViewerActions</name>
        <message>
            <source>Fit to window</source>
            <translation>适合窗口</translation>
        </message>
        <message>
            <source>100 %</source>
            <translation>100 %</translation>
        </message>
        <message>
            <source>Zoom in</source>
            <translation>放大</translation>
        </message>
        <message>
            <source>Zoom out</source>
            <translation>缩小</translation>
        </message>
        <message>
            <source>Full screen</source>
            <translation>全屏</translation>
        </message>
    </context>
</TS>
