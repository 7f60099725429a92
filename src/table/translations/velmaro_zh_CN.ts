<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>球台</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>在球台上移动鼠标，操控下半场的红色击球器</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>电脑水平</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>红方得分：%1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>蓝方得分：%1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>红方进球</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>蓝方进球</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 比 %2</translation>
    </message>
</context>
</TS>
