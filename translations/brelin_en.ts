<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AddressPanel</name>
    <message>
        <source>Brelin Login URL</source>
        <translation>Brelin Login URL</translation>
    </message>
    <message>
        <source>Auto URL</source>
        <translation>Auto URL</translation>
    </message>
    <message>
        <source>使用</source>
        <translation>Uses </translation>
    </message>
    <message>
        <source>作为登录入口，比较方便，但是处于二级路由下将无法登录！</source>
        <translation> as the login address: convenient, but it cannot log in behind a second router!</translation>
    </message>
    <message>
        <source>自定义设备地址</source>
        <translation>custom device address</translation>
    </message>
    <message>
        <source>设备地址，第 %1 段</source>
        <translation>device address, part %1</translation>
    </message>
</context>
<context>
    <name>Bar</name>
    <message>
        <source>接收信号强度，信道内收到的全部功率</source>
        <translation>the received signal strength, all the power received in the channel</translation>
    </message>
    <message>
        <source>参考信号接收功率</source>
        <translation>the reference signal&apos;s received power</translation>
    </message>
    <message>
        <source>参考信号接收质量</source>
        <translation>the reference signal&apos;s received quality</translation>
    </message>
    <message>
        <source>信号与干扰加噪声比</source>
        <translation>the signal to interference and noise ratio</translation>
    </message>
    <message>
        <source>3G 接收信号码功率</source>
        <translation>the received signal code power (3G)</translation>
    </message>
    <message>
        <source>3G 每码片能量与干扰之比</source>
        <translation>the energy per chip to interference ratio (3G)</translation>
    </message>
    <message>
        <source>上行共享信道的发射功率，越低越省力</source>
        <translation>the transmit power on the uplink shared channel; lower means an easier link</translation>
    </message>
    <message>
        <source>上行控制信道的发射功率，越低越省力</source>
        <translation>the transmit power on the uplink control channel; lower means an easier link</translation>
    </message>
    <message>
        <source>下行第一码字的调制编码方式，越高速率越高</source>
        <translation>the downlink modulation and coding scheme of the first codeword; higher is faster</translation>
    </message>
    <message>
        <source>下行第二码字的调制编码方式，越高速率越高</source>
        <translation>the downlink modulation and coding scheme of the second codeword; higher is faster</translation>
    </message>
    <message>
        <source>上行调制编码方式，越高速率越高</source>
        <translation>the uplink modulation and coding scheme; higher is faster</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>电池的剩余电量</source>
        <translation>the battery&apos;s remaining charge</translation>
    </message>
    <message>
        <source>很差</source>
        <translation>very poor</translation>
    </message>
    <message>
        <source>较差</source>
        <translation>poor</translation>
    </message>
    <message>
        <source>一般</source>
        <translation>moderate</translation>
    </message>
    <message>
        <source>较好</source>
        <translation>fair</translation>
    </message>
    <message>
        <source>好</source>
        <translation>good</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>刻度 %1 至 %2</source>
        <translation>scale %1 to %2</translation>
    </message>
    <message>
        <source>≥ %1 %2</source>
        <translation>≥ %1 %2</translation>
    </message>
    <message>
        <source>&lt; %1 %2</source>
        <translation>&lt; %1 %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>自 %1 起没有应答</source>
        <translation>Not answering since %1</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>【非官方工具，仅供个人使用】</source>
        <translation> (unofficial tool, for personal use only)</translation>
    </message>
    <message>
        <source>Brelin monitor</source>
        <translation>Brelin monitor</translation>
    </message>
    <message>
        <source>Brelin monitor 已在运行。要试用演示，请先关闭这个窗口，再从菜单启动演示。</source>
        <translation>Brelin monitor is already running. To try the demo, close this window first, then start the demo from the menu.</translation>
    </message>
    <message>
        <source>【演示：模拟设备】</source>
        <translation> (demo: simulated device)</translation>
    </message>
    <message>
        <source>Brelin monitor 已在运行，正在监视 %1。又一次启动要监视 %2：请先关闭这个窗口。</source>
        <translation>Brelin monitor is running already, watching %1. Another start asked for %2: close this window first.</translation>
    </message>
