<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>CAuditAction</name>
        <message>
            <source>Login</source>
            <translation>登录</translation>
        </message>
        <message>
            <source>Failed login</source>
            <translation>登录失败</translation>
        </message>
        <message>
            <source>Logout</source>
            <translation>退出登录</translation>
        </message>
        <message>
            <source>Automatic logoff</source>
            <translation>自动注销</translation>
        </message>
        <message>
            <source>Patient record opened</source>
            <translation>打开病历</translation>
        </message>
        <message>
            <source>Photos opened</source>
            <translation>打开照片</translation>
        </message>
        <message>
            <source>Photo stored</source>
            <translation>照片已保存</translation>
        </message>
        <message>
            <source>Photo filed for patient</source>
            <translation>照片归入患者</translation>
        </message>
        <message>
            <source>Photo deleted</source>
            <translation>照片已删除</translation>
        </message>
        <message>
            <source>Photo moved</source>
            <translation>照片已移动</translation>
        </message>
        <message>
            <source>Photo exported</source>
            <translation>照片已导出</translation>
        </message>
        <message>
            <source>Photo printed</source>
            <translation>照片已打印</translation>
        </message>
        <message>
            <source>Photo pushed to a camera</source>
            <translation>照片推送到相机</translation>
        </message>
        <message>
            <source>Patient added</source>
            <translation>添加患者</translation>
        </message>
        <message>
            <source>Patient changed</source>
            <translation>修改患者</translation>
        </message>
        <message>
            <source>Patient deleted</source>
            <translation>删除患者</translation>
        </message>
        <message>
            <source>Camera bound</source>
            <translation>绑定相机</translation>
        </message>
        <message>
            <source>Camera binding cleared</source>
            <translation>解除相机绑定</translation>
        </message>
        <message>
            <source>Account added</source>
            <translation>添加账号</translation>
        </message>
        <message>
            <source>Account changed</source>
            <translation>修改账号</translation>
        </message>
        <message>
            <source>Account deleted</source>
            <translation>删除账号</translation>
        </message>
        <message>
            <source>Settings changed</source>
            <translation>修改设置</translation>
        </message>
        <message>
            <source>Backup made</source>
            <translation>已备份</translation>
        </message>
        <message>
            <source>Backup verified</source>
            <translation>已校验备份</translation>
        </message>
        <message>
            <source>Backup restored</source>
            <translation>已恢复备份</translation>
        </message>
        <message>
            <source>Audit trail viewed</source>
            <translation>查看审计日志</translation>
        </message>
        <message>
            <source>Audit trail exported</source>
            <translation>导出审计日志</translation>
        </message>
        <message>
            <source>done</source>
            <translation>完成</translation>
        </message>
        <message>
            <source>refused</source>
            <translation>拒绝</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>失败</translation>
        </message>
    </context>
    <context>
        <name>CAuditChain</name>
        <message>
            <source>The audit trail is intact: %1 rows.</source>
            <translation>审计日志完整：共 %1 行。</translation>
        </message>
        <message>
            <source>Row %1 is missing: it was deleted.</source>
            <translation>第 %1 行缺失：已被删除。</translation>
        </message>
        <message>
            <source>Row %1 was changed: it does not match its hash.</source>
            <translation>第 %1 行已被修改：与其哈希值不符。</translation>
        </message>
        <message>
            <source>The rows from %1 on are missing: the newest rows were cut off.</source>
            <translation>从第 %1 行起缺失：最新的记录被截掉了。</translation>
        </message>
        <message>
            <source>Row %1 differs from the copy of its hash kept beside the database.</source>
            <translation>第 %1 行与数据库旁保存的哈希副本不符。</translation>
        </message>
        <message>
            <source>The file that keeps the newest row's hash beside the database is missing (last row %1).</source>
            <translation>数据库旁保存最新行哈希的文件缺失（最后一行为 %1）。</translation>
        </message>
        <message>
            <source>The audit trail cannot be read.</source>
            <translation>无法读取审计日志。</translation>
        </message>
    </context>
    <context>
        <name>CAuditModel</name>
        <message>
            <source>No.</source>
            <translation>序号</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>时间</translation>
        </message>
        <message>
            <source>Account</source>
            <translation>账号</translation>
        </message>
        <message>
            <source>PC</source>
            <translation>电脑</translation>
        </message>
        <message>
            <source>Action</source>
            <translation>操作</translation>
        </message>
        <message>
            <source>Patient ID</source>
            <translation>患者编号</translation>
        </message>
        <message>
            <source>Photo</source>
            <translation>照片</translation>
        </message>
        <message>
            <source>SHA-256</source>
            <translation>SHA-256</translation>
        </message>
        <message>
            <source>Result</source>
            <translation>结果</translation>
        </message>
        <message>
            <source>Detail</source>
            <translation>详情</translation>
        </message>
    </context>
    <context>
        <name>CAuditPage</name>
        <message>
            <source>All</source>
            <translation>全部</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>查询</translation>
        </message>
        <message>
            <source>Export CSV...</source>
            <translation>导出 CSV...</translation>
        </message>
        <message>
            <source>From:</source>
            <translation>从：</translation>
        </message>
        <message>
            <source>To:</source>
            <translation>到：</translation>
        </message>
        <message>
            <source>Account:</source>
            <translation>账号：</translation>
        </message>
        <message>
            <source>Patient ID:</source>
            <translation>患者编号：</translation>
        </message>
        <message>
            <source>Action:</source>
            <translation>操作：</translation>
        </message>
        <message numerus="yes">
            <source>%n event(s)</source>
            <translation>
                <numerusform>%n 条记录</numerusform>
            </translation>
        </message>
        <message>
            <source>Export the audit trail</source>
            <translation>导出审计日志</translation>
        </message>
        <message>
            <source>CSV files (*.csv)</source>
            <translation>CSV 文件 (*.csv)</translation>
        </message>
        <message>
            <source>The file %1 cannot be written.</source>
            <translation>无法写入文件 %1。</translation>
        </message>
    </context>
    <context>
        <name>CLogoffSettingsBox</name>
        <message>
            <source>Automatic logoff</source>
            <translation>自动注销</translation>
        </message>
        <message>
            <source> min</source>
            <translation> 分钟</translation>
        </message>
        <message>
            <source>Never</source>
            <translation>从不</translation>
        </message>
        <message>
            <source>The window returns to the login after this many minutes without use; cameras stay connected and their photos are still received.</source>
            <translation>无人操作达到此分钟数后窗口回到登录界面；相机保持连接，照片照常接收。</translation>
        </message>
        <message>
            <source>Log off when idle for:</source>
            <translation>空闲多久后注销：</translation>
        </message>
    </context>
    <context>
        <name>CRights</name>
        <message>
            <source>Administrator</source>
            <translation>管理员</translation>
        </message>
        <message>
            <source>Dentist</source>
            <translation>牙医</translation>
        </message>
        <message>
            <source>Assistant</source>
            <translation>助理</translation>
        </message>
        <message>
            <source>view photos</source>
            <translation>查看照片</translation>
        </message>
        <message>
            <source>take photos and bind cameras</source>
            <translation>拍照和绑定相机</translation>
        </message>
        <message>
            <source>edit patients</source>
            <translation>编辑患者</translation>
        </message>
        <message>
            <source>delete photos and patients</source>
            <translation>删除照片和患者</translation>
        </message>
        <message>
            <source>export and print</source>
            <translation>导出和打印</translation>
        </message>
        <message>
            <source>change settings</source>
            <translation>修改设置</translation>
        </message>
        <message>
            <source>manage accounts</source>
            <translation>管理账号</translation>
        </message>
        <message>
            <source>read the audit trail</source>
            <translation>查看审计日志</translation>
        </message>
        <message>
            <source>Your role (%1) may not %2.</source>
            <translation>您的角色（%1）无权%2。</translation>
        </message>
    </context>
</TS>
