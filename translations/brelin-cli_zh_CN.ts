<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>BrelinCli</name>
    <message>
        <source>the device&apos;s base URL (default: $BRELIN_DEVICE, else http://192.168.8.1);
serve and mqtt: NAME=URL, once for each device</source>
        <translation>设备的基础 URL（默认：$BRELIN_DEVICE，否则 http://192.168.8.1）；
serve 和 mqtt：NAME=URL，每台设备一次</translation>
    </message>
    <message>
        <source>time-out of each request to the device in milliseconds (default 30000;
serve and mqtt: 5000)</source>
        <translation>每个发往设备的请求的超时，单位毫秒（默认 30000；
serve 和 mqtt：5000）</translation>
    </message>
    <message>
        <source>print JSON (one object; watch: one object a line)</source>
        <translation>输出 JSON（一个对象；watch：每行一个对象）</translation>
    </message>
    <message>
        <source>read the administrator password from the first line of standard input</source>
        <translation>从标准输入的第一行读取管理员密码</translation>
    </message>
    <message>
        <source>login method: new (salted SHA-256, default) or old (Base64)</source>
        <translation>登录方式：new（加盐 SHA-256，默认）或 old（Base64）</translation>
    </message>
    <message>
        <source>the language of the messages: zh or en (default: the desktop&apos;s;
C and POSIX: en)</source>
        <translation>消息的语言：zh 或 en（默认：桌面的语言；
C 和 POSIX：en）</translation>
    </message>
    <message>
        <source>show help (after a command: that command&apos;s help)</source>
        <translation>显示帮助（在命令之后：该命令的帮助）</translation>
    </message>
    <message>
        <source>show the version (also -V)</source>
        <translation>显示版本（也可用 -V）</translation>
    </message>
    <message>
        <source>Reads every document the tool reads (the home page&apos;s status and headers only; the
network scan with --with-scan) and writes them to FILE as JSON: the tool&apos;s version, the
time, and for each request its method, path, status, the header fields that matter and
the body. FILE &quot;-&quot; writes it to standard output. Private data is always removed,
replaced by placeholders of the same length and shape (a 15-digit IMEI stays 15
digits); the file lists what was removed and where. Removed:
</source>
        <translation>读取本工具读取的每个文档（主页只读状态和头部；网络搜索需 --with-scan），
并以 JSON 写入 FILE：工具的版本、时间，以及每个请求的方法、路径、状态、
相关的头部字段和正文。FILE 为 &quot;-&quot; 时写到标准输出。私密数据总会被删除，
以同样长度和形式的占位符代替（15 位的 IMEI 仍是 15 位）；文件列出删除了
什么以及在哪里。删除的内容：
</translation>
    </message>
    <message>
        <source>What such an element, attribute or member holds is removed whatever its form (CDATA,
elements within, JSON escapes, numbers); an answer that cannot be read through is
replaced whole. A value found is replaced wherever it occurs in the file.
brelin-sim --replay FILE serves the capture again.</source>
        <translation>这些元素、属性或成员所含的内容无论以何种形式出现（CDATA、内嵌元素、JSON 转义、数字）
都会被删除；无法完整读取的应答整体替换。找到的值在文件中出现的每一处都会被替换。
brelin-sim --replay FILE 可以再次提供该记录。</translation>
    </message>
    <message>
        <source>signal levels and the serving cell</source>
        <translation>信号电平和服务小区</translation>
    </message>
    <message>
        <source>RSRP, RSRQ, SINR, RSSI (RSCP and EC/IO on 3G), band, channel with its frequencies, PCI,
cell id, area code, neighbours. JSON keys carry their units (rsrp_dbm, dl_freq_mhz);
what the device does not report, or what does not apply to the technology in use, is null.</source>
        <translation>RSRP、RSRQ、SINR、RSSI（3G 下为 RSCP 和 EC/IO）、频段、信道及其频率、PCI、
小区 ID、区域码、邻区。JSON 键带有单位（rsrp_dbm、dl_freq_mhz）；
设备不报告的值，或不适用于当前技术的值，为 null。</translation>
    </message>
    <message>
        <source>operator, network type, mobile data, battery, DNS</source>
        <translation>运营商、网络类型、移动数据、电池、DNS</translation>
    </message>
    <message>
        <source>traffic counters, rates and connection times</source>
        <translation>流量计数、速率和连接时间</translation>
    </message>
    <message>
        <source>Text as the window shows it; JSON in bytes, bytes per second and seconds.</source>
        <translation>文本与窗口所示相同；JSON 以字节、字节每秒和秒为单位。</translation>
    </message>
    <message>
        <source>the device&apos;s information document, one element a line</source>
        <translation>设备的信息文档，每行一个元素</translation>
    </message>
    <message>
        <source>repeat `signal` until interrupted</source>
        <translation>重复 `signal` 直到被中断</translation>
    </message>
    <message>
        <source>One line (with --json one JSON object) per reading, written at once. SIGINT or SIGTERM
ends it cleanly. A reading the device does not answer is skipped with a note on stderr.</source>
        <translation>每次读数一行（使用 --json 时为一个 JSON 对象），立即写出。SIGINT 或 SIGTERM
会干净地结束它。设备未应答的读数会被跳过，并在 stderr 上注明。</translation>
    </message>
    <message>
        <source>seconds between readings (default 2, at least 0.1)</source>
        <translation>两次读数之间的秒数（默认 2，至少 0.1）</translation>
    </message>
    <message>
        <source>also append each reading to FILE as a CSV row (the window&apos;s log columns;
a header first when the file is new or empty)</source>
        <translation>同时把每次读数作为一行 CSV 追加到 FILE（窗口日志的列；
文件为新文件或为空时先写表头）</translation>
    </message>
    <message>
        <source>end after N readings</source>
        <translation>N 次读数后结束</translation>
    </message>
    <message>
        <source>supported and current network mode and bands</source>
        <translation>支持的和当前的网络模式及频段</translation>
    </message>
    <message>
        <source>Lists the network modes and bands the device supports, marking those in force, with
the names lock accepts.</source>
        <translation>列出设备支持的网络模式和频段，标出正在生效的，以及 lock 接受的名称。</translation>
    </message>
    <message>
        <source>lock the radio to a network mode and bands</source>
        <translation>把无线电锁定到一种网络模式和若干频段</translation>
    </message>
    <message>
        <source>Sends the same request as the window&apos;s &quot;Lock band&quot; button for the same choice: the
bands not named keep what is in force. Only modes and bands the device supports can be
chosen.</source>
        <translation>对同样的选择发送与窗口的“锁频”相同的请求：未指定的频段保持现状。
只能选择设备支持的模式和频段。</translation>
    </message>
    <message>
        <source>auto, 2g (gsm), 3g, lte (4g), 3g-2g, lte-2g, lte-3g, 3g-4g, evdo-1x, 1x,
evdo, or a mode code such as 0302</source>
        <translation>auto、2g（gsm）、3g、lte（4g）、3g-2g、lte-2g、lte-3g、3g-4g、evdo-1x、1x、
evdo，或模式代码，例如 0302</translation>
    </message>
    <message>
        <source>LTE bands by number, e.g. 3,7,20 (or B3,B7,B20; none: no LTE band)</source>
        <translation>按编号的 LTE 频段，例如 3,7,20（或 B3,B7,B20；none：不用 LTE 频段）</translation>
    </message>
    <message>
        <source>GSM/UMTS/CDMA bands by name or bit, e.g. gsm900,dcs1800,umts-b1
(names as `bands` lists them; none: no such band)</source>
        <translation>按名称或位的 GSM/UMTS/CDMA 频段，例如 gsm900,dcs1800,umts-b1
（名称如 `bands` 所列；none：不用此类频段）</translation>
    </message>
    <message>
        <source>release the lock: automatic mode, all bands</source>
        <translation>解除锁定：自动模式，全部频段</translation>
    </message>
    <message>
        <source>find the LTE band that serves best here, then put the device back</source>
        <translation>找出此处服务最好的 LTE 频段，然后恢复设备</translation>
    </message>
    <message>
        <source>Locks the device to each LTE band alone (the request of `lock --mode lte --lte N`),
waits until the radio serves on it (or the settle time passes: no service), samples the
signal for the dwell time and ranks the bands by median SINR, then RSRQ, then RSRP;
bands without service come last. Progress on stderr, the ranking on stdout (--json: one
object with &quot;bands&quot; in rank order, &quot;best&quot; and &quot;restored&quot;).
However it ends (done, refused, SIGINT or SIGTERM) the device gets back the settings it
had, read back to confirm. Until then a journal under $XDG_STATE_HOME/brelin-monitor
keeps them; after a crash or kill -9, `survey --restore` puts them back.
Exit status: 0 done, 1 refused or not restored, 2 wrong usage, 130 after SIGINT.</source>
        <translation>依次把设备单独锁定到每个 LTE 频段（即 `lock --mode lte --lte N` 的请求），
等待无线电在该频段上提供服务（或稳定时间已过：无服务），在驻留时间内
采样信号，并按 SINR 中位数、然后 RSRQ、然后 RSRP 对频段排名；无服务的
频段排在最后。进度写到 stderr，排名写到 stdout（--json：一个对象，含按名次
排列的 &quot;bands&quot;、&quot;best&quot; 和 &quot;restored&quot;）。
无论如何结束（完成、被拒绝、SIGINT 或 SIGTERM），设备都会恢复原有的设置，
并读回确认。在此之前，$XDG_STATE_HOME/brelin-monitor 下的日志保存这些设置；
崩溃或 kill -9 之后，`survey --restore` 会把它们恢复。
退出状态：0 完成，1 被拒绝或未恢复，2 用法错误，130 收到 SIGINT 之后。</translation>
    </message>
    <message>
        <source>LTE bands to try, e.g. 1,3,7,20 (default: every band the device offers)</source>
        <translation>要尝试的 LTE 频段，例如 1,3,7,20（默认：设备提供的每个频段）</translation>
    </message>
    <message>
        <source>seconds of sampling per band (default 20)</source>
        <translation>每个频段的采样秒数（默认 20）</translation>
    </message>
    <message>
        <source>longest wait in seconds for the radio to serve on a band (default 30)</source>
        <translation>等待无线电在一个频段上提供服务的最长秒数（默认 30）</translation>
    </message>
    <message>
        <source>after restoring, lock the best band (as `lock --mode lte --lte N`)</source>
        <translation>恢复之后，锁定最好的频段（如 `lock --mode lte --lte N`）</translation>
    </message>
    <message>
        <source>put back the settings an unfinished survey left in its journal</source>
        <translation>恢复未完成的频段测量留在其日志中的设置</translation>
    </message>
    <message>
        <source>search the mobile networks in reach</source>
        <translation>搜索可及范围内的移动网络</translation>
    </message>
    <message>
        <source>The device drops its connection while it searches, which can take a few minutes; a
note on stderr says it is running. Lists each network as the window does: index,
operator, technology, availability (JSON: index, name, numeric, rat, technology,
state, available).</source>
        <translation>搜索期间设备会断开连接，可能需要几分钟；stderr 上的提示说明搜索正在进行。
像窗口那样列出每个网络：序号、运营商、技术、可用性（JSON：index、name、
numeric、rat、technology、state、available）。</translation>
    </message>
    <message>
        <source>register on the network with this index of `networks`</source>
        <translation>注册到 `networks` 中具有此序号的网络</translation>
    </message>
    <message>
        <source>Searches first (as `networks`), then registers on the entry whose index is exactly
INDEX. With --auto, returns to automatic selection instead.</source>
        <translation>先搜索（如 `networks`），然后注册到序号恰为 INDEX 的条目。
使用 --auto 时则改回自动选择。</translation>
    </message>
    <message>
        <source>automatic network selection</source>
        <translation>自动选择网络</translation>
    </message>
    <message>
        <source>restart the device</source>
        <translation>重启设备</translation>
    </message>
    <message>
        <source>Asks for confirmation on a terminal; without a terminal it needs --yes.</source>
        <translation>在终端上会请求确认；没有终端时需要 --yes。</translation>
    </message>
    <message>
        <source>do not ask</source>
        <translation>不询问</translation>
    </message>
    <message>
        <source>switch the device off</source>
        <translation>关闭设备</translation>
    </message>
    <message>
        <source>switch mobile data on or off</source>
        <translation>打开或关闭移动数据</translation>
    </message>
    <message>
        <source>GET a document and print the answer (the raw console)</source>
        <translation>GET 一个文档并打印应答（原始控制台）</translation>
    </message>
    <message>
        <source>PATH below the device&apos;s base URL, e.g. /api/device/signal.</source>
        <translation>设备基础 URL 之下的 PATH，例如 /api/device/signal。</translation>
    </message>
    <message>
        <source>do not log in first</source>
        <translation>不先登录</translation>
    </message>
    <message>
        <source>POST a request document and print the device&apos;s verdict</source>
        <translation>POST 一个请求文档并打印设备的结论</translation>
    </message>
    <message>
        <source>BODY is the inner part of the request document, e.g. &quot;&lt;dataswitch&gt;1&lt;/dataswitch&gt;&quot;;
the XML prolog with &lt;request&gt; and the closing &lt;/request&gt; are added. BODY &quot;-&quot; reads it
from standard input.</source>
        <translation>BODY 是请求文档的内部，例如 &quot;&lt;dataswitch&gt;1&lt;/dataswitch&gt;&quot;；
XML 声明、&lt;request&gt; 和结尾的 &lt;/request&gt; 会自动加上。BODY 为 &quot;-&quot; 时
从标准输入读取。</translation>
    </message>
    <message>
        <source>write a diagnostics file of the device&apos;s answers, private data removed</source>
        <translation>写一个设备应答的诊断文件，私密数据已删除</translation>
    </message>
    <message>
        <source>also search the networks in reach (minutes; the connection drops)</source>
        <translation>同时搜索可及范围内的网络（需几分钟；连接会断开）</translation>
    </message>
    <message>
        <source>serve every device&apos;s readings as Prometheus metrics</source>
        <translation>以 Prometheus 指标提供每台设备的读数</translation>
    </message>
    <message>
        <source>where to listen (default 127.0.0.1:9898: loopback only; a port
alone listens on loopback too)</source>
        <translation>监听的地址（默认 127.0.0.1:9898：仅回环；只给端口
时也只在回环上监听）</translation>
    </message>
    <message>
        <source>the password of device NAME: the first line of FILE, which
must be yours and readable by you only (mode 0600)</source>
        <translation>设备 NAME 的密码：FILE 的第一行，该文件必须
属于你且只有你可读（模式 0600）</translation>
    </message>
    <message>
        <source>publish every device&apos;s readings to an MQTT broker (Home Assistant)</source>
        <translation>把每台设备的读数发布到 MQTT 代理（Home Assistant）</translation>
    </message>
    <message>
        <source>Publishes each reading as one JSON object to brelin/NAME/state, &quot;online&quot; to
brelin/NAME/availability (&quot;offline&quot; when the device does not answer, and as the
broker&apos;s will when the tool goes away), and the Home Assistant discovery
configuration of each sensor (retained, again after every reconnection). It
reconnects when the broker goes away. --password-file NAME=FILE with NAME one of the
devices is that device&apos;s password; --password-file FILE is the broker&apos;s.</source>
        <translation>把每次读数作为一个 JSON 对象发布到 brelin/NAME/state，把 &quot;online&quot; 发布到
brelin/NAME/availability（设备不应答时为 &quot;offline&quot;，工具离开时作为代理的
遗嘱），以及每个传感器的 Home Assistant 发现配置（保留消息，每次重连后
再发）。代理离开时会重新连接。--password-file NAME=FILE（NAME 为某台设备）
是该设备的密码；--password-file FILE 是代理的密码。</translation>
    </message>
    <message>
        <source>the broker: mqtt://HOST[:PORT] (port 1883 when not given), or
mqtts://HOST[:PORT] (TLS, port 8883; the broker&apos;s certificate and
name are checked)</source>
        <translation>代理：mqtt://HOST[:PORT]（未给出时端口为 1883），或
