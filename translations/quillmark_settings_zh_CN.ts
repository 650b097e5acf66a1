<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CImageStatic</name>
        <message>
            <source>QR code will be generated here</source>
            <translation>此处生成二维码</translation>
        </message>
    </context>
    <context>
        <name>CPracticeSettingsBox</name>
        <message>
            <source>Practice</source>
            <translation>诊所</translation>
        </message>
        <message>
            <source>This PC only</source>
            <translation>仅本机</translation>
        </message>
        <message>
            <source>Practice server</source>
            <translation>诊所服务器</translation>
        </message>
        <message>
            <source>The server's address. Its password goes in ~/.pgpass on this PC, never here.</source>
            <translation>服务器地址。密码请写在本机的 ~/.pgpass 中，不要写在这里。</translation>
        </message>
        <message>
            <source>The data folder</source>
            <translation>数据文件夹</translation>
        </message>
        <message>
            <source>A folder every PC of the practice reaches (a network share): the photos and the patients' folders go there.</source>
            <translation>诊所每台电脑都能访问的文件夹（网络共享）：照片和患者文件夹存放在这里。</translation>
        </message>
        <message>
            <source>Browse...</source>
            <translation>浏览...</translation>
        </message>
        <message>
            <source>Database:</source>
            <translation>数据库：</translation>
        </message>
        <message>
            <source>Server address:</source>
            <translation>服务器地址：</translation>
        </message>
        <message>
            <source>Practice folder:</source>
            <translation>诊所文件夹：</translation>
        </message>
        <message>
            <source>Changes apply when Quillmark starts again.</source>
            <translation>更改将在 Quillmark 重新启动后生效。</translation>
        </message>
        <message>
            <source>Practice folder</source>
            <translation>诊所文件夹</translation>
        </message>
        <message>
            <source>Enter the practice server's address, for example postgresql://quillmark@server:5432/practice.</source>
            <translation>请输入诊所服务器的地址，例如 postgresql://quillmark@server:5432/practice。</translation>
        </message>
        <message>
            <source>The practice server was not changed: %1</source>
            <translation>诊所服务器未更改：%1</translation>
        </message>
        <message>
            <source>The practice folder %1 does not exist.</source>
            <translation>诊所文件夹 %1 不存在。</translation>
        </message>
    </context>
    <context>
        <name>CQrCodeMaker</name>
        <message>
            <source>Error creating QR code</source>
            <translation>二维码创建错误</translation>
        </message>
    </context>
    <context>
        <name>CSettingsSheet</name>
        <message>
            <source>Settings
Settings</source>
            <translation>系统设置
系统设置</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
    </context>
    <context>
        <name>CTabPageQRCode</name>
        <message>
            <source>Generate Code</source>
            <translation>生成二维码</translation>
        </message>
        <message>
            <source>WIFI Account:</source>
            <translation>WIFI账号:</translation>
        </message>
        <message>
            <source>Password:</source>
            <translation>密码:</translation>
        </message>
        <message>
            <source>QR Code(WIFI)</source>
            <translation>二维码（WIFI）</translation>
        </message>
        <message>
            <source>Print...</source>
            <translation>打印...</translation>
        </message>
        <message>
            <source>Wi-Fi network: %1</source>
            <translation>Wi-Fi 网络：%1</translation>
        </message>
    </context>
    <context>
        <name>CTabPageScreenPush</name>
        <message>
            <source>Image Ratio</source>
            <translation>图片比例</translation>
        </message>
        <message>
            <source>ScreenShare setting</source>
            <translation>同屏推送设置</translation>
        </message>
    </context>
    <context>
        <name>CTabPageSystemSet</name>
        <message>
            <source>Start automatically at startup</source>
            <translation>开机时自动启动</translation>
        </message>
        <message>
            <source>Language(need to restart the application)</source>
            <translation>语言选择（需重启应用）</translation>
        </message>
        <message>
            <source>Chinese</source>
            <translation>中文</translation>
        </message>
        <message>
            <source>English</source>
            <translation>英文</translation>
        </message>
        <message>
            <source>Image save path (need to restart the application)</source>
            <translation>图片保存路径（需重启应用）</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>浏览</translation>
        </message>
        <message>
            <source>System Settings</source>
            <translation>系统设置</translation>
        </message>
        <message>
            <source>The change Settings need to restart the application to take effect. Restart?</source>
            <translation>更改设置需要重启应用才能生效，是否重启？</translation>
        </message>
        <message>
            <source>Tooth notation</source>
            <translation>牙位记法</translation>
        </message>
        <message>
            <source>FDI (11-48, primary 51-85)</source>
            <translation>FDI（11-48，乳牙 51-85）</translation>
        </message>
        <message>
            <source>Universal (1-32, primary A-T)</source>
            <translation>通用记法（1-32，乳牙 A-T）</translation>
        </message>
        <message>
            <source>Palmer (quadrant marks)</source>
            <translation>Palmer（象限符号）</translation>
        </message>
    </context>
    <context>
        <name>CWifiQrCode</name>
        <message>
            <source>The Wifi account or password is empty</source>
            <translation>WIFI账号或密码为空</translation>
        </message>
    </context>
</TS>