</context>
<context>
    <name>appsettings::WindowSettings</name>
    <message>
        <source>使用 --device 指定的设备：%1</source>
        <translation>Uses the device given by --device: %1</translation>
    </message>
</context>
<context>
    <name>bands::BandPanel</name>
    <message>
        <source>频段测试</source>
        <translation>Band survey</translation>
    </message>
    <message>
        <source>频段测试的记录 %1 无法使用：%2</source>
        <translation>The band survey journal %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>上次频段测试（%1）没有恢复设备原来的频段设置：%2。现在恢复吗？</source>
        <translation>The last band survey (%1) did not restore the device&apos;s original band settings: %2. Restore them now?</translation>
    </message>
    <message>
        <source>已恢复原来的频段设置</source>
        <translation>The original band settings were restored</translation>
    </message>
    <message>
        <source>未能确认恢复原来的频段设置！请在设备上设置：%1。</source>
        <translation>The original band settings could not be confirmed! Set them on the device: %1.</translation>
    </message>
    <message>
        <source>它的文件夹不是文件夹</source>
        <translation>its folder is not a folder</translation>
    </message>
    <message>
        <source>它或它的文件夹是符号链接</source>
        <translation>it or its folder is a symbolic link</translation>
    </message>
    <message>
        <source>它或它的文件夹属于其他用户</source>
        <translation>it or its folder belongs to another user</translation>
    </message>
    <message>
        <source>其他用户可以改写它或它的文件夹</source>
        <translation>other users can write to it or its folder</translation>
    </message>
    <message>
        <source>它不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>无法读取它</source>
        <translation>it cannot be read</translation>
    </message>
    <message>
        <source>它太大了</source>
        <translation>it is too large</translation>
    </message>
    <message>
        <source>它不是频段测试的记录</source>
        <translation>it is not a band survey journal</translation>
    </message>
    <message>
        <source>它是另一台设备的记录</source>
        <translation>it is another device&apos;s journal</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>NetMode-List</source>
        <translation>NetMode-List</translation>
    </message>
    <message>
        <source>显示设备频段</source>
        <translation>Device bands</translation>
    </message>
    <message>
        <source>锁频</source>
        <translation>Lock band</translation>
    </message>
    <message>
        <source>解除</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>这里的3G包括了WCDMA和TD-SCDMA</source>
        <translation>3G here includes WCDMA and TD-SCDMA</translation>
    </message>
    <message>
        <source>Etc-1</source>
        <translation>Etc-1</translation>
    </message>
    <message>
        <source>Etc-2</source>
        <translation>Etc-2</translation>
    </message>
    <message>
        <source>Net Mode</source>
        <translation>Net Mode</translation>
    </message>
    <message>
        <source>在控制台中显示网络模式列表</source>
        <translation>Show the network mode list in the console</translation>
    </message>