mqtts://HOST[:PORT]（TLS，端口 8883；会检查代理的证书
和名称）</translation>
    </message>
    <message>
        <source>mqtts: the authority (PEM) that signed the broker&apos;s certificate
(default: the system&apos;s authorities)</source>
        <translation>mqtts：签发代理证书的证书机构（PEM）
（默认：系统的证书机构）</translation>
    </message>
    <message>
        <source>the user name at the broker</source>
        <translation>在代理上的用户名</translation>
    </message>
    <message>
        <source>a device&apos;s password (NAME=FILE) or the broker&apos;s (FILE):
the first line of FILE, which must be yours and readable
by you only (mode 0600)</source>
        <translation>某台设备的密码（NAME=FILE）或代理的密码（FILE）：
FILE 的第一行，该文件必须属于你且只有你
可读（模式 0600）</translation>
    </message>
    <message>
        <source>seconds between readings (default 30, at least 1)</source>
        <translation>两次读数之间的秒数（默认 30，至少 1）</translation>
    </message>
    <message>
        <source>the discovery topic prefix (default homeassistant)</source>
        <translation>发现主题的前缀（默认 homeassistant）</translation>
    </message>
    <message>
        <source>show help</source>
        <translation>显示帮助</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>未知命令 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>未知选项 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--password is not accepted: command-line arguments are visible to every user of the machine; use BRELIN_PASSWORD or --password-stdin</source>
        <translation>不接受 --password：命令行参数对本机的每个用户都可见；请使用 BRELIN_PASSWORD 或 --password-stdin</translation>
    </message>
    <message>
        <source>unknown option &apos;--%1&apos; for %2</source>
        <translation>%2 没有选项 &apos;--%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;--%1&apos;</source>
        <translation>未知选项 &apos;--%1&apos;</translation>
    </message>
    <message>
        <source>--%1 needs a value (%2)</source>
        <translation>--%1 需要一个值（%2）</translation>
    </message>
    <message>
        <source>--%1 takes no value</source>
        <translation>--%1 不接受值</translation>
    </message>
    <message>
        <source>--device needs a URL</source>
        <translation>--device 需要一个 URL</translation>
    </message>
    <message>
        <source>--timeout given twice</source>
        <translation>--timeout 给出了两次</translation>
    </message>
    <message>
        <source>--timeout must be a number of milliseconds from 1 to 600000</source>
        <translation>--timeout 必须是 1 到 600000 之间的毫秒数</translation>
    </message>
    <message>
        <source>--login given twice</source>
        <translation>--login 给出了两次</translation>
    </message>
    <message>
        <source>--login must be new or old, not &apos;%1&apos;</source>
        <translation>--login 必须是 new 或 old，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--language given twice</source>
        <translation>--language 给出了两次</translation>
    </message>
    <message>
        <source>--language must be zh or en, not &apos;%1&apos;</source>
        <translation>--language 必须是 zh 或 en，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--%1 given twice</source>
        <translation>--%1 给出了两次</translation>
    </message>
    <message>
        <source>--device given twice</source>
        <translation>--device 给出了两次</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>%1 需要 %2</translation>
    </message>
    <message>
        <source>%1: unexpected argument &apos;%2&apos;</source>
        <translation>%1：多余的参数 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Usage: brelin-cli [--device URL] [--json] [--password-stdin] COMMAND [OPTIONS] [ARGUMENTS]

