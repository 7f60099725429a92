<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>フィールド</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>フィールドの上でマウスを動かして、下半分の赤いマレットを操作します</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>CPU の強さ</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>赤の得点: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>青の得点: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>赤のゴール</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>青のゴール</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 対 %2</translation>
    </message>
</context>
</TS>