</context>
<context>
    <name>bands::SurveyWindow</name>
    <message>
        <source>频段测试</source>
        <translation>Band survey</translation>
    </message>
    <message>
        <source>测试频段：</source>
        <translation>Bands to try:</translation>
    </message>
    <message>
        <source>设备支持的全部LTE频段</source>
        <translation>every LTE band the device supports</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>每个频段采样：</source>
        <translation>Sampling per band:</translation>
    </message>
    <message>
        <source>最长等待服务：</source>
        <translation>Longest wait for service:</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>排名</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>频段</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>服务</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>样本</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>服务用时</source>
        <translation>Time to serve</translation>
    </message>
    <message>
        <source>锁定此频段</source>
        <translation>Lock this band</translation>
    </message>
    <message>
        <source>请等当前操作结束后再开始。</source>
        <translation>Wait until the running operation has ended, then start.</translation>
    </message>
    <message>
        <source>正在恢复原来的频段设置…</source>
        <translation>Restoring the original band settings…</translation>
    </message>
    <message>
        <source>请至少选择一个频段。</source>
        <translation>Tick at least one band.</translation>
    </message>
    <message>
        <source>读取频段设置…</source>
        <translation>Reading the band settings…</translation>
    </message>
    <message>
        <source>采样中</source>
        <translation>sampling</translation>
    </message>
    <message>
        <source>等待服务</source>
        <translation>waiting for service</translation>
    </message>
    <message>
        <source>锁定中</source>
        <translation>locking</translation>
    </message>
    <message>
        <source>B%1（%2/%3）%4，最多还需 %5 秒</source>
        <translation>B%1 (%2/%3) %4, at most %5 s left</translation>
    </message>
    <message>
        <source>有</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>无服务</source>
        <translation>No service</translation>
    </message>
    <message>
        <source>频段测试未能开始（%1）。</source>
        <translation>The band survey could not start (%1).</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>测试已取消，表中为已完成的频段。</source>
        <translation>The survey was cancelled; the table holds the bands finished. </translation>
    </message>
    <message>
        <source>已中止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>测试已中止（%1），表中为已完成的频段。</source>
        <translation>The survey stopped (%1); the table holds the bands finished. </translation>
    </message>
    <message>
        <source>按SINR中位数排序，其次RSRQ，再次RSRP；无服务的频段排在最后。</source>
        <translation>Ranked by median SINR, then RSRQ, then RSRP; bands without service last. </translation>
    </message>
    <message>
        <source>已恢复原来的频段设置（%1）。</source>
        <translation>The original band settings were restored (%1).</translation>
    </message>
    <message>
        <source>未能确认恢复原来的频段设置！请在设备上设置：%1。</source>
        <translation>The original band settings could not be confirmed! Set them on the device: %1.</translation>
    </message>
    <message>
        <source>已锁定B%1：%2</source>
        <translation> Locked B%1: %2</translation>
    </message>
    <message>
        <source>设备没有应答</source>
        <translation>the device did not answer</translation>
    </message>
    <message>
        <source>设备拒绝了请求：%1</source>
        <translation>the device refused the request: %1</translation>
    </message>
    <message>
        <source>设备拒绝了请求：%1（错误 %2）</source>
        <translation>the device refused the request: %1 (error %2)</translation>
    </message>
    <message>
        <source>设备没有确认：%1</source>
        <translation>the device did not confirm it: %1</translation>
    </message>
    <message>
        <source>另一个频段测试或恢复正在进行</source>
        <translation>another band survey or restore of the device is under way</translation>
    </message>
    <message>
        <source>上次频段测试的记录还在等待恢复</source>
        <translation>the journal of an earlier survey still waits for its restore</translation>
    </message>
    <message>
        <source>没有登录</source>
        <translation>not logged in</translation>
    </message>
    <message>
        <source>读取支持的频段：%1</source>
        <translation>reading the supported bands: %1</translation>
    </message>
    <message>
        <source>读取频段设置：%1</source>
        <translation>reading the band settings: %1</translation>
    </message>
    <message>
        <source>设备的频段设置无法原样恢复</source>
        <translation>the device&apos;s band settings could not be sent back as they are</translation>
    </message>
    <message>
        <source>设备不提供LTE频段</source>
        <translation>the device offers no LTE band</translation>
    </message>
    <message>
        <source>设备不提供LTE频段B%1</source>
        <translation>the device does not offer LTE band B%1</translation>
    </message>
    <message>
        <source>无法写入频段测试的记录</source>
        <translation>the survey&apos;s journal could not be written</translation>
    </message>
    <message>
        <source>锁定B%1：%2</source>
        <translation>locking B%1: %2</translation>
    </message>
    <message>
        <source>设备在B%1期间停止应答</source>
        <translation>the device stopped answering during B%1</translation>
    </message>
</context>
<context>
    <name>control::ConsolePanel</name>
    <message>
        <source>Title:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>显示信号</source>
        <translation>Show signal</translation>
    </message>
    <message>
        <source>显示设备信息</source>
        <translation>Device info</translation>
    </message>
    <message>
        <source>显示设备状态</source>
        <translation>Device status</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>请求地址</source>
        <translation>request URL</translation>
    </message>
    <message>
        <source>请求内容</source>
        <translation>request content</translation>
    </message>
    <message>
        <source>显示控制台</source>
        <translation>show the console</translation>
    </message>
    <message>
        <source>隐藏控制台</source>
        <translation>hide the console</translation>
    </message>
    <message>
        <source>导出诊断数据</source>
        <translation>Export diagnostics</translation>
    </message>
    <message>
        <source><byte value="xd"/>