The Brelin device from a shell: readouts, band lock, network registration, device
control and the raw console, through the same requests as Brelin monitor.

Commands:
</source>
        <translation>用法：brelin-cli [--device URL] [--json] [--password-stdin] COMMAND [OPTIONS] [ARGUMENTS]

在 shell 中使用 Brelin 设备：读数、锁频、网络注册、设备控制和原始控制台，
使用与 Brelin monitor 相同的请求。

命令：
</translation>
    </message>
    <message>
        <source>
Global options:
</source>
        <translation>
全局选项：
</translation>
    </message>
    <message>
        <source>
The administrator password: the first line of standard input with --password-stdin,
else the environment variable BRELIN_PASSWORD, else the desktop keyring entry that
Brelin monitor keeps; the first of these that is given wins. It is never taken from
an argument.

serve and mqtt take each device&apos;s password from --password-file NAME=FILE, else the
environment variable BRELIN_PASSWORD_NAME (NAME with &quot;-&quot; written &quot;_&quot;), else the
keyring entry for the device&apos;s address.

JSON keys that scripts can rely on (kept from version to version): every key of
signal, status, traffic and watch; of info, the snake_case keys (device_name,
serial_number, imei, ...; the document&apos;s other elements are under &quot;raw&quot; by their
own names, as the device writes them); of networks, index (a number), name, numeric,
rat, technology, state, available. A value the device does not give is null.

Exit status: 0 done, 1 the device refused or did not answer, 2 wrong usage.
`brelin-cli COMMAND --help` shows a command&apos;s options.
</source>
        <translation>
管理员密码：使用 --password-stdin 时为标准输入的第一行，否则为环境变量
BRELIN_PASSWORD，否则为 Brelin monitor 保存在桌面密钥环中的条目；取给出的
第一个。它绝不从参数中获取。

serve 和 mqtt 从 --password-file NAME=FILE 获取每台设备的密码，否则从环境变量
BRELIN_PASSWORD_NAME（NAME 中的 &quot;-&quot; 写作 &quot;_&quot;）获取，否则从该设备地址的
密钥环条目获取。

