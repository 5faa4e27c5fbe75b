<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
    <name>bands::BandPanel</name>
    <message>
        <source>频段测试</source>
        <translation>Band survey</translation>
    </message>
    <message>
        <source>频段测试的记录无法使用：%1</source>
        <translation>The band survey journal cannot be used: %1</translation>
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
        <source>未能确认恢复原来的频段设置（%1）！请在设备上设置：%2。</source>
        <translation>The original band settings could not be confirmed (%1)! Set them on the device: %2.</translation>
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
        <translation>no service</translation>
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
</context>
</TS>
