<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Поле</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Двигайте мышь над полем, чтобы играть красной битой в нижней половине</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Уровень компьютера</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Счёт красных: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Счёт синих: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Гол красных</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Гол синих</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
</TS>