脚本可以依赖的 JSON 键（各版本保持不变）：signal、status、traffic 和 watch
的每个键；info 的 snake_case 键（device_name、serial_number、imei……；文档的
其他元素以设备所写的原名放在 &quot;raw&quot; 之下）；networks 的 index（数字）、name、
numeric、rat、technology、state、available。设备未给出的值为 null。

退出状态：0 完成，1 设备拒绝或未应答，2 用法错误。
`brelin-cli COMMAND --help` 显示一个命令的选项。
</translation>
    </message>
    <message>
        <source>Usage: brelin-cli [global options] </source>
        <translation>用法：brelin-cli [全局选项] </translation>
    </message>
    <message>
        <source>
Options:
</source>
        <translation>
选项：
</translation>
    </message>
    <message>
        <source>%1: %2 requests, %3 answered
</source>
        <translation>%1：%2 个请求，%3 个有应答
</translation>
    </message>
    <message>
        <source>Nothing private found to remove.
</source>
        <translation>没有找到需要删除的私密数据。
</translation>
    </message>
    <message>
        <source>Removed (replaced by placeholders of the same shape):
</source>
        <translation>已删除（以同样形式的占位符代替）：
</translation>
    </message>
    <message>
        <source>no answer from %1 (%2)</source>
        <translation>%1 没有应答（%2）</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>无回复</translation>
    </message>
    <message>
        <source>an error document without a code</source>
        <translation>一个没有代码的错误文档</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>错误 %1</translation>
    </message>
    <message>
        <source>error %1: %2</source>
        <translation>错误 %1：%2</translation>
    </message>
    <message>
        <source>the device refused %1 %2: HTTP %3</source>
        <translation>设备拒绝了 %1 %2：HTTP %3</translation>
    </message>
    <message>
        <source>%1 (error %2)</source>
        <translation>%1（错误 %2）</translation>
    </message>
    <message>
        <source>the device refused POST %1: %2</source>
        <translation>设备拒绝了 POST %1：%2</translation>
    </message>
    <message>
        <source>the device refused GET %1: %2</source>
        <translation>设备拒绝了 GET %1：%2</translation>
    </message>
    <message>
        <source>the device did not confirm POST %1: %2</source>
        <translation>设备未确认 POST %1：%2</translation>
    </message>
    <message>
        <source>login failed: </source>
        <translation>登录失败：</translation>
    </message>
    <message>
        <source>no administrator password: use --password-stdin or BRELIN_PASSWORD, or store it with Brelin monitor</source>
        <translation>没有管理员密码：请使用 --password-stdin 或 BRELIN_PASSWORD，或用 Brelin monitor 保存它</translation>
    </message>
    <message>
        <source> (the keyring: %1)</source>
        <translation>（密钥环：%1）</translation>
    </message>
    <message>
        <source>login failed: the device still reports the session as logged out</source>
        <translation>登录失败：设备仍报告会话未登录</translation>
    </message>
    <message>
        <source>--interval must be a number of seconds from 0.1 to 86400</source>
        <translation>--interval 必须是 0.1 到 86400 之间的秒数</translation>
    </message>
    <message>
        <source>--count must be a whole number of 1 or more</source>
        <translation>--count 必须是 1 或更大的整数</translation>
    </message>
    <message>
        <source>cannot write the CSV log %1: %2</source>
        <translation>无法写入 CSV 日志 %1：%2</translation>
    </message>
    <message>
        <source>lock needs --mode (see `brelin-cli lock --help`)</source>
        <translation>lock 需要 --mode（见 `brelin-cli lock --help`）</translation>
    </message>
    <message>
        <source>unknown network mode &apos;%1&apos;</source>
        <translation>未知的网络模式 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--lte: an empty item in &apos;%1&apos;</source>
        <translation>--lte：&apos;%1&apos; 中有一个空项</translation>
    </message>
    <message>
        <source>--lte: &apos;%1&apos; is no LTE band (1 to 48)</source>
        <translation>--lte：&apos;%1&apos; 不是 LTE 频段（1 到 48）</translation>
    </message>
    <message>
        <source>--band: an empty item in &apos;%1&apos;</source>
        <translation>--band：&apos;%1&apos; 中有一个空项</translation>
    </message>
    <message>
        <source>--band: unknown band &apos;%1&apos; (`brelin-cli bands` lists them)</source>
        <translation>--band：未知频段 &apos;%1&apos;（`brelin-cli bands` 会列出它们）</translation>
    </message>
    <message>
        <source>the device does not support the mode %1 (it supports: %2)</source>
        <translation>设备不支持模式 %1（它支持：%2）</translation>
    </message>
    <message>
        <source>the device does not offer LTE band %1%2</source>
        <translation>设备不提供 LTE 频段 %1%2</translation>
    </message>
    <message>
        <source> (it lists only the bands on now; unlock first)</source>
        <translation>（它只列出当前打开的频段；请先解锁）</translation>
    </message>
    <message>
        <source>the device does not offer the band &apos;%1&apos;</source>
        <translation>设备不提供频段 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 needs confirmation: no terminal to ask on, pass --yes</source>
        <translation>%1 需要确认：没有可以询问的终端，请加 --yes</translation>
    </message>
    <message>
        <source>not confirmed; nothing sent</source>
        <translation>未确认；什么也没有发送</translation>
    </message>
    <message>
        <source>Restart the device at %1?</source>
        <translation>重启位于 %1 的设备？</translation>
    </message>
    <message>
        <source>Switch off the device at %1?</source>
        <translation>关闭位于 %1 的设备？</translation>
    </message>
    <message>
        <source>data needs on or off, not &apos;%1&apos;</source>
        <translation>data 需要 on 或 off，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>searching the networks in reach; the device&apos;s connection drops meanwhile and this can take a few minutes...</source>
        <translation>正在搜索可及范围内的网络；其间设备的连接会断开，这可能需要几分钟……</translation>
    </message>
    <message>
        <source>no network with the index &apos;%1&apos; in the search (found: %2)</source>
        <translation>搜索结果中没有序号为 &apos;%1&apos; 的网络（找到的：%2）</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>the path holds a control character</source>
        <translation>路径中含有控制字符</translation>
    </message>
    <message>
        <source>the path must begin with one &quot;/&quot;, e.g. /api/device/signal</source>
        <translation>路径必须以一个 &quot;/&quot; 开头，例如 /api/device/signal</translation>
    </message>
    <message>
        <source>the body and the password cannot both come from standard input</source>
        <translation>正文和密码不能都来自标准输入</translation>
    </message>
    <message>
        <source>; capturing the answers without a login</source>
        <translation>；不登录而记录应答</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Try &apos;brelin-cli %1 --help&apos;.
</source>
        <translation>请尝试 &apos;brelin-cli %1 --help&apos;。
</translation>
    </message>
    <message>
        <source>Try &apos;brelin-cli --help&apos;.
</source>
        <translation>请尝试 &apos;brelin-cli --help&apos;。
