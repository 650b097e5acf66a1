<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CDeviceDirView</name>
        <message>
            <source>Refresh
Refresh</source>
            <translation>刷新
刷新</translation>
        </message>
        <message>
            <source>Logout
Exit</source>
            <translation>退出系统
退出</translation>
        </message>
        <message>
            <source>Patient photo
Patient photo</source>
            <translation>患者照片
患者照片</translation>
        </message>
        <message>
            <source>Patient catalog
Patient catalog</source>
            <translation>患者目录
患者目录</translation>
        </message>
        <message>
            <source>ID</source>
            <translation>内窥镜编码</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>内窥镜名称</translation>
        </message>
        <message>
            <source>Browse photos</source>
            <translation>查看照片</translation>
        </message>
        <message>
            <source>Directory</source>
            <translation>照片目录</translation>
        </message>
        <message>
            <source>No file manager on this desktop can show the folder %1.</source>
            <translation>此桌面上没有能显示文件夹 %1 的文件管理器。</translation>
        </message>
    </context>
    <context>
        <name>CDeviceListView</name>
        <message>
            <source>Search device
Search device</source>
            <translation>搜索内窥镜
搜索内窥镜</translation>
        </message>
        <message>
            <source>Logout
Exit</source>
            <translation>退出系统
退出</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>状态</translation>
        </message>
        <message>
            <source>ID</source>
            <translation>内窥镜编码</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>内窥镜名称</translation>
        </message>
        <message>
            <source>Auto Connect</source>
            <translation>自动连接</translation>
        </message>
        <message>
            <source>Operation</source>
            <translation>操作</translation>
        </message>
        <message>
            <source>Browse photos</source>
            <translation>查看照片</translation>
        </message>
        <message>
            <source>Directory</source>
            <translation>照片目录</translation>
        </message>
        <message>
            <source>ScreenShare</source>
            <translation>同屏推送</translation>
        </message>
        <message>
            <source>Connection Info</source>
            <translation>连接信息</translation>
        </message>
        <message>
            <source>No camera found. Check that the camera is switched on and joined to the same Wi-Fi network as this computer, and that the firewall lets the cameras' answers from UDP port %1 through. Then search again.</source>
            <translation>未找到内窥镜。请检查内窥镜已开机并与本电脑连接同一个 Wi-Fi 网络，且防火墙允许内窥镜从 UDP 端口 %1 发来的应答通过。然后重新搜索。</translation>
        </message>
        <message>
            <source>No file manager on this desktop can show the folder %1.</source>
            <translation>此桌面上没有能显示文件夹 %1 的文件管理器。</translation>
        </message>
        <message>
            <source>Patient</source>
            <translation>患者</translation>
        </message>
        <message>
            <source>Not filed to a patient</source>
            <translation>未归入患者</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Bind to a patient...</source>
            <translation>绑定到患者...</translation>
        </message>
        <message>
            <source>Unbind (file to no patient)</source>
            <translation>解除绑定（不归入患者）</translation>
        </message>
    </context>
    <context>
        <name>CDeviceSearchWnd</name>
        <message>
            <source>Search</source>
            <translation>搜索</translation>
        </message>
        <message>
            <source>Devices scanning...</source>
            <translation>正在扫描内窥镜，请稍后...</translation>
        </message>
        <message>
            <source>Timing: %d seconds</source>
            <translation>计时：%d 秒</translation>
        </message>
    </context>
    <context>
        <name>CDeviceSession</name>
        <message>
            <source>Connected</source>
            <translation>已连接</translation>
        </message>
        <message>
            <source>Busy</source>
            <translation>忙碌</translation>
        </message>
        <message>
            <source>Disconnected</source>
            <translation>未连接</translation>
        </message>
        <message>
            <source>Connecting...</source>
            <translation>正在连接...</translation>
        </message>
        <message>
            <source>Connection Fail</source>
            <translation>连接失败</translation>
        </message>
        <message>
            <source>Device Busy</source>
            <translation>设备忙碌</translation>
        </message>
        <message>
            <source>Disconnect</source>
            <translation>断开</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>连接</translation>
        </message>
        <message>
            <source>Not used: its code cannot name a folder</source>
            <translation>未使用：其编码不能用作文件夹名称</translation>
        </message>
        <message>
            <source>Not used: its photos would go to the folder of screen pushes, which is emptied at every start</source>
            <translation>未使用：其照片会存入同屏推送的文件夹，而该文件夹每次启动时都会清空</translation>
        </message>
        <message>
            <source>No patient copy: %1</source>
            <translation>未复制给患者：%1</translation>
        </message>
        <message>
            <source>%1 also answers with this code: ignored</source>
            <translation>%1 也以此编号应答：已忽略</translation>
        </message>
        <message>
            <source>Picture sent</source>
            <translation>图片已发送</translation>
        </message>
        <message>
            <source>Picture not sent: the camera is not connected</source>
            <translation>图片未发送：内窥镜未连接</translation>
        </message>
        <message>
            <source>Picture not sent: the connection to the camera ended</source>
            <translation>图片未发送：与内窥镜的连接已断开</translation>
        </message>
    </context>
    <context>
        <name>CDeviceSessionList</name>
        <message>
            <source>The device is not connected!</source>
            <translation>设备未连接！</translation>
        </message>
        <message>
            <source>The image file does not exist or has been deleted</source>
            <translation>图片文件不存在，或者已被删除</translation>
        </message>
    </context>
    <context>
        <name>CDeviceSetDlg</name>
        <message>
            <source>Device settings</source>
            <translation>设备设置</translation>
        </message>
        <message>
            <source>Device code:</source>
            <translation>设备编码:</translation>
        </message>
        <message>
            <source>Device name:</source>
            <translation>设备名称:</translation>
        </message>
        <message>
            <source>Auto Connect:</source>
            <translation>自动连接:</translation>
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
            <source>Fail to save</source>
            <translation>保存失败</translation>
        </message>
        <message>
            <source>Another camera is already called %1. Give this camera a name of its own.</source>
            <translation>已有另一台设备名为 %1。请为此设备另取一个名称。</translation>
        </message>
    </context>
</TS>