……（应答超过%1 MiB，以下已截断）</source>
        <translation><byte value="xd"/>
… (the answer is larger than %1 MiB: the rest is cut)</translation>
    </message>
    <message>
        <source>应答超过%1 MiB，只显示已读取的部分</source>
        <translation>The answer is larger than %1 MiB: only what was read is shown</translation>
    </message>
</context>
<context>
    <name>control::DeviceControlPanel</name>
    <message>
        <source>搜索所有网络</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>选择首选网络</source>
        <translation>Preferred net</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>Shutdown</translation>
    </message>
    <message>
        <source>蜂窝数据：</source>
        <translation>Mobile data:</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>On</translation>
    </message>
</context>
<context>
    <name>history::HistoryWindow</name>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>服务中断</source>
        <translation>Service lost</translation>
    </message>
    <message>
        <source>服务恢复</source>
        <translation>Service regained</translation>
    </message>
    <message>
        <source>网络制式改变</source>
        <translation>Technology changed</translation>
    </message>
    <message>
        <source>小区改变</source>
        <translation>Cell changed</translation>
    </message>
    <message>
        <source>设备没有应答</source>
        <translation>Device not answering</translation>
    </message>
    <message>
        <source>设备重新应答</source>
        <translation>Device answering again</translation>
    </message>
    <message>
        <source>设备重启</source>
        <translation>Device restarted</translation>
    </message>
    <message>
        <source>数据连接重连</source>
        <translation>Data session reconnected</translation>
    </message>
    <message>
        <source>登录失效</source>
        <translation>Login lost</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 小时</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>本计费月（%1 至 %2）：下行 %3，上行 %4，合计 %5</source>
        <translation>This billing month (%1 to %2): down %3, up %4, total %5</translation>
    </message>
    <message>
        <source>额度 %1 的 %2%</source>
        <translation>%2% of the %1 allowance</translation>
    </message>
    <message>
        <source>这段时间没有流量记录</source>
        <translation>No data usage recorded in this time</translation>
    </message>
    <message>
        <source>深色：下行&#x3000;浅色：上行</source>
        <translation>Dark: down   light: up</translation>
    </message>
    <message>
        <source>还没有历史：%1</source>
        <translation>No history yet: %1</translation>
    </message>
    <message>
        <source>无法使用文件夹 %1 保存历史（%2），不再记录。</source>
        <translation>The folder %1 cannot hold the history (%2); recording has stopped.</translation>
    </message>
    <message>
        <source>%1 不是本程序的历史文件，未改动它；不再记录。</source>
        <translation>%1 is not a history file of this program; it was left untouched and recording has stopped.</translation>
    </message>
    <message>
        <source>%1 由更新的版本写入，未改动它；不再记录。</source>
        <translation>%1 was written by a newer version; it was left untouched and recording has stopped.</translation>
    </message>
    <message>
        <source>历史文件 %1 已损坏，已另存为 %2，并开始新的历史。</source>
        <translation>The history file %1 was damaged: it was set aside as %2 and a new history begun.</translation>
    </message>
    <message>
        <source>磁盘已满，历史 %1 暂不记录。</source>
        <translation>The disk is full: the history %1 is not recorded for now.</translation>
    </message>
    <message>
        <source>无法写入历史 %1（%2），不再记录。</source>
        <translation>The history %1 cannot be written (%2); recording has stopped.</translation>
    </message>
    <message>
        <source>无法使用历史 %1（%2）。</source>
        <translation>The history %1 cannot be used (%2).</translation>
    </message>
    <message>
        <source>范围：</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>30 分钟</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>6 小时</source>
        <translation>6 hours</translation>
    </message>
    <message>
        <source>24 小时</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>7 天</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>30 天</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>From–to</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>最近 30 分钟的实时曲线</source>
        <translation>The live last 30 minutes</translation>
    </message>
    <message>
        <source>导出 PNG</source>
        <translation>Export PNG</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>把每次刷新的读数记入历史</source>
        <translation>Keep every refresh&apos;s reading in the history</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>流量</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>记录到 %1</source>
        <translation>Recording into %1</translation>
    </message>
    <message>
        <source>不记录</source>
        <translation>Not recording</translation>
    </message>
    <message>
        <source>历史设置</source>
        <translation>History settings</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> days</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>原始读数保留：</source>
        <translation>Keep raw readings:</translation>
    </message>
    <message>
        <source>每分钟汇总保留：</source>
        <translation>Keep per-minute summaries:</translation>
    </message>
    <message>
        <source>文件大小上限：</source>
        <translation>Largest file size:</translation>
    </message>
    <message>
        <source>计费月开始日：</source>
        <translation>Billing month starts on day:</translation>
    </message>
    <message>
        <source>每月流量额度：</source>
        <translation>Monthly allowance:</translation>
    </message>
    <message>
        <source>无法写入 %1。</source>
        <translation>%1 cannot be written.</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation>(%1)</translation>
    </message>