</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <source>--password-stdin: no password on standard input</source>
        <translation>--password-stdin：标准输入上没有密码</translation>
    </message>
    <message>
        <source>register needs an INDEX or --auto (not both)</source>
        <translation>register 需要 INDEX 或 --auto（不能两者都有）</translation>
    </message>
    <message>
        <source>%1: no such command</source>
        <translation>%1：没有这个命令</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 不是普通文件</translation>
    </message>
    <message>
        <source>%1 is not yours: a password file must belong to you</source>
        <translation>%1 不属于你：密码文件必须属于你</translation>
    </message>
    <message>
        <source>%1 may be read or written by others (mode %2): a password file must have mode 0600 (chmod 600 %1)</source>
        <translation>%1 可能被他人读取或写入（模式 %2）：密码文件的模式必须是 0600（chmod 600 %1）</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1: the first line is longer than %2 bytes</source>
        <translation>%1：第一行超过 %2 字节</translation>
    </message>
    <message>
        <source>%1: the first line is empty</source>
        <translation>%1：第一行是空的</translation>
    </message>
    <message>
        <source>--device needs NAME=URL here, not &apos;%1&apos;</source>
        <translation>这里 --device 需要 NAME=URL，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--device: &apos;%1&apos; is no device name (1 to 64 letters, digits, &quot;_&quot; or &quot;-&quot;)</source>
        <translation>--device：&apos;%1&apos; 不是设备名（1 到 64 个字母、数字、&quot;_&quot; 或 &quot;-&quot;）</translation>
    </message>
    <message>
        <source>--device: the name &apos;%1&apos; is given twice</source>
        <translation>--device：名称 &apos;%1&apos; 给出了两次</translation>
    </message>
    <message>
        <source>--device: the names of &apos;%1&apos; and another device share the variable %2</source>
        <translation>--device：&apos;%1&apos; 和另一台设备的名称共用变量 %2</translation>
    </message>
    <message>
        <source>--device %1: %2</source>
        <translation>--device %1：%2</translation>
    </message>
    <message>
        <source>%1 needs at least one --device NAME=URL</source>
        <translation>%1 至少需要一个 --device NAME=URL</translation>
    </message>
    <message>
        <source>--password-file: two files for &apos;%1&apos;</source>
        <translation>--password-file：&apos;%1&apos; 有两个文件</translation>
    </message>
    <message>
        <source>--password-file %1: %2</source>
        <translation>--password-file %1：%2</translation>
    </message>
    <message>
        <source>the keyring</source>
        <translation>密钥环</translation>
    </message>
    <message>
        <source>no answer (%1)</source>
        <translation>没有应答（%1）</translation>
    </message>
    <message>
        <source>logged out; the last login failed, the next is tried in %1 s</source>
        <translation>未登录；上次登录失败，%1 秒后再试</translation>
    </message>
    <message>
        <source>logged out, and no password (--password-file %1=FILE, %2 or the keyring)</source>
        <translation>未登录，且没有密码（--password-file %1=FILE、%2 或密钥环）</translation>
    </message>
    <message>
        <source>login failed: %1 (tried again in %2 minutes)</source>
        <translation>登录失败：%1（%2 分钟后再试）</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>没有应答</translation>
    </message>
    <message>
        <source>%1: answers again</source>
        <translation>%1：重新应答</translation>
    </message>
    <message>
        <source>--password-stdin: give each device&apos;s password with --password-file NAME=FILE or BRELIN_PASSWORD_NAME</source>
        <translation>--password-stdin：请用 --password-file NAME=FILE 或 BRELIN_PASSWORD_NAME 给出每台设备的密码</translation>
    </message>
    <message>
        <source>--password-file %1: no device of that name (NAME=FILE)</source>
        <translation>--password-file %1：没有这个名称的设备（NAME=FILE）</translation>
    </message>
    <message>
        <source>brelin-cli: no password for %1 (--password-file %1=FILE, %2 or the keyring); it is read without logging in
</source>
        <translation>brelin-cli：%1 没有密码（--password-file %1=FILE、%2 或密钥环）；将不登录而读取它
</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>the keyring did not answer</source>
        <translation>密钥环没有应答</translation>
    </message>
    <message>
        <source>--broker must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not &apos;%1&apos; (the user name goes in --username, the password in --password-file)</source>
        <translation>--broker 必须是 mqtt://HOST[:PORT] 或 mqtts://HOST[:PORT]，而不是 &apos;%1&apos;（用户名放在 --username 中，密码放在 --password-file 中）</translation>
    </message>
    <message>
        <source>--broker: no port %1</source>
        <translation>--broker：没有端口 %1</translation>
    </message>
    <message>
        <source>cannot connect to the broker %1:%2 (%3); trying again</source>
        <translation>无法连接到代理 %1:%2（%3）；将重试</translation>
    </message>
    <message>
        <source>the broker refused the connection: %1</source>
        <translation>代理拒绝了连接：%1</translation>
    </message>
    <message>
        <source>connected to the broker</source>
        <translation>已连接到代理</translation>
    </message>
    <message>
        <source>lost the broker (%1); trying again</source>
        <translation>与代理的连接中断（%1）；将重试</translation>
    </message>
    <message>
        <source>mqtt needs --broker mqtt://HOST[:PORT]</source>
        <translation>mqtt 需要 --broker mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>--discovery-prefix: &apos;%1&apos; is no topic prefix (levels of letters, digits, &quot;_&quot;, &quot;.&quot; and &quot;-&quot;, no wildcard)</source>
        <translation>--discovery-prefix：&apos;%1&apos; 不是主题前缀（由字母、数字、&quot;_&quot;、&quot;.&quot; 和 &quot;-&quot; 组成的层级，不含通配符）</translation>
    </message>
    <message>
        <source>--interval must be a number of seconds from 1 to 86400</source>
        <translation>--interval 必须是 1 到 86400 之间的秒数</translation>
    </message>
    <message>
        <source>--password-file: two files for the broker</source>
        <translation>--password-file：代理有两个文件</translation>
    </message>
    <message>
        <source>--password-file FILE (the broker&apos;s) needs --username</source>
        <translation>--password-file FILE（代理的）需要 --username</translation>
    </message>
    <message>
        <source>--password-file: </source>
        <translation>--password-file：</translation>
    </message>
    <message>
        <source>--cafile is for an mqtts:// broker</source>
        <translation>--cafile 只用于 mqtts:// 代理</translation>
    </message>
    <message>
        <source>--cafile: cannot read %1</source>
        <translation>--cafile：无法读取 %1</translation>
    </message>
    <message>
        <source>brelin-cli: the broker password goes to %1 unencrypted; mqtts://%1 keeps it private
</source>
        <translation>brelin-cli：代理的密码以未加密方式发往 %1；mqtts://%1 可以保密
</translation>
    </message>
    <message>
        <source>brelin-cli: publishing %1 device(s) to %2://%3:%4 every %5 s
</source>
        <translation>brelin-cli：每 %5 秒把 %1 台设备发布到 %2://%3:%4
</translation>
    </message>
    <message>
        <source>--listen: write an IPv6 address in brackets, e.g. [::1]:9898</source>
        <translation>--listen：IPv6 地址请写在方括号中，例如 [::1]:9898</translation>
    </message>
    <message>
        <source>--listen: &apos;%1&apos; is no port</source>
        <translation>--listen：&apos;%1&apos; 不是端口</translation>
    </message>
    <message>
        <source>--listen: &apos;%1&apos; is no IP address</source>
        <translation>--listen：&apos;%1&apos; 不是 IP 地址</translation>
    </message>
    <message>
        <source>brelin-cli: cannot listen on %1: %2
