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
</TS>