</context>
<context>
    <name>login::LoginPanel</name>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Brelin管理员登录密码</source>
        <translation>Brelin administrator login password</translation>
    </message>
    <message>
        <source>管理员密码</source>
        <translation>administrator password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Login State</source>
        <translation>Login State</translation>
    </message>
    <message>
        <source>LoginMode</source>
        <translation>LoginMode</translation>
    </message>
    <message>
        <source>某些少数设备，例如MX310，需要使用旧方法登录</source>
        <translation>A few devices, such as the MX310, need the old login method</translation>
    </message>
    <message>
        <source>推荐大部分设备使用该方法登录</source>
        <translation>Recommended for most devices</translation>
    </message>
    <message>
        <source>适用于各种老版UI设备登录</source>
        <translation>For devices with an old web interface</translation>
    </message>
    <message>
        <source>无法使用系统密钥环保存管理员密码，本次运行中输入的密码不会被保存。</source>
        <translation>The administrator password cannot be kept in the system keyring; the password typed in this run will not be saved.</translation>
    </message>
    <message>
        <source>密码存储</source>
        <translation>Password storage</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation>(%1)</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>操作失败！POST内容错误</source>
        <translation>Failed! The POST content is wrong</translation>
    </message>
    <message>
        <source>操作失败！未知错误！</source>
        <translation>Failed! Unknown error!</translation>
    </message>
    <message>
        <source>操作失败！固件不支持该功能或API无效！</source>
        <translation>Failed! The firmware does not support this, or the API is not valid!</translation>
    </message>
    <message>
        <source>操作失败！没有权限！</source>
        <translation>Failed! No permission!</translation>
    </message>
    <message>
        <source>操作失败！系统繁忙，指令未予相应！</source>
        <translation>Failed! The system is busy and did not respond to the command!</translation>
    </message>
    <message>
        <source>操作失败！没有关于此错误的说明！</source>
        <translation>Failed! There is no description of this error!</translation>
    </message>
    <message>
        <source>操作失败！提交的参数错误！</source>
        <translation>Failed! The parameters sent are wrong!</translation>
    </message>
    <message>
        <source>操作失败！写入错误！</source>
        <translation>Failed! Write error!</translation>
    </message>
    <message>
        <source>操作失败！用户名无效！</source>
        <translation>Failed! The user name is not valid!</translation>
    </message>
    <message>
        <source>操作失败！密码无效！</source>
        <translation>Failed! The password is not valid!</translation>
    </message>
    <message>
        <source>操作失败！用户已登录！</source>
        <translation>Failed! The user is logged in already!</translation>
    </message>
    <message>
        <source>操作失败！用户名或密码无效！</source>
        <translation>Failed! The user name or password is not valid!</translation>
    </message>
    <message>
        <source>操作失败！用户名或密码多次错误，达到限制！</source>
        <translation>Failed! Too many wrong user names or passwords, the limit is reached!</translation>
    </message>
    <message>
        <source>操作失败！令牌无效！</source>
        <translation>Failed! The token is not valid!</translation>
    </message>
    <message>
        <source>操作失败！需要登录！</source>
        <translation>Failed! A login is needed!</translation>
    </message>
    <message>
        <source>操作失败！提交错误或SIM卡无效！</source>
        <translation>Failed! Wrong request, or the SIM card is not valid!</translation>
    </message>
    <message>
        <source>操作失败！提交错误，UMTS和LTE至少需选择一个频段！</source>
        <translation>Failed! Wrong request: choose at least one UMTS and one LTE band!</translation>
    </message>
    <message>
        <source>操作失败！无法连接设备或设备未应答！</source>
        <translation>Failed! The device cannot be reached or did not answer!</translation>
    </message>
    <message>
        <source>操作已成功！</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>登录失败！用户名无效</source>
        <translation>Login failed! The user name is not valid</translation>
    </message>
    <message>
        <source>登录失败！密码错误</source>
        <translation>Login failed! Wrong password</translation>
    </message>
    <message>
        <source>登录失败！当前登录操作太频繁，请稍后重试！</source>
        <translation>Login failed! Too many logins just now, please try again later!</translation>
    </message>
    <message>
        <source>登录失败！登录无效，可能密码无效或登录方式不对！</source>
        <translation>Login failed! The password may be wrong, or the login mode is not the right one!</translation>
    </message>
    <message>
        <source>登录失败！多次登录失败，已经被禁止登录，请稍后或重启设备后再试！</source>
        <translation>Login failed! After repeated failures logins are blocked: try again later or after restarting the device!</translation>
    </message>
    <message>
        <source>登录失败！登录入口选择错误或当前网络中没有Brelin设备！</source>
        <translation>Login failed! Wrong login address, or there is no Brelin device on this network!</translation>
    </message>
    <message>
        <source>已登录！</source>
        <translation>Logged in!</translation>
    </message>
    <message>
        <source>未登录！</source>
        <translation>Not logged in!</translation>
    </message>
    <message>
        <source>密钥环没有应答</source>
        <translation>the keyring did not answer</translation>
    </message>
    <message>
        <source>网页登录组件未安装，请安装软件包 brelin-monitor-weblogin</source>
        <translation>The web login component is not installed: install the package brelin-monitor-weblogin</translation>
    </message>
    <message>
        <source>锁频中...</source>
        <translation>Locking bands...</translation>
    </message>
    <message>
        <source>解除中...</source>
        <translation>Releasing...</translation>
    </message>
    <message>
        <source>的固件无法查询硬件支持的频段，故显示了当前开启的频段！若锁过频段，显示的会不全，请解除锁定后再获取！</source>
        <translation>: this firmware cannot list the bands the hardware supports, so the bands now enabled are shown! After a band lock the list is incomplete: release the lock, then read again!</translation>
    </message>
    <message>
        <source>内容含超长行，已每4096个字符换行显示</source>
        <translation>The content has very long lines; they are broken every 4096 characters</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>（可用）</source>
        <translation> (available)</translation>
    </message>
    <message>
        <source>（禁用）</source>
        <translation> (forbidden)</translation>
    </message>
    <message>
        <source>搜索网络</source>
        <translation>Search networks</translation>
    </message>
    <message>
        <source>继续操作将使网络断开，找网可能需要一两分钟时间，是否继续？</source>
        <translation>Going on disconnects the network, and the search may take a minute or two. Continue?</translation>
    </message>
    <message>
        <source>请输入编号来注册网络，不输入或输入错误将保持现状：</source>
        <translation>Type the number of the network to register on; nothing or a wrong number keeps things as they are:</translation>
    </message>
    <message>
        <source>……（另有%1项未列出）</source>
        <translation>… (%1 more not listed)</translation>
    </message>
    <message>
        <source>设备没有应答！</source>
        <translation>The device did not answer!</translation>
    </message>
    <message>
        <source>由于没有自动登录成功，可能仅显示了部分信息！</source>
        <translation>The automatic login failed, so only part of the information may be shown!</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>文件未打开</source>
        <translation>the file is not open</translation>
    </message>
    <message>
        <source>无服务</source>
        <translation>No service</translation>
    </message>
    <message>
        <source>导出诊断数据</source>
        <translation>Export diagnostics</translation>
    </message>
    <message>
        <source>导出失败！设备未应答</source>
        <translation>Export failed! The device did not answer</translation>
    </message>
    <message>
        <source>导出失败！无法写入文件：</source>
        <translation>Export failed! The file cannot be written: </translation>
    </message>
    <message>
        <source>诊断数据已导出</source>
        <translation>Diagnostics exported</translation>
    </message>
    <message>
        <source>……另有%1处</source>
        <translation>… and %1 more places</translation>
    </message>
    <message>
        <source>未发现需要移除的隐私数据。</source>
        <translation>No private data to remove was found.</translation>
    </message>
    <message>
        <source>已移除以下隐私数据（替换为同样长度和形式的占位符）：