</source>
        <translation>brelin-cli：无法在 %1 上监听：%2
</translation>
    </message>
    <message>
        <source>brelin-cli: serving http://%1:%2/metrics for %3 device(s)
</source>
        <translation>brelin-cli：正在为 %3 台设备提供 http://%1:%2/metrics
</translation>
    </message>
    <message>
        <source>reading the band settings</source>
        <translation>正在读取频段设置</translation>
    </message>
    <message>
        <source>band %1 (%2 of %3): locking</source>
        <translation>频段 %1（第 %2 个，共 %3 个）：正在锁定</translation>
    </message>
    <message>
        <source>band %1 (%2 of %3): waiting for service (at most %4 s; at most %5 s left in all)</source>
        <translation>频段 %1（第 %2 个，共 %3 个）：等待服务（最多 %4 秒；总共最多还剩 %5 秒）</translation>
    </message>
    <message>
        <source>band %1 (%2 of %3): sampling for %4 s (at most %5 s left in all)</source>
        <translation>频段 %1（第 %2 个，共 %3 个）：采样 %4 秒（总共最多还剩 %5 秒）</translation>
    </message>
    <message>
        <source>restoring the original band settings</source>
        <translation>正在恢复原来的频段设置</translation>
    </message>
    <message>
        <source>band %1: no service</source>
        <translation>频段 %1：无服务</translation>
    </message>
    <message>
        <source>band %1: SINR %2 dB, RSRQ %3 dB, RSRP %4 dBm (%5 samples, served after %6 s)</source>
        <translation>频段 %1：SINR %2 dB，RSRQ %3 dB，RSRP %4 dBm（%5 个样本，%6 秒后开始服务）</translation>
    </message>
    <message>
        <source>the band survey journal cannot be used: </source>
        <translation>频段测量日志无法使用：</translation>
    </message>
    <message>
        <source>no band survey journal for %1: nothing to restore</source>
        <translation>没有 %1 的频段测量日志：无需恢复</translation>
    </message>
    <message>
        <source>restoring %1 (from the survey of %2)</source>
        <translation>正在恢复 %1（来自 %2 的测量）</translation>
    </message>
    <message>
        <source>the band settings could not be confirmed (%1): set %2 on the device (the journal %3 keeps them)</source>
        <translation>频段设置无法确认（%1）：请在设备上设置 %2（日志 %3 保存着它们）</translation>
    </message>
    <message>
        <source>restored and read back: %1</source>
        <translation>已恢复并读回：%1</translation>
    </message>
    <message>
        <source>a band survey journal for %1 cannot be used: %2</source>
        <translation>%1 的频段测量日志无法使用：%2</translation>
    </message>
    <message>
        <source>a band survey of %1 (%2) did not finish restoring: `brelin-cli survey --restore` puts back %3</source>
        <translation>%1 的一次频段测量（%2）没有完成恢复：`brelin-cli survey --restore` 会恢复 %3</translation>
    </message>
    <message>
        <source>--restore takes no --%1</source>
        <translation>--restore 不接受 --%1</translation>
    </message>
    <message>
        <source>--dwell: seconds from 0 to 3600</source>
        <translation>--dwell：0 到 3600 之间的秒数</translation>
    </message>
    <message>
        <source>--settle: seconds from 0 to 3600</source>
        <translation>--settle：0 到 3600 之间的秒数</translation>
    </message>
    <message>
        <source>--bands: a list of LTE bands such as 1,3,7,20</source>
        <translation>--bands：LTE 频段的列表，例如 1,3,7,20</translation>
    </message>
    <message>
        <source>--bands: &apos;%1&apos; is no LTE band (1 to 48)</source>
        <translation>--bands：&apos;%1&apos; 不是 LTE 频段（1 到 48）</translation>
    </message>
    <message>
        <source>; restore first, the settings in force now may be a survey&apos;s lock</source>
        <translation>；请先恢复，当前生效的设置可能是某次测量的锁定</translation>
    </message>
    <message>
        <source>locking the best band %1 failed: %2</source>
        <translation>锁定最好的频段 %1 失败：%2</translation>
    </message>
    <message>
        <source>a band survey of %1 is under way</source>
        <translation>%1 的频段测试正在进行</translation>
    </message>
    <message>
        <source>; nothing was changed</source>
        <translation>；未做任何更改</translation>
    </message>
    <message>
        <source>announce and obey the mobile-data switch and the restart
button (off: their commands are ignored with a warning)</source>
        <translation>发布并执行移动数据开关和重启按钮
（关闭时忽略其命令并给出警告）</translation>
    </message>
    <message>
        <source>name the device&apos;s serial number in the discovery (private:
off by default)</source>
        <translation>在发现配置中写入设备序列号（属隐私：
默认不写）</translation>
    </message>
    <message>
        <source>no complete reading</source>
        <translation>读数不完整</translation>
    </message>
    <message>
        <source>login failed: %1</source>
        <translation>登录失败：%1</translation>
    </message>
    <message>
        <source>ignored %1 on %2: the controls are off (--allow-control turns them on)</source>
        <translation>已忽略 %2 上的 %1：控制未开启（--allow-control 可开启）</translation>
    </message>
    <message>
        <source>ignored %1 on %2: not a command (%3)</source>
        <translation>已忽略 %2 上的 %1：不是命令（%3）</translation>
    </message>
    <message>
        <source>%1 %2: done</source>
        <translation>%1 %2：完成</translation>
    </message>
    <message>
        <source>%1 %2 failed: %3</source>
        <translation>%1 %2 失败：%3</translation>
    </message>
    <message>
        <source>also record each reading into the history store (as the window does)</source>
        <translation>同时把每个读数记入历史存储（与窗口相同）</translation>
    </message>
    <message>
        <source>the history store (default $XDG_DATA_HOME/brelin-monitor/history.sqlite)</source>
        <translation>历史存储文件（默认 $XDG_DATA_HOME/brelin-monitor/history.sqlite）</translation>
    </message>
    <message>
        <source>the recorded readings (or import a CSV log into the history)</source>
        <translation>记录下来的读数（或把 CSV 日志导入历史）</translation>
    </message>
    <message>
        <source>Lists the readings the window (and `watch --history`) recorded into the history store,
oldest first; before the raw readings&apos; retention (7 days) the per-minute summaries
stand in for them (source minute, their means). Every device unless --device is
given. CSV and JSON keys: time (UTC), utc_ms, device, source, technology, band, channel,
channel_kind, pci, cell_id, tac, plmn, network_type, rsrp_dbm, rsrq_db, sinr_db,
rssi_dbm, rscp_dbm, ecio_db, dl_rate_bytes_per_s, ul_rate_bytes_per_s,
total_down_bytes, total_up_bytes, connect_s (JSON also answered). A value not read is
empty (null).
`history import FILE` adds the rows of a CSV log of the window (or of watch --csv) as
readings of --device (default: the default device), rows already there skipped.</source>
        <translation>按时间先后列出窗口（以及 `watch --history`）记入历史存储的读数；早于原始读数保留期
