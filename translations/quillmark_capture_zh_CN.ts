<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CCatchTool</name>
        <message>
            <source>ScreenShare</source>
            <translation>同屏推送</translation>
        </message>
    </context>
    <context>
        <name>CScreenSpyDlg</name>
        <message>
            <source>ScreenShare</source>
            <translation>同屏推送</translation>
        </message>
        <message>
            <source>The picture could not be saved in the temporary folder.</source>
            <translation>无法将图片保存到临时文件夹。</translation>
        </message>
    </context>
    <context>
        <name>RunScreenCapture</name>
        <message>
            <source>Choose a picture to annotate</source>
            <translation>选择要标注的图片</translation>
        </message>
        <message>
            <source>Pictures (*.jpg *.jpeg *.png *.bmp)</source>
            <translation>图片 (*.jpg *.jpeg *.png *.bmp)</translation>
        </message>
        <message>
            <source>The screen cannot be captured: this desktop session does not allow it. Choose a picture to annotate and push instead?</source>
            <translation>无法截取屏幕：当前桌面会话不允许截屏。是否改为选择一张图片进行标注并推送？</translation>
        </message>
    </context>
</TS>