</source>
        <translation>This private data was removed (replaced by placeholders of the same length and form):
</translation>
    </message>
    <message>
        <source>诊断数据已写入：
%1

%2</source>
        <translation>The diagnostics were written to:
%1

%2</translation>
    </message>
    <message>
        <source>这不是一个普通文件</source>
        <translation>this is not a regular file</translation>
    </message>
</context>
<context>
    <name>monitor::HistoryPlot</name>
    <message>
        <source>信号历史图</source>
        <translation>signal history plot</translation>
    </message>
    <message>
        <source>无数据</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>monitor::HistoryWindow</name>
    <message>
        <source>信号历史</source>
        <translation>Signal history</translation>
    </message>
    <message>
        <source>时间范围：</source>
        <translation>Time span:</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>竖线：小区变化（PCI、频段或制式）；颜色同信号条</source>
        <translation>Vertical lines: cell changes (PCI, band or technology); colours as on the signal bars</translation>
    </message>
    <message>
        <source>当前小区：%1  PCI %2  %3</source>
        <translation>Current cell: %1  PCI %2  %3</translation>
    </message>
</context>
<context>
    <name>monitor::MonitorPanel</name>
    <message>
        <source>CSV 记录</source>
        <translation>CSV log</translation>
    </message>
    <message>
        <source>每次刷新在 CSV 文件中记录一行</source>
        <translation>A row in a CSV file at every refresh</translation>
    </message>
    <message>
        <source>记录CSV</source>
        <translation>CSV log</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>信号历史：最近 30 分钟的电平和小区变化</source>
        <translation>Signal history: levels and cell changes of the last 30 minutes</translation>
    </message>
    <message>
        <source>每次刷新记录一行到文件：</source>
        <translation>A row at every refresh into the file:</translation>
    </message>
    <message>
        <source>记录到 </source>
        <translation>Logging to </translation>
    </message>
    <message>
        <source>无法写入 CSV 文件：%1