（7 天）的部分由每分钟汇总代替（source 为 minute，取平均值）。未给 --device 时列出
所有设备。CSV 与 JSON 的键：time（UTC）、utc_ms、device、source、technology、band、
channel、channel_kind、pci、cell_id、tac、plmn、network_type、rsrp_dbm、rsrq_db、
sinr_db、rssi_dbm、rscp_dbm、ecio_db、dl_rate_bytes_per_s、ul_rate_bytes_per_s、
total_down_bytes、total_up_bytes、connect_s（JSON 另有 answered）。未读到的值为空
（null）。
`history import FILE` 把窗口（或 watch --csv）的 CSV 日志各行作为 --device（默认：
默认设备）的读数加入，已有的行跳过。</translation>
    </message>
    <message>
        <source>from: a span back from now (30m, 24h, 7d) or a local date or time
(2027-01-02, 2027-01-02T08:00); default 24h</source>
        <translation>起点：从现在往前的时长（30m、24h、7d）或本地日期、时间
（2027-01-02、2027-01-02T08:00）；默认 24h</translation>
    </message>
    <message>
        <source>until (as --since); default now</source>
        <translation>终点（格式同 --since）；默认现在</translation>
    </message>
    <message>
        <source>one row per span and device (30s, 1m, 1h): the means of its levels and rates</source>
        <translation>每个时段、每台设备一行（30s、1m、1h）：电平与速率取平均值</translation>
    </message>
    <message>
        <source>print CSV (a header row, then one row a reading)</source>
        <translation>输出 CSV（先是表头行，然后每个读数一行）</translation>
    </message>
    <message>
        <source>what happened: service lost, cell changes, restarts, ...</source>
        <translation>发生过的事件：服务中断、小区切换、重启……</translation>
    </message>
    <message>
        <source>The events found in consecutive readings, oldest first: service_lost, service_regained,
technology_change, cell_change, device_silent, device_answering, device_restarted,
reconnected, login_lost. JSON: a list under events, each with time, utc_ms, device, kind, before,
after and duration_s (how long the state it ends lasted; null where it does not apply).</source>
        <translation>从相邻读数中发现的事件，按时间先后：service_lost、service_regained、
technology_change、cell_change、device_silent、device_answering、device_restarted、
reconnected、login_lost。JSON：events 下的列表，每项有 time、utc_ms、device、kind、
before、after 和 duration_s（它结束的状态持续了多久；不适用时为 null）。</translation>
    </message>
    <message>
        <source>from (as history --since); default 7d</source>
        <translation>起点（格式同 history --since）；默认 7d</translation>
    </message>
    <message>
        <source>until; default now</source>
        <translation>终点；默认现在</translation>
    </message>
    <message>
        <source>data used per day and per billing month</source>
        <translation>每天和每个计费月的流量</translation>
    </message>
    <message>
        <source>From the growth of the device&apos;s total counters in the history; a counter that goes
back (reset, restart) starts a new baseline and never counts negative. JSON: lists under
days (day, down_bytes, up_bytes, total_bytes) and months (start, end, down_bytes,
up_bytes, total_bytes, allowance_bytes).</source>
        <translation>由历史中设备总流量计数器的增长得出；计数器变小（清零、重启）时从新的基准开始，
绝不计为负数。JSON：days（day、down_bytes、up_bytes、total_bytes）与 months
（start、end、down_bytes、up_bytes、total_bytes、allowance_bytes）下的列表。</translation>
    </message>
    <message>
        <source>the last N days (default 30)</source>
        <translation>最近 N 天（默认 30）</translation>
    </message>
    <message>
        <source>the last N billing months instead</source>
        <translation>改为最近 N 个计费月</translation>
    </message>
    <message>
        <source>the day of the month a billing month starts (default 1)</source>
        <translation>计费月从每月的哪一天开始（默认 1）</translation>
    </message>
    <message>
        <source>the monthly allowance, e.g. 20G</source>
        <translation>每月流量额度，例如 20G</translation>
    </message>
    <message>
        <source>no history yet at %1</source>
        <translation>%1 还没有历史</translation>
    </message>
    <message>
        <source>cannot use the folder %1 for the history: %2</source>
        <translation>无法把文件夹 %1 用于历史：%2</translation>
    </message>
    <message>
        <source>%1 is not a history store of this program; it was left untouched</source>
        <translation>%1 不是本程序的历史存储；未改动它</translation>
    </message>
    <message>
        <source>%1 was written by a newer version (schema %2); it was left untouched</source>
        <translation>%1 由更新的版本写入（结构 %2）；未改动它</translation>
    </message>
    <message>
        <source>the history %1 was damaged: it was set aside as %2 and a new one begun</source>
        <translation>历史 %1 已损坏：已另存为 %2，并开始新的历史</translation>
    </message>
    <message>
        <source>the disk is full: the history %1 is not recorded</source>
        <translation>磁盘已满：历史 %1 没有记录</translation>
    </message>
    <message>
        <source>the history %1 cannot be written: %2</source>
        <translation>无法写入历史 %1：%2</translation>
    </message>
    <message>
        <source>the history %1 cannot be used: %2</source>
        <translation>无法使用历史 %1：%2</translation>
    </message>
    <message>
        <source>--%1 must be a span such as 30m, 24h or 7d, or a date such as 2027-01-02 or 2027-01-02T08:00, not &apos;%2&apos;</source>
        <translation>--%1 必须是时长（如 30m、24h、7d）或日期（如 2027-01-02、2027-01-02T08:00），而不是“%2”</translation>
    </message>
    <message>
        <source>--every must be a span such as 30s, 1m, 1h or 1d, not &apos;%1&apos;</source>
        <translation>--every 必须是时长（如 30s、1m、1h、1d），而不是“%1”</translation>
    </message>
    <message>
        <source>--csv and --json cannot be given together</source>
        <translation>--csv 与 --json 不能同时给出</translation>
    </message>
    <message>
        <source>--%1 must be a whole number from %2 to %3</source>
        <translation>--%1 必须是 %2 到 %3 之间的整数</translation>
    </message>
    <message>
        <source>--days and --months cannot be given together</source>
        <translation>--days 与 --months 不能同时给出</translation>
    </message>
    <message>
        <source>--allowance must be a size such as 20G or 500M, not &apos;%1&apos;</source>
        <translation>--allowance 必须是大小（如 20G、500M），而不是“%1”</translation>
    </message>
    <message>
        <source>%1  down %2  up %3  total %4</source>
        <translation>%1  下行 %2  上行 %3  合计 %4</translation>
    </message>
    <message>
        <source>%1 to %2  down %3  up %4  total %5</source>
        <translation>%1 至 %2  下行 %3  上行 %4  合计 %5</translation>
    </message>
    <message>
        <source>  of %1 (%2 %)</source>
        <translation>  额度 %1（%2 %）</translation>
    </message>
    <message>
        <source>%1 is not a CSV log of the window (no Time column)</source>
        <translation>%1 不是窗口的 CSV 日志（没有 Time 列）</translation>
    </message>
    <message>
        <source>imported %1 readings from %2 into %3 (%4 already there, %5 rows not understood)</source>
        <translation>已从 %2 导入 %1 个读数到 %3（%4 个已存在，%5 行无法识别）</translation>
    </message>
    <message>
        <source>the configuration file (default
~/.config/brelin-monitor/fleet.conf, when there is one): devices,
password files and options; arguments override it</source>
        <translation>配置文件（默认为
