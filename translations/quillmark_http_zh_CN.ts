<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CHttpService</name>
        <message>
            <source>Starting up...</source>
            <translation>正在启动...</translation>
        </message>
        <message>
            <source>Started</source>
            <translation>已启动</translation>
        </message>
        <message>
            <source>Startup errors</source>
            <translation>启动错误</translation>
        </message>
        <message>
            <source>Failed to create HTTP root directory</source>
            <translation>HTTP根目录创建失败</translation>
        </message>
        <message>
            <source>Service Status</source>
            <translation>服务器状态</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>端口</translation>
        </message>
    </context>
</TS>