（%2）
记录已停止。</source>
        <translation>The CSV file cannot be written: %1
(%2)
The log has stopped.</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>自动刷新</source>
        <translation>Auto refresh</translation>
    </message>
</context>
<context>
    <name>monitor::ReadoutPanel</name>
    <message>
        <source>PUSCH/PUCCH TxPower</source>
        <translation>PUSCH/PUCCH TxPower</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Band Width</source>
        <translation>Band Width</translation>
    </message>
    <message>
        <source>DL Freq</source>
        <translation>DL Freq</translation>
    </message>
    <message>
        <source>UL Freq</source>
        <translation>UL Freq</translation>
    </message>
    <message>
        <source>TDD Config</source>
        <translation>TDD Config</translation>
    </message>
    <message>
        <source>Neighbor PCI</source>
        <translation>Neighbor PCI</translation>
    </message>
    <message>
        <source>RRC State</source>
        <translation>RRC State</translation>
    </message>
    <message>
        <source>NetType</source>
        <translation>NetType</translation>
    </message>
    <message>
        <source>Cur Time</source>
        <translation>Cur Time</translation>
    </message>
    <message>
        <source>Primary DNS</source>
        <translation>Primary DNS</translation>
    </message>
    <message>
        <source>Total Time</source>
        <translation>Total Time</translation>
    </message>
    <message>
        <source>Secondary DNS</source>
        <translation>Secondary DNS</translation>
    </message>
    <message>
        <source>Cur DL</source>
        <translation>Cur DL</translation>
    </message>
    <message>
        <source>Cur UL</source>
        <translation>Cur UL</translation>
    </message>
    <message>
        <source>Total DL</source>
        <translation>Total DL</translation>
    </message>
    <message>
        <source>Total UL</source>
        <translation>Total UL</translation>
    </message>
    <message>
        <source>DL Rate</source>
        <translation>DL Rate</translation>
    </message>
    <message>
        <source>UL Rate</source>
        <translation>UL Rate</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>切换速率单位（字节/秒或比特/秒）</source>
        <translation>Switch the rate unit (bytes or bits per second)</translation>
    </message>