~/.config/brelin-monitor/fleet.conf，如果存在）：设备、
密码文件和选项；命令行参数优先于它</translation>
    </message>
    <message>
        <source>brelin-cli: read %1
</source>
        <translation>brelin-cli：已读取 %1
</translation>
    </message>
    <message>
        <source>%1: not a configuration file (key = value lines, [device.NAME] sections)</source>
        <translation>%1：不是配置文件（应为 key = value 行和 [device.NAME] 段）</translation>
    </message>
    <message>
        <source>%1: unknown section [%2] (a device&apos;s is [device.NAME])</source>
        <translation>%1：未知的段 [%2]（设备的段为 [device.NAME]）</translation>
    </message>
    <message>
        <source>%1: unknown key &apos;%2&apos; in [%3]</source>
        <translation>%1：[%3] 中有未知的键 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1: [%2] needs url = http://ADDRESS</source>
        <translation>%1：[%2] 需要 url = http://ADDRESS</translation>
    </message>
    <message>
        <source>%1: [%2] allowance &apos;%3&apos; is no amount of data (e.g. 50GB)</source>
        <translation>%1：[%2] 的 allowance &apos;%3&apos; 不是数据量（例如 50GB）</translation>
    </message>
    <message>
        <source>%1: unknown key &apos;%2&apos;</source>
        <translation>%1：未知的键 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1: timeout must be a number of milliseconds from 1 to 600000</source>
        <translation>%1：timeout 必须是 1 到 600000 之间的毫秒数</translation>
    </message>
    <message>
        <source>%1: %2 must be true or false</source>
        <translation>%1：%2 必须是 true 或 false</translation>
    </message>
    <message>
        <source>Answers GET /metrics in the Prometheus text format. Each scrape reads all devices at
once (what the window&apos;s periodic refresh reads), each bounded by --timeout, so a
device that does not answer costs its time-out and reports brelin_up 0 while the
others report. A value a device does not give is left out (never 0). The metrics:
brelin_up, brelin_scrape_duration_seconds, brelin_exporter_build_info{version},
brelin_device_info{model,firmware,hardware}, brelin_signal_rsrp_dbm, _rsrq_db,
_sinr_db, _rssi_dbm, _rscp_dbm, _ecio_db, brelin_traffic_received_bytes_total,
brelin_traffic_sent_bytes_total, brelin_session_received_bytes, _sent_bytes,
brelin_rate_download_bytes_per_second, brelin_rate_upload_bytes_per_second,
brelin_connection_start_time_seconds, brelin_battery_ratio,
brelin_mobile_data_enabled, brelin_data_allowance_bytes (when configured),
brelin_cell_id and brelin_cell_info{technology,band,channel,pci,plmn}, each
labelled device=&quot;NAME&quot;.
NAME: letters, digits, &quot;_&quot; and &quot;-&quot;, each name once.</source>
        <translation>以 Prometheus 文本格式应答 GET /metrics。每次抓取同时读取所有设备（即窗口
定期刷新所读的内容），每台设备以 --timeout 为限，因此不应答的设备只花费
它的超时，并报告 brelin_up 0，而其他设备照常报告。设备未给出的值被省略
（绝不为 0）。指标：
brelin_up, brelin_scrape_duration_seconds, brelin_exporter_build_info{version},
brelin_device_info{model,firmware,hardware}, brelin_signal_rsrp_dbm, _rsrq_db,
_sinr_db, _rssi_dbm, _rscp_dbm, _ecio_db, brelin_traffic_received_bytes_total,
brelin_traffic_sent_bytes_total, brelin_session_received_bytes, _sent_bytes,
brelin_rate_download_bytes_per_second, brelin_rate_upload_bytes_per_second,
brelin_connection_start_time_seconds, brelin_battery_ratio,
brelin_mobile_data_enabled, brelin_data_allowance_bytes（已配置时）、
brelin_cell_id 和 brelin_cell_info{technology,band,channel,pci,plmn}，每个都
带标签 device=&quot;NAME&quot;。
NAME：字母、数字、&quot;_&quot; 和 &quot;-&quot;，每个名称只用一次。</translation>
    </message>
    <message>
        <source>history takes no argument but import FILE</source>
        <translation>history 只接受参数 import FILE</translation>
    </message>
    <message>
        <source>no answer from the device</source>
        <translation>设备没有应答</translation>
    </message>
    <message>
        <source>no answer from the device (%1)</source>
        <translation>设备没有应答（%1）</translation>
    </message>
    <message>
        <source>the device refused it: %1</source>
        <translation>设备拒绝了请求：%1</translation>
    </message>
    <message>
        <source>the device refused it: %1 (error %2)</source>
        <translation>设备拒绝了请求：%1（错误 %2）</translation>
    </message>
    <message>
        <source>the device did not confirm it: %1</source>
        <translation>设备没有确认：%1</translation>
    </message>
    <message>
        <source>not logged in; nothing was changed</source>
        <translation>没有登录；未做任何更改</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>reading the supported bands: %1; nothing was changed</source>
        <translation>读取支持的频段：%1；未做任何更改</translation>
    </message>
    <message>
        <source>reading the band settings: %1; nothing was changed</source>
        <translation>读取频段设置：%1；未做任何更改</translation>
    </message>
    <message>
        <source>the device offers no LTE band; nothing was changed</source>
        <translation>设备不提供 LTE 频段；未做任何更改</translation>
    </message>
    <message>
        <source>the device does not offer LTE band %1 (it offers: %2); nothing was changed</source>
        <translation>设备不提供 LTE 频段 %1（它提供：%2）；未做任何更改</translation>
    </message>
    <message>
        <source>locking LTE band %1: %2</source>
        <translation>锁定 LTE 频段 %1：%2</translation>
    </message>
    <message>
        <source>the device stopped answering during LTE band %1</source>
        <translation>设备在 LTE 频段 %1 期间停止应答</translation>
    </message>
    <message>
        <source>the original band settings could not be confirmed: set %1 on the device (the journal %2 keeps them)</source>
        <translation>未能确认恢复原来的频段设置：请在设备上设置 %1（日志 %2 保存着它们）</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>Survey %1: the bands finished so far.
</source>
        <translation>测量（%1）：以下为已完成的频段。
</translation>
    </message>
    <message>
        <source>Bands ranked by median SINR, then median RSRQ, then median RSRP; bands without service last.
</source>
        <translation>频段按 SINR 中位数排名，其次 RSRQ 中位数，再次 RSRP 中位数；无服务的频段排在最后。
</translation>
    </message>
    <message>
        <source>Best: B%1.
</source>
        <translation>最好：B%1。
</translation>
    </message>
    <message>
        <source>No band had service.
</source>
        <translation>没有频段有服务。
</translation>
    </message>
    <message>
        <source>The original band settings were restored: %1.
</source>
        <translation>已恢复原来的频段设置：%1。
</translation>
    </message>
    <message>
        <source>Locked to B%1 as asked (--lock-best).
</source>
        <translation>已按要求锁定到 B%1（--lock-best）。
</translation>
    </message>
</context>
</TS>