</context>
<context>
    <name>notify::AllowanceWatch</name>
    <message>
        <source>本计费月（%1 起）已用 %2，额度 %3。</source>
        <translation>This billing month (from %1): %2 used of %3.</translation>
    </message>
    <message>
        <source>流量额度已用完</source>
        <translation>Data allowance used up</translation>
    </message>
    <message>
        <source>流量额度已用 80%</source>
        <translation>80% of the data allowance used</translation>
    </message>
</context>
<context>
    <name>notify::EventWatcher</name>
    <message>
        <source>无服务</source>
        <translation>No service</translation>
    </message>
    <message>
        <source>设备没有应答</source>
        <translation>Device not answering</translation>
    </message>
    <message>
        <source>%1 自 %2 起没有应答。</source>
        <translation>%1 has not answered since %2.</translation>
    </message>
    <message>
        <source>设备重新应答</source>
        <translation>Device answering again</translation>
    </message>
    <message>
        <source>%1 在 %2 重新应答。</source>
        <translation>%1 answered again at %2.</translation>
    </message>
    <message>
        <source>服务中断</source>
        <translation>Service lost</translation>
    </message>
    <message>
        <source>自 %1 起没有移动网络服务。</source>
        <translation>No mobile network service since %1.</translation>
    </message>
    <message>
        <source>服务恢复</source>
        <translation>Service regained</translation>
    </message>
    <message>
        <source>%1 起又有 %2 服务。</source>
        <translation>%2 service again since %1.</translation>
    </message>
    <message>
        <source>网络制式改变</source>
        <translation>Network technology changed</translation>
    </message>
    <message>
        <source>%1 → %2（%3）</source>
        <translation>%1 → %2 (%3)</translation>
    </message>
    <message>
        <source>信号恢复</source>
        <translation>Signal recovered</translation>
    </message>
    <message>
        <source>%1 起信号高于阈值。</source>
        <translation>Signal above the threshold since %1.</translation>
    </message>
    <message>
        <source>信号弱</source>
        <translation>Weak signal</translation>
    </message>
    <message>
        <source>自 %1 起信号低于阈值（%2）。</source>
        <translation>Signal below the threshold since %1 (%2).</translation>
    </message>
</context>
<context>
    <name>notify::Tray</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 小时</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>最后应答：%1前</source>
        <translation>Last answer: %1 ago</translation>
    </message>
    <message>
        <source>还没有读数</source>
        <translation>No reading yet</translation>
    </message>
    <message>
        <source>自 %1 起没有应答</source>
        <translation>Not answering since %1</translation>
    </message>
    <message>
        <source>隐藏窗口</source>
        <translation>Hide window</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>自动刷新</source>
        <translation>Auto refresh</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关闭窗口时留在托盘</source>
        <translation>Close to the tray</translation>
    </message>
    <message>
        <source>启动时只显示托盘图标</source>
        <translation>Start in the tray</translation>
    </message>
    <message>
        <source>通知：设备没有应答、重新应答</source>
        <translation>Notify: device not answering, answering again</translation>
    </message>
    <message>
        <source>通知：服务中断、恢复</source>
        <translation>Notify: service lost, regained</translation>
    </message>
    <message>
        <source>通知：信号弱</source>
        <translation>Notify: weak signal</translation>
    </message>
    <message>
        <source>通知：网络制式改变</source>
        <translation>Notify: technology change</translation>
    </message>
    <message>
        <source>通知：流量额度</source>
        <translation>Notify: data allowance</translation>
    </message>
    <message>
        <source>演示中也发通知</source>
        <translation>Notify in the demo too</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
</context>
</TS>
